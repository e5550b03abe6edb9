#pragma once

#include <QString>

class ExchangeListener;

// Backup of the order database into a folder the agent chooses (a USB stick in practice)
// and its restore, line by line. Nothing in the folder is deleted but an earlier backup;
// nothing replaces the live database before it has been checked.
class BackupJob final {
public:
    static inline const QString baseName = QStringLiteral("Ordini");

    BackupJob(ExchangeListener &listener, bool english);

    // Both return true only when the whole operation succeeded.
    bool cmdEsporta(const QString &dataFolder, const QString &backupFolder);
    bool cmdImporta(const QString &dataFolder, const QString &backupFolder);

    // Deletes the file when it is there; a missing file counts as deleted. A missing folder
    // (a stick not plugged in) asks to insert it or give up; a write-protected one says so;
    // either, and any other error, is tried again at most three times.
    bool DeleteAFile(const QString &filespec);

private:
    bool restoreChecked(const QString &dataFolder, const QString &backupFolder);
    void line(const QString &italian, const QString &english);
    void box(const QString &italian, const QString &english);
    QString text(const QString &italian, const QString &english) const
    {
        return m_english ? english : italian;
    }

    ExchangeListener &m_listener;
    bool m_english;
};
