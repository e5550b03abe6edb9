/*
 * Derives the three transfer tables from the order database's tables by keeping only the named
 * columns and dropping every index. It can also write the shipped template: an empty transfer
 * database packed into a cabinet. TransferOrders builds its copy statements from these same
 * definitions, so changing a kept list changes what is sent.
 */
#include "transferschema.h"

#include "cabinet.h"
#include "dbconnection.h"
#include "orderschema.h"

#include <QDir>
#include <QTemporaryDir>

namespace TransferSchema {
namespace {

// The stored table without the fields that stay at home, and without its indexes: the
// transfer database is written once and read once.
TableDef without(TableDef table, const QStringList &kept)
{
    // Matching ignores case. Kept columns keep their order and definition from OrderSchema. A name
    // in kept that the stored table lacks adds nothing.
    table.columns.removeIf(
        [&](const ColumnDef &column) { return !kept.contains(column.name, Qt::CaseInsensitive); });
    // Each table is created without indexes.
    table.indexStatements.clear();
    return table;
}

QStringList headerCopy()
{
    // Fields kept in each of the three tables.
    return {QStringLiteral("Ditta"),
            QStringLiteral("NETT_CLIENTE"),
            QStringLiteral("NETT_STAGIONE"),
            QStringLiteral("NETT_RIFORDINE"),
            QStringLiteral("NETT_DATARIFORDINE"),
            QStringLiteral("NETT_INVIOMERCE")};
}

} // namespace

TableDef ordnett()
{
    // The two flags stay, so the copy can write them as 1 and 0.
    return without(
        OrderSchema::ordnett(),
        headerCopy() << QStringLiteral("ORDNETT_CLIENTE") << QStringLiteral("ORDNETT_STAGIONE")
                     << QStringLiteral("ORDNETT_INVIOMERCE") << QStringLiteral("ORDNETT_AGENTE")
                     << QStringLiteral("ORDNETT_PAGAMENTO") << QStringLiteral("ORDNETT_LISTINO")
                     << QStringLiteral("ORDNETT_DATAINS") << QStringLiteral("InviaAMirvol")
                     << QStringLiteral("FlagParziale"));
}

TableDef ordnetc()
{
    // headerCopy() returns a temporary, so << appends to it and kept takes the resulting list.
    QStringList kept = headerCopy()
                       << QStringLiteral("NETC_PROGRESSIVO") << QStringLiteral("NETC_ARTICOLO")
                       << QStringLiteral("NETC_COLORE") << QStringLiteral("NETC_DATACONSEGNA");
    // One quantity column per size, from NETC_QTATAGLIE1 up to NETC_QTATAGLIE followed by
    // sizeCount.
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        kept << QStringLiteral("NETC_QTATAGLIE%1").arg(size);
    kept << QStringLiteral("NETC_PREZZO");
    // Every NETC_QTATAGLIE column kept here gets the "0" prefix during the copy.
    return without(OrderSchema::ordnetc(), kept);
}

TableDef ordnetn()
{
    return without(OrderSchema::ordnetn(), headerCopy() << QStringLiteral("NETN_PROGRESSIVO")
                                                        << QStringLiteral("NETN_NOTE"));
}

QList<TableDef> all()
{
    // Header, lines and notes, in that order, which is the order createTables receives them in.
    return {ordnett(), ordnetc(), ordnetn()};
}

std::expected<void, QString> writeTemplate(const QString &cabinetPath)
{
    // QTemporaryDir removes the folder and the database in it when it goes out of scope, after the
    // packing below.
    QTemporaryDir work;
    if (!work.isValid())
        return std::unexpected(QStringLiteral("cannot create a temporary folder"));
    // The file inside the folder carries the entry's name, so the cabinet holds it under that
    // name.
    const QString database = QDir(work.path()).filePath(templateEntry);
    {
        // The inner block ends the connection's lifetime before Cabinet::pack reads the file.
        auto connection = DbConnection::create(database);
        if (!connection)
            return std::unexpected(connection.error().message);
        if (auto created = createTables(connection->database(), all()); !created)
            return std::unexpected(created.error().message);
    }
    // The packing's result, success or its error text, is what the caller gets.
    return Cabinet::pack(database, templateEntry, cabinetPath);
}

} // namespace TransferSchema
