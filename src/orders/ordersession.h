#pragma once

#include "headerrules.h"
#include "orderstore.h"
#include "unfinishedorder.h"

#include <QDate>
#include <QString>
#include <expected>
#include <optional>

class DataFolder;
class Messages;
class WorkingLinesModel;
struct Globali;

// A stored order as the screens show it when it is taken from the archive.
struct OpenedOrder {
    StoredOrderHeader header;
    // The delivery date its lines were stored with; the delivery terms' reference date when
    // it has no line with a readable date.
    QDate deliveryDate;
    QString notes;           // as the notes box shows them
    bool modifiable = false; // a sent order can be looked at and printed, not changed
};

// The order on screen and the rules that move it: a new order, a stored order shown from the
// archive, the same order being modified; the header check, the whole-order check, saving
// (or saving a copy while typing), abandoning and leaving. It owns the lines being typed
// (the working table, over one connection for as long as the order is open), the number the
// order is stored under and the enterprise, season and agent it belongs to, and keeps the
// program-wide order flags in step. It has no widgets: the panels show what it holds and
// forward the agent's commands.
class OrderSession final {
public:
    enum class Mode { Closed, New, ViewOnly, Modified };
    enum class SaveResult { Saved, Refused, HeaderRefused, NumberTaken };
    struct LinesVerdict {
        bool passed = false;
        int failingLine = -1; // the refused line, in the working table's order
    };

    OrderSession(const DataFolder &folder, Globali &state, Messages &messages);
    ~OrderSession();
    OrderSession(const OrderSession &) = delete;
    OrderSession &operator=(const OrderSession &) = delete;

    Mode mode() const { return m_mode; }
    bool isOpen() const { return m_mode != Mode::Closed; }
    // A new order, or a stored one after "Modifica".
    bool isEditable() const { return m_mode == Mode::New || m_mode == Mode::Modified; }
    bool isModifiable() const { return m_mode == Mode::ViewOnly && m_modifiable; }
    // The number the order is stored under: the archived order's, or a new order's once a
    // copy of it has been saved. Empty for a new order not stored yet.
    QString storedNumber() const { return m_storedNumber; }
    // The number of the last order written, also once it has been closed.
    QString savedNumber() const { return m_savedNumber; }
    // The header passed its checks since the order was opened or modified.
    bool headerChecked() const { return m_headerChecked; }
    // The header shows read-only: a stored order being looked at, or any order whose header
    // has been checked (the lines' prices depend on it).
    bool headerLocked() const;
    // An order keeps the number it is stored under.
    bool numberLocked() const;
    // The lines have been shown for this order.
    bool linesShown() const { return m_linesShown; }
    WorkingLinesModel *lines() const { return m_lines; }

    // New order under the settings' enterprise, season and agent; returns the proposed
    // number (empty after a reported error).
    QString startNew();
    // A stored order, shown without changing it until modify(); nullopt when the number has
    // no order (after a message when the database could not be read).
    std::optional<OpenedOrder> openStored(const QString &number);
    // "Modifica": the stored lines go into the working table and the order becomes editable;
    // its header is to be checked again. False when the order may not be changed.
    bool modify(const OrderHeader &header);

    // The header checks of "Ordine"; a new order's number must not be another stored
    // order's. A passing check unlocks nothing: the header is locked from then on.
    std::expected<CheckedHeader, HeaderRefusal> checkHeader(const HeaderInput &input);
    // Shows the lines: the stored ones of a view-only order (false, after "Ordine vuoto",
    // when there are none), else the working table, emptied for a new order the first time.
    bool showLines();

    // The whole-order check of the working table, which also repairs totals and prices
    // behind the lines model (the screen reloads it). A refusal has been reported.
    LinesVerdict checkLines();
    bool hasWorkingLines() const;

    // Writes the order. A copy leaves the order open (and every later save replaces it);
    // a save closes the order once it is stored. A refusal has been reported; on
    // HeaderRefused and NumberTaken the header is open for correction and nothing is lost.
    SaveResult save(OrderHeader header, const QString &notes, bool copy);
    // "Annulla" and "Esci": false when the agent chose to stay.
    bool abandon();
    bool leave();

    // The header as it passed its check, kept with the order (and its mode) in the order
    // database, so that the order can be put back on screen after the program stopped
    // without closing it. Written when the header or the mode changes, never per typed cell.
    void keepHeader(const OrderHeader &header);
    // At start: an order left open when the program stopped is offered back. Restored, it
    // is open again in the mode it had (its header and the working table's lines) and
    // returned for the screens; discarded, its working table is emptied. nullopt when there
    // was none or it was discarded.
    std::optional<UnfinishedOrder> offerUnfinished();

private:
    void close();
    // A fresh order in this mode: no number, nothing checked or shown, every flag off.
    void reset(Mode mode);
    void setOrderCodes(const QString &enterprise, const QString &season, const QString &agent);
    void report(const OrderStoreError &error);
    void reportKept(const std::expected<void, QString> &written);
    // Writes the open order's mode and header (an editable order only).
    void keep();
    UnfinishedOrder unfinished() const;
    // The closing order leaves nothing to restore, and its working table is emptied.
    void forget();
    void restore(const UnfinishedOrder &order);
    QString proposeNumber();

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    WorkingLinesModel *m_lines;
    UnfinishedOrderStore m_kept;
    OrderHeader m_header; // the last header kept

    Mode m_mode = Mode::Closed;
    bool m_modifiable = false;
    bool m_headerChecked = false;
    bool m_linesShown = false;
    QString m_storedNumber;
    QString m_savedNumber;
    // The settings' codes, put back when the order is left.
    QString m_settingsEnterprise;
    QString m_settingsSeason;
    QString m_settingsAgent;
};
