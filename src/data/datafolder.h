#pragma once

#include "dberror.h"

#include <QString>
#include <expected>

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

    // Creates the folder, a new order database when there is none, and copies in the
    // shipped templates that are missing. Existing files are never touched.
    std::expected<void, DbError> prepare() const;

private:
    std::expected<void, DbError> createOrderDatabase() const;

    QString m_path;
};
