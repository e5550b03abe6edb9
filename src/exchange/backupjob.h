#pragma once

#include <QString>

class ExchangeListener;

// Backup of the order database into a folder the agent chooses (a USB stick in practice)
// and its restore, line by line. Of the folder only Ordini.cab is ever replaced, and only
// by a new cabinet that has been read back whole; nothing replaces the live database before
// it has been checked. Work files stay in the data folder's work folders, never beside the
// live database.
class BackupJob final {
public:
    static inline const QString baseName = QStringLiteral("Ordini");

    BackupJob(ExchangeListener &listener, bool english);

    // Both return true only when the whole operation succeeded.
    bool cmdEsporta(const QString &dataFolder, const QString &backupFolder);
    bool cmdImporta(const QString &dataFolder, const QString &backupFolder);

    // Why the last operation did not succeed, in one line; empty after a success.
    QString failure() const { return m_failure; }

    // Deletes the file (the temporary copy an interrupted backup left) after making sure its
    // folder takes a new file; a missing file counts as deleted. A missing folder (a stick
    // not plugged in) asks to insert it, a write-protected one to remove the protection, any
    // other error shows its number: each is tried again until it is gone or the agent
    // cancels. A device that does not answer ends it at once.
    bool DeleteAFile(const QString &filespec);

private:
    bool exportChecked(const QString &dataFolder, const QString &backupFolder);
    bool restoreChecked(const QString &dataFolder, const QString &backupFolder);
    // Says what failed in a line and keeps it as the failure; returns false.
    bool fail(const QString &italianLine, const QString &englishLine, const QString &reason);
    void line(const QString &italian, const QString &english);
    // A box with the title "Attenzione"; applicationTitle for the one the program titles.
    void box(const QString &italian, const QString &english, bool applicationTitle = false);
    QString text(const QString &italian, const QString &english) const
    {
        return m_english ? english : italian;
    }

    ExchangeListener &m_listener;
    bool m_english;
    QString m_failure;
};
