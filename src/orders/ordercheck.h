#pragma once

#include "messagetext.h"

#include <QString>
#include <expected>

class MasterDataQueries;
struct Globali;

// The check of the whole order on screen before it is summarised or saved: every line of
// the working table, first to last, against the master data. Lines with nothing typed in
// them are dropped first; an order left without lines is refused. Lines that pass have their
// stored total set to the sum of their sizes and their unit price to the price list's, so
// what is saved always adds up and always has today's prices.
class OrderCheck final {
public:
    struct Result {
        bool valid = true;
        int failingLine = -1; // position of the refused line in the working table's order
        MessageText message;  // why it was refused
    };

    OrderCheck(QString ordiniPath, const MasterDataQueries &queries, const Globali &state);

    // Stops at the first refused line; lines before it are already repaired. An error when
    // the working table could not be read or written.
    std::expected<Result, QString> run() const;

private:
    QString m_path;
    const MasterDataQueries &m_queries;
    const Globali &m_state;
};
