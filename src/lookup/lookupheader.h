#pragma once

#include <QHeaderView>

// The header row of the lookup grid. It paints each section in the colours the model gives
// (the style sheet's one colour for every section would hide which column is current) and
// marks the sorted column with an arrow.
class LookupHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit LookupHeader(QWidget *parent = nullptr);

    // The width a section needs to show its whole heading and the sort arrow.
    int neededWidth(int logicalIndex) const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
