#pragma once

#include "messagetext.h"
#include "orderrules.h"
#include "orderschema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <expected>
#include <functional>
#include <optional>

// The header of the order on screen, as saving and reopening take it. Dates are dates:
// the store writes them in the eight-digit stored form.
struct OrderHeader {
    QString enterprise;    // Ditta
    QString customer;      // NETT_CLIENTE and ORDNETT_CLIENTE
    QString season;        // NETT_STAGIONE and ORDNETT_STAGIONE
    QString number;        // NETT_RIFORDINE: one to six digits, written zero-padded to six
    QDate orderDate;       // NETT_DATARIFORDINE and ORDNETT_DATAINS
    QString recipient;     // NETT_INVIOMERCE and ORDNETT_INVIOMERCE
    QString agent;         // ORDNETT_AGENTE
    QString payment;       // ORDNETT_PAGAMENTO
    QString priceList;     // ORDNETT_LISTINO
    QString customerName;  // Desc_Cliente
    QString deliveryTerms; // Consegna, written trimmed
    QDate deliveryDate;    // not a header field: the NETC_DATACONSEGNA of every line
};

// An ORDNETT row as stored. Null texts read as empty; a stored date that is no day number
// reads as an invalid QDate.
struct StoredOrderHeader {
    QString enterprise;              // Ditta
    QString customer;                // NETT_CLIENTE
    QString season;                  // NETT_STAGIONE
    QString number;                  // NETT_RIFORDINE
    QDate orderDate;                 // NETT_DATARIFORDINE
    QString recipient;               // NETT_INVIOMERCE
    QString headerCustomer;          // ORDNETT_CLIENTE: the code the archive and details use
    QString headerSeason;            // ORDNETT_STAGIONE
    QString headerRecipient;         // ORDNETT_INVIOMERCE ("000000" on a duplicated order)
    QString agent;                   // ORDNETT_AGENTE
    QString payment;                 // ORDNETT_PAGAMENTO
    QString priceList;               // ORDNETT_LISTINO
    QDate entryDate;                 // ORDNETT_DATAINS
    std::optional<OrderState> state; // nullopt when both flags are set
    QString customerName;            // Desc_Cliente
    QString deliveryTerms;           // Consegna
};

// One order line, stored (ORDNETC) or on screen (Temp_ordnetc).
struct OrderLine {
    QString lineNumber; // NETC_PROGRESSIVO, "0001"; empty on a row typed into the grid
    QString article;    // NETC_ARTICOLO
    QString colour;     // NETC_COLORE
    QDate deliveryDate; // NETC_DATACONSEGNA; invalid when empty
    std::array<QString, OrderSchema::sizeCount> sizes; // NETC_QTATAGLIE1..20; empty: none
    QString total;                                     // TOTALEQTA, as stored
    std::optional<double> unitPrice;                   // Prezzo_Uni
    std::optional<double> price;                       // NETC_PREZZO
    QString articleDescription;                        // DESC_ART
    QString colourDescription;                         // DESC_Col
};

// One row of the archive list.
struct ArchiveRow {
    QDate date;           // NETT_DATARIFORDINE
    QString number;       // NETT_RIFORDINE
    QString customer;     // ORDNETT_CLIENTE
    QString customerName; // Desc_Cliente, empty when null
    OrderState state = OrderState::ToSend;
};
Q_DECLARE_TYPEINFO(ArchiveRow, Q_RELOCATABLE_TYPE);

// Why an order operation did nothing. Every failure leaves the tables as they were.
struct OrderStoreError {
    enum class Kind {
        Database,     // the database refused; message holds its text
        NumberTaken,  // a new order's number belongs to a stored order
        NotFound,     // no stored order has the number
        InvalidInput, // a number or date that cannot be stored
        StateChanged, // the order no longer stands in the state a change was decided on
    };
    Kind kind = Kind::Database;
    QString message;  // for a log
    MessageText text; // for the user, in both languages
};

enum class SaveMode {
    NewOrder,     // refused when the number is already stored
    ReplaceSaved, // the stored order with this number is replaced (written anew if missing)
};

// Storing and reading orders in the permanent order tables (ORDNETT, ORDNETC, ORDNETN) and
// the working table, over one Ordini.mdb (the archive's state changes are
// OrderStateChanges). Each call opens its own connection; writes that belong together run
// in one transaction, so a failure changes nothing. Numbers may be passed as
// typed ("42"); they are padded to six digits. A text that is no order number finds no
// order when reading and is refused (InvalidInput) when writing.
class OrderStore final {
public:
    // The order of the working table that the grid shows and the save numbers by: rows
    // copied in from a stored order (numbered 0001…) first, by their number, then the
    // rows typed into the grid (no number, empty or null alike) in the order they were
    // added.
    // Numbers compare by value: a number past the stored width ("10000" after "9999")
    // must not sort as text before "2".
    static inline const QString workingLinesOrder =
        QStringLiteral("ORDER BY ifnull(NETC_PROGRESSIVO, '') = '', "
                       "CAST(ifnull(NETC_PROGRESSIVO, '') AS INTEGER), rowid");
    // The order of a stored order's lines and notes.
    static inline const QString storedLinesOrder =
        QStringLiteral("ORDER BY CAST(NETC_PROGRESSIVO AS INTEGER), rowid");
    static inline const QString notesOrder =
        QStringLiteral("ORDER BY CAST(NETN_PROGRESSIVO AS INTEGER), rowid");

    explicit OrderStore(QString ordiniPath);

    // Writes the order on screen: this header, the working table's lines in grid order
    // (numbered 0001…) and the notes cut into rows, in state to send. InvalidInput when the
    // number, the order date or the delivery date cannot be stored.
    // alsoWrite runs inside the same transaction once the order is written: what the caller
    // keeps about the order changes together with the stored order, or neither does.
    using SameTransaction = std::function<std::expected<void, QString>(const QSqlDatabase &)>;
    std::expected<void, OrderStoreError> save(const OrderHeader &header, const QString &notes,
                                              SaveMode mode,
                                              const SameTransaction &alsoWrite = {}) const;

    // The working table.
    std::expected<void, OrderStoreError> clearWorkingTable() const;
    // Replaces the working rows with the stored lines of header.number, renumbered 0001…
    // and carrying this header's copy fields and delivery date. Returns the number of lines.
    std::expected<int, OrderStoreError> reopenIntoWorkingTable(const OrderHeader &header) const;
    std::expected<int, OrderStoreError> workingLineCount() const;
    std::expected<QList<OrderLine>, OrderStoreError> workingLines() const;
    // Removes stored lines that carry no enterprise code; returns how many.
    std::expected<int, OrderStoreError> deleteLinesWithoutEnterprise() const;

    // The orders in any of the given states, by number. No state, no rows.
    std::expected<QList<ArchiveRow>, OrderStoreError>
    archiveList(const QList<OrderState> &states) const;

    // nullopt when no order has the number.
    std::expected<std::optional<StoredOrderHeader>, OrderStoreError>
    header(const QString &number) const;
    // The note rows joined in row order (with the final CR LF; see notesForDisplay).
    std::expected<QString, OrderStoreError> notes(const QString &number) const;
    std::expected<QList<OrderLine>, OrderStoreError> storedLines(const QString &number) const;

    // Copies the order sourceNumber to newNumber, dated newDate, in state to send, with
    // note as its only notes (an empty note stores no row). NumberTaken when newNumber is
    // stored, NotFound when sourceNumber is not.
    std::expected<void, OrderStoreError> duplicate(const QString &sourceNumber,
                                                   const QString &newNumber, const QDate &newDate,
                                                   const QString &note) const;

private:
    QString m_path;
};
