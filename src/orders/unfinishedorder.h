#pragma once

#include "orderstore.h"

#include <QSqlDatabase>
#include <QString>
#include <expected>
#include <optional>

// The order that was open on screen, as kept in the order database while it is typed:
// enough to put its header, its mode and its lines (the working table) back on screen after
// the program stopped without closing it.
struct UnfinishedOrder {
    bool modified = false; // a stored order being changed; else a new order
    QString storedNumber;  // the number it is stored under (empty for a new order not saved)
    bool alreadySaved = false;
    bool copySaved = false;
    bool headerChecked = false;
    OrderHeader header;
    int lineCount = 0; // rows of the working table when it was read back
};

// Reads and writes the one kept row (table Ordine_in_corso). Each call is one transaction;
// the row is written when the header or the mode changes, never per typed cell: the lines
// are in the working table already. The table is made on first use.
class UnfinishedOrderStore final {
public:
    explicit UnfinishedOrderStore(QString ordiniPath);

    // Replaces the kept order. emptyLines empties the working table in the same transaction,
    // so a new order's first lines never join those of an order left before it.
    std::expected<void, QString> keep(const UnfinishedOrder &order, bool emptyLines) const;
    // The kept order, nullopt when none was left open.
    std::expected<std::optional<UnfinishedOrder>, QString> read() const;
    // Nothing is left to restore; emptyLines also empties the working table, together.
    std::expected<void, QString> forget(bool emptyLines) const;

    // Inside a transaction of the caller on Ordini.mdb: the kept row removed (and the working
    // table emptied with emptyLines), then order written when there is one.
    static std::expected<void, QString> replaceIn(const QSqlDatabase &db,
                                                  const UnfinishedOrder *order, bool emptyLines);

private:
    // replaceIn as a transaction of its own.
    std::expected<void, QString> replace(const UnfinishedOrder *order, bool emptyLines) const;
    static std::expected<void, QString> insertKept(const QSqlDatabase &db,
                                                   const UnfinishedOrder &order);

    QString m_path;
};
