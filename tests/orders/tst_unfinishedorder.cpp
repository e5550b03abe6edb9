#include "dbconnection.h"
#include "orderfixture.h"
#include "ordersession.h"
#include "sql.h"
#include "typedcells.h"
#include "unfinishedorder.h"
#include "workinglinesmodel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using Col = WorkingLinesModel::Column;

// The order being typed survives the program: kept as it is typed, offered back at the next
// start, and gone once the order is closed the normal way.
class TestUnfinishedOrder final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void killedTypingComesBackUpToTheLastCommittedCell();
    void aModifiedOrderComesBackModified();
    void closedOrdersLeaveNothing_data();
    void closedOrdersLeaveNothing();
    void saveAndWorkingCopyChangeTogether_data();
    void saveAndWorkingCopyChangeTogether();

private:
    // A session as at the next start, after the last one went away without closing.
    void restart();
    // A new order for C00001 with its header checked, kept and its lines open.
    void openNewOrder(const QString &number);
    void typeCells(int count);
    std::optional<UnfinishedOrder> kept() const;
    int workingRows() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    Globali m_state;
    RecordingMessages m_messages;
    std::unique_ptr<DataFolder> m_folder;
    std::unique_ptr<OrderSession> m_session;
};

void TestUnfinishedOrder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    OrderFixture::create(*m_dir);
    m_folder = std::make_unique<DataFolder>(m_dir->path());
    restart();
}

void TestUnfinishedOrder::cleanup()
{
    m_session.reset();
    m_folder.reset();
    m_dir.reset();
}

void TestUnfinishedOrder::restart()
{
    m_session.reset();
    OrderFixture::setCodes(m_state);
    m_messages.clear();
    m_session = std::make_unique<OrderSession>(*m_folder, m_state, m_messages);
}

void TestUnfinishedOrder::openNewOrder(const QString &number)
{
    m_session->startNew();
    m_state.customer = QStringLiteral("C00001");
    m_state.priceList = QStringLiteral("L1");
    m_state.recipient = QStringLiteral("S01");
    QVERIFY(m_session->checkHeader({QStringLiteral("04/03/2024"), number,
                                    QStringLiteral("Entro fine mese"), QStringLiteral("31/03/2024"),
                                    m_state.customer, m_state.priceList, m_state.recipient}));
    OrderHeader header;
    header.customer = m_state.customer;
    header.number = number;
    header.orderDate = QDate(2024, 3, 4);
    header.recipient = m_state.recipient;
    header.priceList = m_state.priceList;
    header.deliveryTerms = QStringLiteral("Entro fine mese");
    header.deliveryDate = QDate(2024, 3, 31);
    m_session->keepHeader(header);
    QVERIFY(m_session->showLines());
}

void TestUnfinishedOrder::typeCells(int count)
{
    for (int cell = 0; cell < count; ++cell)
        QVERIFY(m_session->lines()->setText(TypedCells::row(cell), TypedCells::column(cell),
                                            TypedCells::value(cell)));
}

std::optional<UnfinishedOrder> TestUnfinishedOrder::kept() const
{
    auto read = UnfinishedOrderStore(m_folder->ordiniPath()).read();
    if (!read) {
        qWarning() << read.error();
        return std::nullopt;
    }
    return *read;
}

int TestUnfinishedOrder::workingRows() const
{
    return int(OrderFixture::column(m_folder->ordiniPath(), QStringLiteral("Temp_ordnetc"),
                                    QStringLiteral("rowid"))
                   .size());
}

namespace {

// The lines as the grid shows them, one text per row.
QStringList shownLines(const WorkingLinesModel &lines)
{
    QStringList shown;
    for (int row = 0; row < lines.lineCount(); ++row)
        shown << lines.text(row, Col::Articolo) + u'|' + lines.text(row, Col::Colore) + u'|' +
                     lines.text(row, Col::FirstSize);
    return shown;
}

// What the grid shows once the first cells typer cells have been typed.
QStringList typedLines(int cells)
{
    QList<std::array<QString, TypedCells::perLine>> rows;
    for (int cell = 0; cell < cells; ++cell) {
        if (cell % TypedCells::perLine == 0)
            rows.append(std::array<QString, TypedCells::perLine>());
        rows.last()[cell % TypedCells::perLine] = TypedCells::value(cell);
    }
    QStringList shown;
    for (const auto &row : std::as_const(rows))
        shown << row[0] + u'|' + row[1] + u'|' + row[2];
    return shown;
}

} // namespace

// A process typing an order is killed at random moments. Each time the next start offers the
// order with its header and exactly the cells committed: those the typer reported, or one
// more when the kill fell between a commit and its report. Every other time the order is
// discarded instead, which must leave an empty working table; restored ones are saved.
void TestUnfinishedOrder::killedTypingComesBackUpToTheLastCommittedCell()
{
    constexpr int kills = 30;
    QRandomGenerator random(20261218);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < kills; ++round) {
        QProcess typer;
        typer.start(QStringLiteral(LORVANE_ORDER_TYPER), {m_dir->path()});
        QVERIFY2(typer.waitForReadyRead(10000), qPrintable(typer.errorString()));
        QThread::usleep(random.bounded(60000));
        typer.kill();
        QVERIFY(typer.waitForFinished(10000));
        QVERIFY2(typer.exitStatus() == QProcess::CrashExit,
                 qPrintable(QString::fromUtf8(typer.readAllStandardError())));
        const QStringList reports =
            QString::fromUtf8(typer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(reports.value(0), QStringLiteral("typing"));
        const int reported = reports.size() > 1 ? reports.last().toInt() : 0;

        const bool restore = round % 2 == 0;
        restart();
        m_messages.answerNext(restore ? Messages::Answer::Yes : Messages::Answer::No);
        const std::optional<UnfinishedOrder> restored = m_session->offerUnfinished();
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(m_messages.shown().first().kind, Messages::Kind::Offer);
        QVERIFY(m_messages.lastText().contains(u"777"));
        if (!restore) {
            QVERIFY(!restored);
            QVERIFY(!m_session->isOpen());
            QCOMPARE(workingRows(), 0);
            QVERIFY(!kept());
            continue;
        }
        QVERIFY(restored);
        QCOMPARE(m_session->mode(), OrderSession::Mode::New);
        QVERIFY(m_session->headerChecked());
        QCOMPARE(restored->header.customer, QStringLiteral("C00001"));
        QCOMPARE(restored->header.deliveryDate, QDate(2024, 3, 31));
        QCOMPARE(m_state.priceList, QStringLiteral("L1"));
        const QStringList shown = shownLines(*m_session->lines());
        QVERIFY2(shown == typedLines(reported) || shown == typedLines(reported + 1),
                 qPrintable(QStringLiteral("round %1: %2 cells reported, grid %3")
                                .arg(round)
                                .arg(reported)
                                .arg(shown.join(u' '))));

        // The restored order goes on as any other: stored with its lines, nothing left.
        OrderHeader header = restored->header;
        header.number = QString::number(1000 + round);
        QCOMPARE(m_session->save(header, {}, false), OrderSession::SaveResult::Saved);
        QCOMPARE(OrderFixture::column(m_folder->ordiniPath(), QStringLiteral("ORDNETC"),
                                      QStringLiteral("NETT_RIFORDINE"))
                     .count(QStringLiteral("%1").arg(1000 + round, 6, 10, QChar(u'0'))),
                 shown.size());
        QVERIFY(!kept());
        QCOMPARE(workingRows(), 0);
        QVERIFY2(clock.elapsed() < 60000, "the crash test ran out of time");
    }
}

// A stored order being modified comes back modified, under its number, and its save
// replaces the stored order.
void TestUnfinishedOrder::aModifiedOrderComesBackModified()
{
    openNewOrder(QStringLiteral("5"));
    typeCells(6);
    const OrderHeader header = kept()->header;
    QCOMPARE(m_session->save(header, {}, false), OrderSession::SaveResult::Saved);

    restart();
    QVERIFY(m_session->openStored(QStringLiteral("5")));
    QVERIFY(m_session->modify(header));
    QVERIFY(m_session->checkHeader({QStringLiteral("04/03/2024"), QStringLiteral("5"),
                                    QStringLiteral("Entro fine mese"), QStringLiteral("31/03/2024"),
                                    m_state.customer, m_state.priceList, m_state.recipient}));
    m_session->keepHeader(header);
    QVERIFY(m_session->lines()->setText(0, Col::Colore, QStringLiteral("RED")));

    restart();
    const std::optional<UnfinishedOrder> restored = m_session->offerUnfinished();
    QVERIFY(restored);
    // Answering No would drop the changes, not the stored order: the question says so.
    QVERIFY(m_messages.lastText().contains(u"l'ordine registrato resta"));
    QCOMPARE(m_session->mode(), OrderSession::Mode::Modified);
    QCOMPARE(m_session->storedNumber(), QStringLiteral("000005"));
    QVERIFY(m_state.alreadySaved);
    QCOMPARE(shownLines(*m_session->lines()),
             QStringList({QStringLiteral("ART0|RED|1"), QStringLiteral("ART1|C1|2")}));
    QCOMPARE(m_session->save(restored->header, {}, false), OrderSession::SaveResult::Saved);
    QCOMPARE(OrderFixture::column(m_folder->ordiniPath(), QStringLiteral("ORDNETC"),
                                  QStringLiteral("NETC_COLORE")),
             QStringList({QStringLiteral("RED"), QStringLiteral("C1")}));
    QCOMPARE(OrderFixture::column(m_folder->ordiniPath(), QStringLiteral("ORDNETT"),
                                  QStringLiteral("NETT_RIFORDINE")),
             QStringList({QStringLiteral("000005")}));
}

void TestUnfinishedOrder::closedOrdersLeaveNothing_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("saved") << QStringLiteral("save");
    QTest::newRow("copy, then saved") << QStringLiteral("copy+save");
    QTest::newRow("abandoned") << QStringLiteral("abandon");
    QTest::newRow("copy, then left") << QStringLiteral("copy+leave");
    QTest::newRow("left") << QStringLiteral("leave");
}

void TestUnfinishedOrder::closedOrdersLeaveNothing()
{
    QFETCH(QString, close);
    openNewOrder(QStringLiteral("9"));
    typeCells(7);
    QVERIFY(kept());
    OrderHeader header = kept()->header;
    if (close.startsWith(u"copy")) {
        QCOMPARE(m_session->save(header, {}, true), OrderSession::SaveResult::Saved);
        const std::optional<UnfinishedOrder> copy = kept();
        QVERIFY(copy);
        QVERIFY(copy->copySaved);
        QCOMPARE(copy->storedNumber, QStringLiteral("000009"));
    }
    if (close.endsWith(u"save"))
        QCOMPARE(m_session->save(header, {}, false), OrderSession::SaveResult::Saved);
    else if (close == u"abandon")
        QVERIFY(m_session->abandon());
    else
        QVERIFY(m_session->leave());
    QVERIFY(!m_session->isOpen());
    QVERIFY(!kept());
    QCOMPARE(workingRows(), 0);

    restart();
    QVERIFY(!m_session->offerUnfinished());
    QVERIFY(m_messages.shown().isEmpty());
}

void TestUnfinishedOrder::saveAndWorkingCopyChangeTogether_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("final save") << false;
    QTest::newRow("copy") << true;
}

// The stored order and the working copy are written in one transaction: when the working
// copy cannot follow, the order is not stored either, so a crash between the two can never
// leave a stored order offered back as unfinished (or a copy kept as never saved).
void TestUnfinishedOrder::saveAndWorkingCopyChangeTogether()
{
    QFETCH(bool, copy);
    openNewOrder(QStringLiteral("7"));
    typeCells(4);
    const OrderHeader header = kept()->header;
    {
        auto connection = DbConnection::open(m_folder->ordiniPath());
        QVERIFY_OK(connection);
        QVERIFY_OK(Sql::exec(connection->database(),
                             QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON Ordine_in_corso "
                                            "BEGIN SELECT RAISE(ABORT, 'disk gone'); END")));
    }

    QCOMPARE(m_session->save(header, {}, copy), OrderSession::SaveResult::Refused);
    QVERIFY(OrderFixture::column(m_folder->ordiniPath(), QStringLiteral("ORDNETT"),
                                 QStringLiteral("NETT_RIFORDINE"))
                .isEmpty());
    QVERIFY(!kept()->alreadySaved);
    QCOMPARE(workingRows(), 2);
    QVERIFY(m_session->isOpen());
    QVERIFY(m_messages.lastText().contains(u"disk gone"));
}

QTEST_MAIN(TestUnfinishedOrder)
#include "tst_unfinishedorder.moc"
