#include "sqlfunctions.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

double jetVal(const QString &text)
{
    static const QRegularExpression numericPrefix(
        QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = numericPrefix.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

namespace {
void sqlVal(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_double(context, 0.0);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_double(context, jetVal(QString::fromUtf8(bytes)));
}
} // namespace

std::expected<void, DbError> registerSqlFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return std::unexpected(DbError{QStringLiteral("not an SQLite connection")});
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.data());
    const int rc = sqlite3_create_function_v2(raw, "Val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, sqlVal, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return std::unexpected(DbError{QString::fromUtf8(sqlite3_errstr(rc))});
    return {};
}
