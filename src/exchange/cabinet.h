#pragma once

#include <QString>
#include <QStringList>
#include <expected>

// Cabinet files (MS-ZIP) holding the databases exchanged with head office. Errors are
// plain descriptions, shown to the agent inside the line that reports the failure.
namespace Cabinet {

// Packs one file into a new cabinet at cabinetPath under entryName. The cabinet is written
// beside its target and takes its place only when complete.
std::expected<void, QString> pack(const QString &sourcePath, const QString &entryName,
                                  const QString &cabinetPath);

// Unpacks the entries named in expectedEntries into targetFolder, replacing files of the
// same names. Every entry of the cabinet must be a plain file name the caller expects (no
// folder, no "..", no absolute path) and every expected entry must be there; otherwise,
// when the cabinet is damaged, and when what it declares to hold exceeds a sane size or the
// free space of targetFolder, nothing is written.
std::expected<void, QString> unpack(const QString &cabinetPath, const QString &targetFolder,
                                    const QStringList &expectedEntries);

// The names of the entries as stored in the cabinet.
std::expected<QStringList, QString> entries(const QString &cabinetPath);

} // namespace Cabinet
