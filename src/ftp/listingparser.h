#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

// One entry of a remote folder as the server described it.
struct RemoteEntry {
    QString name;
    bool isDirectory = false;
    qint64 size = -1;   // -1: not given or unreadable
    QDateTime modified; // invalid when the server gave none
    QDateTime created;  // MLSD "create" fact only
};

// Reads folder listings: MLSD (machine-readable, times in UTC) where the server has it,
// else LIST in the Unix "ls -l" or the DOS style. LIST times are in the zone given (an
// invalid zone: this machine's local time).
namespace ListingParser {

// nullopt for a line that is no entry of the folder: blank, the folder itself, its parent.
std::optional<RemoteEntry> parseMlsdLine(QStringView line);

// nullopt for a line that is no entry ("total 12", blank, unknown format). A Unix date
// without a year is in the last twelve months as seen from today.
std::optional<RemoteEntry> parseListLine(QStringView line, QDate today, const QTimeZone &zone = {});

// Whether an entry may be offered at all: its name stays inside the folder (no "/", "\",
// "..", drive prefix or control character; "." and ".." themselves pass, the caller skips
// them), and a file has a size that can be checked after its download.
bool isUsable(const RemoteEntry &entry);

// The usable entries of a listing; the others are dropped with a warning.
QList<RemoteEntry> parse(const QByteArray &listing, bool mlsd, QDate today,
                         const QTimeZone &zone = {});

} // namespace ListingParser
