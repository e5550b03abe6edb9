#pragma once

#include "dberror.h"

#include <QString>
#include <expected>
#include <optional>

// The names the settings panel shows for its three codes, read from Anagrafica.mdb.
// nullopt when the code has no row.
class SettingsNames final {
public:
    explicit SettingsNames(QString anagraficaPath);

    std::expected<std::optional<QString>, DbError> enterprise(const QString &enterprise) const;
    std::expected<std::optional<QString>, DbError> agent(const QString &enterprise,
                                                         const QString &agent) const;
    std::expected<std::optional<QString>, DbError> season(const QString &enterprise,
                                                          const QString &season) const;

private:
    std::expected<std::optional<QString>, DbError> firstValue(const QString &statement,
                                                              const QVariantMap &params) const;

    QString m_path;
};
