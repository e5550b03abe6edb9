#pragma once

#include "dberror.h"

#include <QList>
#include <QString>
#include <array>
#include <expected>

// A carton's mix of sizes, kept by the agent under a short name for one size set of an
// enterprise: a quantity per size position of that set (0 where the run has none).
struct SizeRun {
    static constexpr int sizeCount = 20;
    static constexpr int longestName = 10;

    QString enterprise;
    QString sizeSet; // TIPOTAG
    QString name;
    std::array<int, sizeCount> quantities{};

    bool operator==(const SizeRun &) const = default;
};

// The size runs of the order database (table SerieTaglie). A file made before runs existed
// gains the table on first use. Runs stay on this laptop: they travel with backups, never
// to head office.
class SizeRunStore final {
public:
    explicit SizeRunStore(QString ordiniPath);

    // The runs of one size set, by name.
    std::expected<QList<SizeRun>, DbError> runs(const QString &enterprise,
                                                const QString &sizeSet) const;
    // Every run of the enterprise, by size set and name.
    std::expected<QList<SizeRun>, DbError> allRuns(const QString &enterprise) const;
    std::expected<bool, DbError> exists(const QString &enterprise, const QString &sizeSet,
                                        const QString &name) const;
    // Stores the run, replacing one of the same name in its set.
    std::expected<void, DbError> save(const SizeRun &run) const;
    // Renames a run; refused when the new name is taken in its set.
    std::expected<void, DbError> rename(const SizeRun &run, const QString &newName) const;
    std::expected<void, DbError> remove(const SizeRun &run) const;

private:
    std::expected<QList<SizeRun>, DbError> select(const QString &condition,
                                                  const QVariantMap &params) const;

    QString m_ordiniPath;
};
