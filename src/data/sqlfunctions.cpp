/*
 * Adds two SQL functions to an open SQLite connection. Val reads text as a number through jetVal,
 * and RowHash gives a 40-bit FNV-1a fingerprint of its arguments. registerSqlFunctions takes the
 * raw sqlite3 handle from the Qt driver and registers both. It must be called on each connection
 * before SQL that uses them runs.
 */
#include "sqlfunctions.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>
#include <tuple>

double jetVal(const QString &text)
{
    // The pattern allows leading blanks, a sign, digits with an optional fraction or a fraction
    // starting with a dot, and an optional exponent. For example, "  -3.5e2x" gives -350, "1e"
    // gives 1, and "." alone does not match and gives 0.
    static const QRegularExpression numericPrefix(
        QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = numericPrefix.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

namespace {
void sqlVal(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL argument, or a call with other than one argument, gives 0.0.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_double(context, 0.0);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_double(context, jetVal(QString::fromUtf8(bytes)));
}

// FNV-1a over each argument's type and text: equal rows give equal numbers. Kept to 40 bits,
// so that summing the rows of even a huge order cannot overflow SQLite's integers.
void sqlRowHash(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The hash starts from the 64-bit FNV-1a offset basis; the multiplier below is the matching
    // FNV prime.
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        // The value's type is mixed in first, so the integer 1 and the text '1' give different
        // fingerprints.
        mix(static_cast<unsigned char>(type));
        // Numbers by their bytes: writing each as text first costs more than the hash.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            unsigned char bytes[8];
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_value_int64(argv[i]);
                // The bytes are copied in the machine's own byte order, so fingerprints compare
                // equal only between values hashed on machines with the same byte order.
                std::memcpy(bytes, &value, sizeof bytes);
            } else {
                const double value = sqlite3_value_double(argv[i]);
                std::memcpy(bytes, &value, sizeof bytes);
            }
            for (const unsigned char byte : bytes)
                mix(byte);
        } else if (type != SQLITE_NULL) {
            const unsigned char *text = sqlite3_value_text(argv[i]);
            for (int at = 0, size = sqlite3_value_bytes(argv[i]); at < size; ++at)
                mix(text[at]);
        }
        mix(0xff); // the end of one argument: ("ab", "c") is not ("a", "bc")
    }
    // The mask keeps the low 40 bits, so each result is at most 2^40 - 1. About 8.4 million
    // results (2^23) can be summed and still stay below SQLite's limit of 2^63.
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(hash & 0xff'ffff'ffffULL));
}
} // namespace

std::expected<void, DbError> registerSqlFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver handle must be a sqlite3 pointer. Any other driver returns an error before
    // anything is registered.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return std::unexpected(DbError{QStringLiteral("not an SQLite connection")});
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.data());
    for (const auto &[name, arguments, function] :
         {std::tuple{"Val", 1, &sqlVal}, std::tuple{"RowHash", -1, &sqlRowHash}}) {
        const int rc =
            sqlite3_create_function_v2(raw, name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, function, nullptr, nullptr, nullptr);
        // The first failure stops the loop, so Val may already be registered when RowHash fails.
        if (rc != SQLITE_OK)
            return std::unexpected(DbError{QString::fromUtf8(sqlite3_errstr(rc))});
    }
    return {};
}
