#pragma once

#include "dberror.h"
#include "messagetext.h"

#include <QString>
#include <expected>

// Why the data folder cannot be used: the technical cause for the log (message), and what
// the user reads, naming the file and what can be done. Passes wherever a DbError does.
struct DataFolderError : DbError {
    MessageText text;
};

// The folder that holds the agent's databases and templates. File names are the ones
// head office knows (their content is SQLite).
class DataFolder final {
public:
    static inline const QString ordiniFile = QStringLiteral("Ordini.mdb");
    static inline const QString anagraficaFile = QStringLiteral("Anagrafica.mdb");
    static inline const QString environmentVariable = QStringLiteral("LORVANE_DATA_DIR");

    explicit DataFolder(QString path);

    // The folder given on the command line, else $LORVANE_DATA_DIR, else the platform's
    // per-user data location.
    static QString resolve(const QString &commandLineFolder);

    QString path() const { return m_path; }
    QString filePath(const QString &fileName) const;
    QString ordiniPath() const { return filePath(ordiniFile); }
    QString anagraficaPath() const { return filePath(anagraficaFile); }

    // The templates an installed program ships, beside its own share folder (empty without
    // an application object).
    static QString installedTemplateFolder();

    // Creates the folder, a new order database when there is none, and copies in the
    // templates that are missing: each from templateFolder when it has it, else the copy
    // built into the program (a program run from its build folder has no installed ones).
    // Existing files are never touched. An existing order database that cannot be opened, is
    // no database or lacks one of its tables is an error: the program must not run on it.
    std::expected<void, DataFolderError>
    prepare(const QString &templateFolder = installedTemplateFolder()) const;

private:
    std::expected<void, DataFolderError> createOrderDatabase() const;
    std::expected<void, DataFolderError> checkOrderDatabase() const;

    QString m_path;
};
