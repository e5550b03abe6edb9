#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One entry of a remote folder as the server described it.
struct RemoteEntry {
    QString name;
    bool isDirectory = false;
    qint64 size = 0;
    QDateTime modified; // invalid when the server gave none
    QDateTime created;  // MLSD "create" fact only
};

// Reads folder listings: MLSD (machine-readable, times in UTC) where the server has it,
// else LIST in the Unix "ls -l" or the DOS style. LIST times are taken as local times.
namespace ListingParser {

// nullopt for a line that is no entry of the folder: blank, the folder itself, its parent.
std::optional<RemoteEntry> parseMlsdLine(QStringView line);

// nullopt for a line that is no entry ("total 12", blank, unknown format). A Unix date
// without a year is in the last twelve months as seen from today.
std::optional<RemoteEntry> parseListLine(QStringView line, QDate today);

QList<RemoteEntry> parse(const QByteArray &listing, bool mlsd, QDate today);

} // namespace ListingParser
