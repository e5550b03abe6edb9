#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Runs a program whose output goes to a nearly full disk: folder becomes, for that program
// alone, a small filesystem of its own (a tmpfs in a private mount namespace, so nothing
// needs root and nothing stays mounted) that holds one file, keptName with the text "kept",
// and room for freeBytes more, rounded down to whole pages of 4 KiB.
namespace FullDisk {

struct Outcome {
    int exitCode = -1;
    QString standardError;
    QStringList filesLeft; // what the folder holds after the program, by name
    QString keptContent;   // the text of keptName afterwards
};

// nullopt when this machine cannot make such a filesystem (no user namespaces).
std::optional<Outcome> run(const QString &folder, const QString &keptName, qint64 freeBytes,
                           const QString &program, const QStringList &arguments);

} // namespace FullDisk
