// Times a whole transmission of 10 000 stored orders with 100 000 lines (transfer database,
// cabinet, upload to the head-office simulator on this machine, rename, marking) beside the
// same steps done by the sqlite3, gcab and curl tools, in interleaved runs; then times the
// marking alone, on those orders and, given a data folder (the 1 000 000-line demo), on a
// copy of its orders. Prints minimum and median of each with its goal.

#include "cabinet.h"
#include "clock.h"
#include "dbconnection.h"
#include "exchangelistener.h"
#include "orderschema.h"
#include "pendingarchive.h"
#include "settingsstore.h"
#include "sql.h"
#include "tabledef.h"
#include "transferorders.h"
#include "transferschema.h"
#include "transmission.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>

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

// The sequence's listener on the command line, without output.
class SilentListener final : public ExchangeListener {
public:
    void clearLines() override {}
    void appendLine(const QString &line) override { lines << line; }
    void selectLastLine() override {}
    void showMessage(const InternetMessage &message) override { lines << message.text; }
    bool ask(const QString &) override { return true; }
    void showProgress(bool) override {}
    void RefreshSize(qint64, qint64, double) override {}
    void yield() override {}
    void pause(int milliseconds) override { QThread::msleep(ulong(std::max(milliseconds, 0))); }

    QStringList lines;
};

// Every run gets a minute of its own, so no archive name is ever taken.
class MinuteClock final : public Clock {
public:
    QDateTime now() const override { return m_base.addSecs(60 * m_minute); }
    void next() { ++m_minute; }

private:
    QDateTime m_base{QDate(2026, 12, 7), QTime(8, 0)};
    int m_minute = 0;
};

// The head-office simulator on free ports of this machine, for the whole benchmark.
class HeadOffice final {
public:
    explicit HeadOffice(const QString &home)
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LORVANE_HEADOFFICE_SCRIPT), QStringLiteral("--home"), home});
        QByteArray printed;
        while (!printed.contains("FTP ") && m_process.waitForReadyRead(10000))
            printed += m_process.readAllStandardOutput();
        for (const QByteArray &line : printed.split('\n'))
            if (line.startsWith("FTP "))
                m_port = quint16(line.mid(4).trimmed().toUInt());
    }
    ~HeadOffice()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

bool setOrdersToSend(const QString &ordiniPath)
{
    auto connection = DbConnection::open(ordiniPath);
    return connection &&
           Sql::exec(connection->database(),
                     QStringLiteral("UPDATE ORDNETT SET InviaAMirvol = 1, FlagParziale = 0"));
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

void print(const QString &what, const Times &times, const QString &goal)
{
    out << QStringLiteral("  %1 min %2 ms  median %3 ms  %4")
               .arg(what, -34)
               .arg(times.min())
               .arg(times.median())
               .arg(goal)
        << Qt::endl;
}

// Copies the orders marked for sending, records them as one archive and times marking it.
std::optional<qint64> timeMarking(const QString &folder, const QString &ordiniPath)
{
    const QString transfer = QDir(folder).filePath(TransferSchema::templateEntry);
    QFile::remove(transfer);
    if (!Cabinet::unpack(QDir(folder).filePath(TransferSchema::templateCabinet), folder,
                         {TransferSchema::templateEntry}))
        return std::nullopt;
    const auto copied = TransferOrders::CreaOrdiniProvvisori(transfer, ordiniPath, QString());
    if (!copied || !PendingArchives::record(ordiniPath, {QStringLiteral("BENCH"), 1, 0, *copied}))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    const auto marked = TransferOrders::SegnaOrdiniInviati(ordiniPath, QStringLiteral("BENCH"));
    const qint64 elapsed = clock.elapsed();
    if (!marked || marked->marked.size() != copied->size()) {
        out << "marking failed" << Qt::endl;
        return std::nullopt;
    }
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString demoFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;
    QTemporaryDir serverHome;
    const QDir dir(folder.path());
    const QString ordini = dir.filePath(QStringLiteral("Ordini.mdb"));
    const QString templateCab = dir.filePath(TransferSchema::templateCabinet);
    out << "Filling " << orderCount << " orders with " << orderCount * linesPerOrder << " lines..."
        << Qt::endl;
    Settings settings;
    settings.enterprise = QStringLiteral("01");
    settings.agent = QStringLiteral("012");
    settings.updateType = QStringLiteral("O");
    settings.language = QStringLiteral("IT");
    if (!fillOrders(ordini) || !TransferSchema::writeTemplate(templateCab) ||
        !SettingsStore::save(ordini, settings)) {
        out << "cannot prepare the data" << Qt::endl;
        return 1;
    }
    const HeadOffice headOffice(serverHome.path());
    if (headOffice.port() == 0) {
        out << "the head-office simulator did not start" << Qt::endl;
        return 1;
    }
    QFile ini(dir.filePath(QStringLiteral("lorvane.ini")));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write(QStringLiteral("[server]\nhost=127.0.0.1\nftp_port=%1\n")
                      .arg(headOffice.port())
                      .toUtf8()) < 0)
        return 1;
    ini.close();
    const auto request = TransmissionRequest::read(dir.path());
    if (!request)
        return 1;
    const QString serverFolder = QDir(serverHome.path()).filePath(QStringLiteral("lorvane"));
    const QString url =
        QStringLiteral("ftp://ftpfolaro:ftp-qubrin@127.0.0.1:%1/lorvane/").arg(headOffice.port());

    Times ours;
    Times tools;
    Times marking;
    const QString transfer = dir.filePath(TransferSchema::templateEntry);
    const QString named = dir.filePath(QStringLiteral("tool.mdb"));
    const QByteArray script = toolScript(ordini).toUtf8();
    const QByteArray markScript = "UPDATE ORDNETT SET InviaAMirvol = 0, FlagParziale = 0 WHERE "
                                  "InviaAMirvol = 1 AND FlagParziale = 0;\n";
    SilentListener listener;
    MinuteClock clock;
    Transmission transmission(listener, clock);
    for (int run = 0; run < runs; ++run) {
        QDir(serverFolder).removeRecursively();
        QDir().mkpath(serverFolder);
        if (!setOrdersToSend(ordini))
            return 1;
        clock.next();
        QElapsedTimer timer;
        timer.start();
        if (transmission.cmdTrasmetti(*request) != Transmission::Outcome::Completed) {
            out << "transmission failed:" << Qt::endl << listener.lines.join(u'\n') << Qt::endl;
            return 1;
        }
        ours.ms << timer.elapsed();
        const QString marked = listener.lines.filter(QStringLiteral("Ordini segnati")).join(u' ');
        if (!marked.endsWith(QString::number(orderCount))) {
            out << "not every order was marked: " << marked << Qt::endl;
            return 1;
        }
        listener.lines.clear();

        if (!setOrdersToSend(ordini))
            return 1;
        QFile::remove(named);
        QFile::remove(transfer);
        timer.restart();
        if (!runTool(QStringLiteral("gcab"), {QStringLiteral("-x"), templateCab}, dir.path()) ||
            !runTool(QStringLiteral("sqlite3"), {transfer}, dir.path(), script) ||
            !QFile::rename(transfer, named) ||
            !runTool(QStringLiteral("gcab"),
                     {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("tool.cab"),
                      QStringLiteral("tool.mdb")},
                     dir.path()) ||
            !runTool(QStringLiteral("curl"),
                     {QStringLiteral("-s"), QStringLiteral("-T"), QStringLiteral("tool.cab"),
                      url + QStringLiteral("tool.cab.part"), QStringLiteral("-Q"),
                      QStringLiteral("-RNFR /lorvane/tool.cab.part"), QStringLiteral("-Q"),
                      QStringLiteral("-RNTO /lorvane/tool.cab")},
                     dir.path()) ||
            !runTool(QStringLiteral("sqlite3"), {ordini}, dir.path(), markScript))
            return 1;
        tools.ms << timer.elapsed();

        if (!setOrdersToSend(ordini))
            return 1;
        const auto markedIn = timeMarking(dir.path(), ordini);
        if (!markedIn)
            return 1;
        marking.ms << *markedIn;
    }

    out << Qt::endl
        << "whole transmission, " << orderCount << " orders / " << orderCount * linesPerOrder
        << " lines, " << runs << " interleaved runs" << Qt::endl;
    print(QStringLiteral("lorvane transmit"), ours, QString());
    print(QStringLiteral("gcab + sqlite3 + curl"), tools, QString());
    out << QStringLiteral("  ratio (median)                     %1x  (goal: at most 2x)")
               .arg(double(ours.median()) / double(tools.median()), 0, 'f', 2)
        << Qt::endl;
    print(QStringLiteral("marking %1 orders").arg(orderCount), marking,
          QStringLiteral("(goal: at most 500 ms)"));

    if (!demoFolder.isEmpty()) {
        // The demo's orders, copied so the folder itself stays as it was.
        const QString copy = dir.filePath(QStringLiteral("Demo.mdb"));
        Times demo;
        for (int run = 0; run < runs; ++run) {
            QFile::remove(copy);
            if (!QFile::copy(QDir(demoFolder).filePath(QStringLiteral("Ordini.mdb")), copy) ||
                !setOrdersToSend(copy))
                return 1;
            const auto markedIn = timeMarking(dir.path(), copy);
            if (!markedIn)
                return 1;
            demo.ms << *markedIn;
        }
        print(QStringLiteral("marking every order of %1").arg(demoFolder), demo,
              QStringLiteral("(goal: at most 3000 ms)"));
    }
    return 0;
}
