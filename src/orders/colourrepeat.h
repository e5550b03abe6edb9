#pragma once

#include "lookuprequest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <expected>
#include <optional>

// The line an order repeats in other colours: the last line typed, as F9 found it.
struct ColourRepeatModel {
    QString article;
    QString colour; // the model's own colour, which the lookup window marks and skips
    QString articleDescription;
    std::optional<double> price;
    QString total; // "0" when the line had none
    std::array<QString, 20> sizes;
};

// RipetiColori: adds one working-table line per ticked colour, in the order given, with the
// model's article, description and price and the order's delivery date; the model's 20
// quantities and total when copyQuantities, else empty quantities and a total of 0. All
// lines or none are written. Returns how many lines were added.
std::expected<int, QString> RipetiColori(const QString &ordiniPath, const ColourRepeatModel &model,
                                         const QList<RepeatColour> &colours, bool copyQuantities,
                                         const QDate &deliveryDate);
