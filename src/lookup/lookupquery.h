#pragma once

#include "dberror.h"
#include "lookupkind.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <expected>
#include <optional>

// One column of a lookup list: its headings, its share of the grid width and the field
// that sorting and the search address.
struct LookupColumn {
    QString italian;
    QString english;
    int widthPercent = 0;
    QString field; // SQL expression, fixed per kind; user text never reaches it
};

// The codes a list depends on.
struct LookupContext {
    QString enterprise;
    QString agent;
    QString season;
    QString customer; // recipients of this customer
    QString article;  // colours of this article
    // Price lists the agent may use; nullopt when the agent has no row of his own and so
    // sees every list of the season.
    std::optional<QStringList> priceLists;
};

// A statement ready to run: SQL with named placeholders and their values.
struct LookupStatement {
    QString sql;
    QVariantMap params;
};

// Builds the SQL of one lookup list: the rows of the kind, the search on the start of a
// column, the sort. Values typed or chosen by the user travel only as bound parameters.
class LookupQuery final {
public:
    LookupQuery(LookupKind kind, LookupContext context);

    LookupKind kind() const { return m_kind; }
    const QList<LookupColumn> &columns() const { return m_columns; }
    // Kinds whose list can be narrowed by the search box.
    bool filterable() const;
    // Kinds whose list can be sorted by a column (every kind but delivery terms).
    bool sortable() const;

    // sortColumn < 0 or out of range: no sort. A non-empty filter keeps the rows whose
    // sort column (the code column when there is no sort) starts with it, case-insensitive,
    // '%' and '_' matching themselves; kinds that are not filterable ignore it.
    LookupStatement statement(int sortColumn, bool ascending, const QString &filter) const;

    // A LIKE pattern (ESCAPE '\') matching the texts that start with prefix.
    static QString startsWithPattern(const QString &prefix);

    // The price lists named in the agent's utenti row (positions 19..38, blanks skipped);
    // nullopt when the agent has no row.
    static std::expected<std::optional<QStringList>, DbError>
    agentPriceLists(const QSqlDatabase &db, const QString &enterprise, const QString &agent);

private:
    LookupKind m_kind;
    LookupContext m_context;
    QList<LookupColumn> m_columns;
};
