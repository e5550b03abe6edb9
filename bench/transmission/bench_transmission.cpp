// Builds the transfer database for 10 000 stored orders with 100 000 lines and packs it,
// as a transmission does, and times the same work done by the sqlite3 and gcab tools.
// Prints the minimum and median of several runs of each and their ratio.

#include "cabinet.h"
#include "dbconnection.h"
#include "orderschema.h"
#include "sql.h"
#include "tabledef.h"
#include "transferorders.h"
#include "transferschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int orderCount = 10000;
constexpr int linesPerOrder = 10;
constexpr int runs = 5;

QTextStream out(stdout);

bool fillOrders(const QString &path)
{
    auto connection = DbConnection::create(path);
    if (!connection || !createTables(connection->database(), OrderSchema::all()))
        return false;
    QSqlDatabase db = connection->database();
    auto transaction = Transaction::begin(db);
    if (!transaction)
        return false;
    QSqlQuery header(db);
    header.prepare(QStringLiteral(
        "INSERT INTO ORDNETT (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
        "NETT_DATARIFORDINE, NETT_INVIOMERCE, ORDNETT_CLIENTE, ORDNETT_STAGIONE, "
        "ORDNETT_INVIOMERCE, ORDNETT_AGENTE, ORDNETT_PAGAMENTO, ORDNETT_LISTINO, "
        "ORDNETT_DATAINS, InviaAMirvol, FlagParziale, Desc_Cliente) VALUES "
        "('01', ?, 'S26', ?, '00083000', 'D1', ?, 'S26', 'D1', '012', 'P30', 'L1', '00083001', "
        "1, 0, 'Customer name')"));
    QSqlQuery line(db);
    QString lineSql = QStringLiteral(
        "INSERT INTO ORDNETC (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
        "NETT_DATARIFORDINE, NETT_INVIOMERCE, NETC_PROGRESSIVO, NETC_ARTICOLO, NETC_COLORE, "
        "NETC_DATACONSEGNA");
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        lineSql += QStringLiteral(", NETC_QTATAGLIE%1").arg(size);
    lineSql += QStringLiteral(", TOTALEQTA, Prezzo_Uni, NETC_PREZZO, DESC_ART) VALUES ('01', ?, "
                              "'S26', ?, '00083000', 'D1', ?, ?, ?, '00083100'");
    for (int size = 1; size <= OrderSchema::sizeCount; ++size)
        lineSql += QStringLiteral(", ?");
    lineSql += QStringLiteral(", '60', ?, ?, 'Article description')");
    line.prepare(lineSql);
    QSqlQuery note(db);
    note.prepare(QStringLiteral(
        "INSERT INTO ORDNETN (Ditta, NETT_CLIENTE, NETT_STAGIONE, NETT_RIFORDINE, "
        "NETT_DATARIFORDINE, NETT_INVIOMERCE, NETN_PROGRESSIVO, NETN_NOTE) VALUES "
        "('01', ?, 'S26', ?, '00083000', 'D1', '1', 'Deliver in the morning, ring twice')"));

    for (int order = 1; order <= orderCount; ++order) {
        const QString number = QStringLiteral("%1").arg(order, 6, 10, QLatin1Char('0'));
        const QString customer = QStringLiteral("C%1").arg(order % 997);
        header.addBindValue(customer);
        header.addBindValue(number);
        header.addBindValue(customer);
        if (!header.exec())
            return false;
        for (int row = 1; row <= linesPerOrder; ++row) {
            line.addBindValue(customer);
            line.addBindValue(number);
            line.addBindValue(QString::number(row));
            line.addBindValue(
                QStringLiteral("ART%1").arg((order * 7 + row) % 5000, 5, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("C%1").arg(row % 12));
            for (int size = 1; size <= OrderSchema::sizeCount; ++size)
                line.addBindValue(size <= 8 ? QString::number((order + row + size) % 9)
                                            : QString());
            line.addBindValue(12.5 + row);
            line.addBindValue(12.5 + row);
            if (!line.exec())
                return false;
        }
        note.addBindValue(customer);
        note.addBindValue(number);
        if (!note.exec())
            return false;
    }
    return transaction->commit().has_value();
}

// The copy as the command-line tools do it: the same three statements.
QString toolScript(const QString &ordiniPath)
{
    const auto columns = [](const TableDef &table) {
        return table.columnNames().join(u", ");
    };
    QStringList lineSources;
    for (const QString &column : TransferSchema::ordnetc().columnNames()) {
        if (column.startsWith(u"NETC_QTATAGLIE"))
            lineSources << u"'0' || IFNULL(c." + column + u", '')";
        else if (column == u"NETC_PREZZO")
            lineSources << QStringLiteral("c.Prezzo_Uni");
        else
            lineSources << u"c." + column;
    }
    QStringList headerSources;
    for (const QString &column : TransferSchema::ordnett().columnNames())
        headerSources << (column == u"InviaAMirvol"   ? QStringLiteral("1")
                          : column == u"FlagParziale" ? QStringLiteral("0")
                                                      : u"o." + column);
    QStringList noteSources;
    for (const QString &column : TransferSchema::ordnetn().columnNames())
        noteSources << (column == u"Ditta" ? QStringLiteral("'01'") : u"n." + column);
    return u"ATTACH DATABASE '" + ordiniPath + u"' AS source;\nBEGIN;\n" +
           u"INSERT INTO ORDNETT (" + columns(TransferSchema::ordnett()) + u") SELECT " +
           headerSources.join(u", ") +
           u" FROM source.ORDNETT o WHERE o.InviaAMirvol = 1 AND o.FlagParziale = 0 "
           u"ORDER BY o.rowid;\n" +
           u"INSERT INTO ORDNETC (" + columns(TransferSchema::ordnetc()) + u") SELECT " +
           lineSources.join(u", ") +
           u" FROM ORDNETT t JOIN source.ORDNETC c ON c.NETT_RIFORDINE = t.NETT_RIFORDINE "
           u"ORDER BY t.rowid, c.rowid;\n" +
           u"INSERT INTO ORDNETN (" + columns(TransferSchema::ordnetn()) + u") SELECT " +
           noteSources.join(u", ") +
           u" FROM ORDNETT t JOIN source.ORDNETN n ON n.NETT_RIFORDINE = t.NETT_RIFORDINE "
           u"ORDER BY t.rowid, n.rowid;\nCOMMIT;\n";
}

bool runTool(const QString &program, const QStringList &arguments, const QString &folder,
             const QByteArray &input = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!input.isEmpty()) {
        process.write(input);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        out << program << " failed: " << process.readAllStandardError() << Qt::endl;
        return false;
    }
    return true;
}

struct Times {
    QList<qint64> ms;
    qint64 min() const { return *std::min_element(ms.cbegin(), ms.cend()); }
    qint64 median() const
    {
        QList<qint64> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString ordini = dir.filePath(QStringLiteral("Ordini.mdb"));
    const QString templateCab = dir.filePath(TransferSchema::templateCabinet);
    out << "Filling " << orderCount << " orders with " << orderCount * linesPerOrder << " lines..."
        << Qt::endl;
    if (!fillOrders(ordini) || !TransferSchema::writeTemplate(templateCab)) {
        out << "cannot prepare the data" << Qt::endl;
        return 1;
    }

    Times ours;
    Times tools;
    qint64 ourSize = 0;
    qint64 toolSize = 0;
    const QString transfer = dir.filePath(TransferSchema::templateEntry);
    const QString named = dir.filePath(QStringLiteral("01212071655.mdb"));
    const QString packed = dir.filePath(QStringLiteral("01212071655.cab"));
    const QByteArray script = toolScript(ordini).toUtf8();
    for (int run = 0; run < runs; ++run) {
        QFile::remove(named);
        QElapsedTimer clock;
        clock.start();
        if (!Cabinet::unpack(templateCab, dir.path(), {TransferSchema::templateEntry}))
            return 1;
        const auto copied =
            TransferOrders::CreaOrdiniProvvisori(transfer, ordini, QStringLiteral("01"));
        if (!copied || copied->size() != orderCount || !QFile::rename(transfer, named) ||
            !Cabinet::pack(named, QStringLiteral("01212071655.mdb"), packed)) {
            out << "transfer failed" << Qt::endl;
            return 1;
        }
        ours.ms << clock.elapsed();
        ourSize = QFileInfo(packed).size();

        QFile::remove(named);
        QFile::remove(transfer);
        clock.restart();
        if (!runTool(QStringLiteral("gcab"), {QStringLiteral("-x"), templateCab}, dir.path()) ||
            !runTool(QStringLiteral("sqlite3"), {transfer}, dir.path(), script) ||
            !QFile::rename(transfer, named) ||
            !runTool(QStringLiteral("gcab"),
                     {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("tool.cab"),
                      QStringLiteral("01212071655.mdb")},
                     dir.path()))
            return 1;
        tools.ms << clock.elapsed();
        toolSize = QFileInfo(dir.filePath(QStringLiteral("tool.cab"))).size();
    }

    out << Qt::endl
        << "transfer database + cabinet, " << orderCount << " orders / "
        << orderCount * linesPerOrder << " lines, " << runs << " runs" << Qt::endl;
    out << QStringLiteral("  lorvane           min %1 ms  median %2 ms  cabinet %3 bytes")
               .arg(ours.min())
               .arg(ours.median())
               .arg(ourSize)
        << Qt::endl;
    out << QStringLiteral("  sqlite3 + gcab    min %1 ms  median %2 ms  cabinet %3 bytes")
               .arg(tools.min())
               .arg(tools.median())
               .arg(toolSize)
        << Qt::endl;
    out << QStringLiteral("  ratio (median)    %1x  (goal: at most 2x)")
               .arg(double(ours.median()) / double(tools.median()), 0, 'f', 2)
        << Qt::endl;
    return 0;
}
