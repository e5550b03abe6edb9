#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The three states an order can be in. They are stored as the pair of flags
// (InviaAMirvol, FlagParziale) of its ORDNETT row.
enum class OrderState { ToSend, Suspended, Sent };

// The rules of the order tables that need no database: how notes are cut into rows and put
// back together, how a state maps onto its two flags, and how numbers are written.
namespace OrderRules {

// A stored note row holds at most this many typed characters, plus CR LF on the last piece
// of each typed line.
inline constexpr qsizetype notePieceLength = 60;

// The note text as it is stored: with CR LF at its end (added when missing).
QString withFinalLineBreak(const QString &notes);

// The ORDNETN rows of a note text, in order. Every typed line becomes ceil(length / 60)
// pieces of 60 characters, the last one followed by CR LF; an empty line, and an empty
// text, become one row holding only CR LF.
QStringList cutNotes(const QString &notes);

// The stored rows put back together: the typed text with CR LF at its end.
QString joinNotes(const QStringList &rows);

// What the notes box shows for a stored text: without its final CR LF, unless the text is
// blank.
QString notesForDisplay(const QString &stored);

// The flags of a state, as stored.
struct StateFlags {
    bool inviaAMirvol = false;
    bool flagParziale = false;

    bool operator==(const StateFlags &) const = default;
};

StateFlags flagsOf(OrderState state);
// nullopt for both flags set, which no part of the program writes.
std::optional<OrderState> stateOf(bool inviaAMirvol, bool flagParziale);
// "Da Inviare", "Sospeso", "Inviato": the text the archive list shows.
QString stateText(OrderState state);

// A typed order number as stored: one to six digits, blanks around them ignored,
// zero-padded to six ("42" gives "000042"). nullopt for anything else, and for zero, which
// is no order.
std::optional<QString> orderNumber(const QString &typed);
// The most lines and note rows an order can have: their numbers are stored 4 and 3 digits wide.
constexpr int maxLines = 9999;
constexpr int maxNoteRows = 999;

// Line numbers inside an order: "0001".
QString lineNumberText(int number);
// Note row numbers inside an order: "001".
QString noteNumberText(int number);

} // namespace OrderRules
