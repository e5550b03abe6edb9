/*
 * Drives TransferWindow through its widgets, found by object name, with a fixed clock, a fresh
 * exchange folder and a RecordingMessages that stores each box instead of showing it. init builds
 * a new folder, DataFolder, Globali and window for every test, and cleanup drops the window
 * afterwards. flbAggiorna_Click opens the update face and flbBackup_Click the backup face. Runs
 * started from the update face end asynchronously with the transmissionFinished signal, which the
 * tests wait on through QSignalSpy.
 */
#include "captiontable.h"
#include "datafolder.h"
#include "exchangefixture.h"
#include "flatbutton.h"
#include "globali.h"
#include "mnemonics.h"
#include "recordingmessages.h"
#include "transferwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The transfer window over the transmission: its two faces, a transmission started with
// Trasmetti against a real server, and what Esci does while one runs.
class TestTransferWindow final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void facesShowTheirCaptions_data();
    void facesShowTheirCaptions();
    void trasmettiSendsAndShowsEveryStep();
    void esciWaitsForTheRunningTransmission();
    void failureMessagesGoThroughMessages();
    void windowAnswersWhileARequestHangs();
    void backupFaceAsksForTheFolderOnceThenBacksUpAndRestores();

private:
    // Looks a widget up by object name under the window; a missing name stops the whole test
    // binary with qFatal, because every caller uses the pointer straight away.
    template <typename T> T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QStringList listLines() const;

    FixedClock m_clock{QDateTime(QDate(2026, 12, 7), QTime(16, 55, 10))};
    std::unique_ptr<ExchangeFolder> m_folder;
    std::unique_ptr<DataFolder> m_data;
    Globali m_state;
    RecordingMessages m_messages;
    std::unique_ptr<TransferWindow> m_window;
};

void TestTransferWindow::init()
{
    m_folder = std::make_unique<ExchangeFolder>();
    QVERIFY(m_folder->isValid());
    m_data = std::make_unique<DataFolder>(m_folder->path());
    // Globali is reset and given the fixture's enterprise and agent, so a language or agent set by
    // one test does not carry over into the next.
    m_state = Globali();
    m_state.enterprise = ExchangeFolder::enterprise;
    m_state.agent = ExchangeFolder::agent;
    m_messages.clear();
    m_window = std::make_unique<TransferWindow>(*m_data, m_state, m_messages, m_clock);
}

void TestTransferWindow::cleanup()
{
    m_window.reset();
}

QStringList TestTransferWindow::listLines() const
{
    // Collects the texts of List1, the update face's step list, from top to bottom.
    QStringList lines;
    auto *list = child<QListWidget>("List1");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void TestTransferWindow::facesShowTheirCaptions_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("captions"); // name=text of the face's buttons

    QTest::newRow("update, Italian")
        << false << false << " - Aggiorna"
        << QStringList{QStringLiteral("cmdTrasmetti=Trasmetti"), QStringLiteral("cmdEsci=Esci")};
    QTest::newRow("update, English")
        << true << false << " - Update"
        << QStringList{QStringLiteral("cmdTrasmetti=Send"), QStringLiteral("cmdEsci=Esc")};
    QTest::newRow("backup, Italian") << false << true << " - Backup"
                                     << QStringList{QStringLiteral("cmdEsporta=Crea Backup"),
                                                    QStringLiteral("cmdImporta=Importa dati"),
                                                    QStringLiteral("cmdEsciBackup=Esci")};
    QTest::newRow("backup, English") << true << true << " - Backup"
                                     << QStringList{QStringLiteral("cmdEsporta=Make Backup"),
                                                    QStringLiteral("cmdImporta=Import Data"),
                                                    QStringLiteral("cmdEsciBackup=Esc")};
}

void TestTransferWindow::facesShowTheirCaptions()
{
    QFETCH(bool, english);
    QFETCH(bool, backup);
    QFETCH(QStringList, captions);
    m_state.language = english ? QStringLiteral("IN") : QStringLiteral("IT");
    if (english)
        CaptionTable::english().apply(m_window.get());
    // Both lists are filled beforehand, so the count check below shows that opening a face empties
    // its own list.
    child<QListWidget>("List1")->addItem(QStringLiteral("left from before"));
    child<QListWidget>("List2")->addItem(QStringLiteral("left from before"));

    if (backup)
        m_window->flbBackup_Click();
    else
        m_window->flbAggiorna_Click();
    QVERIFY(m_window->isVisible());
    // QTEST reads the expected heading from the row's "heading" column, which the test never
    // fetches itself.
    QTEST(child<QLabel>("lblTitolo")->text(), "heading");
    QCOMPARE(child<QGroupBox>("frmTrasmetti")->isVisible(), !backup);
    QCOMPARE(child<QGroupBox>("frmBackup")->isVisible(), backup);
    QCOMPARE(child<QListWidget>(backup ? "List2" : "List1")->count(), 0);
    if (!backup) {
        QVERIFY(!child<QProgressBar>("imgprogress")->isVisible());
        QVERIFY(!child<QLabel>("lblPerc")->isVisible());
        QVERIFY(!child<QLabel>("lblSize")->isVisible());
    }
    for (const QString &caption : captions) {
        // Each caption is "objectName=text": the part before '=' names the button, and the part
        // after is its text once Mnemonics::plain has taken out the '&' marker.
        auto *button = child<FlatButton>(caption.section(u'=', 0, 0).toLatin1().constData());
        QCOMPARE(Mnemonics::plain(button->text()), caption.section(u'=', 1));
        QVERIFY(button->text().contains(u'&')); // a letter to press with Alt
        QVERIFY(button->isVisible());
    }
    // Enter starts the face's first command, as its text asks.
    QVERIFY(child<FlatButton>(backup ? "cmdEsporta" : "cmdTrasmetti")->hasFocus());
}

void TestTransferWindow::trasmettiSendsAndShowsEveryStep()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    m_folder->addOrder({QStringLiteral("000001")});
    m_window->flbAggiorna_Click();
    // An agent chosen in the settings panel but not saved does not transmit.
    m_state.agent = QStringLiteral("999");

    QSignalSpy finished(m_window.get(), &TransferWindow::transmissionFinished);
    QTest::mouseClick(child<FlatButton>("cmdTrasmetti"), Qt::LeftButton);
    // wait spins the event loop for up to 30 s until the window emits transmissionFinished.
    QVERIFY(finished.wait(30000));
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Completed);
    const QStringList lines = listLines();
    QVERIFY2(lines.size() > 10, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.first(), QStringLiteral("Preparazione Ordini provvisori."));
    QCOMPARE(lines.last(), QStringLiteral("AGGIORNAMENTO COMPLETATO!"));
    // The last step is made the current row, so the list shows where the run ended.
    QCOMPARE(child<QListWidget>("List1")->currentRow(), lines.size() - 1);
    QVERIFY(child<QProgressBar>("imgprogress")->isVisible());
    // 283 is the value the bar shows at 100%, the same full width that RefreshSize returns for a
    // finished transfer.
    QCOMPARE(child<QProgressBar>("imgprogress")->value(), 283);
    QCOMPARE(child<QLabel>("lblPerc")->text(), QStringLiteral("100%"));
    QVERIFY(child<FlatButton>("cmdTrasmetti")->isEnabled());
    QVERIFY(child<FlatButton>("cmdEsci")->isEnabled());
    QVERIFY(child<FlatButton>("cmdEsci")->hasFocus()); // Enter leaves
    // The name is agent 012, month 12, day 07 and 16:55 from the fixed clock, so the agent changed
    // to 999 after the face opened did not reach the run.
    QCOMPARE(remoteArchives(server), QStringList{QStringLiteral("01212071655.cab")});
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QVERIFY(m_messages.shown().isEmpty());

    // Leaving and coming back shows a clean face.
    QSignalSpy closed(m_window.get(), &TransferWindow::closed);
    // Esci hides the window and emits closed once, and reopening the face must give an empty list
    // and a hidden bar again.
    QTest::mouseClick(child<FlatButton>("cmdEsci"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(closed.size(), 1);
    m_window->flbAggiorna_Click();
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QVERIFY(!child<QProgressBar>("imgprogress")->isVisible());
}

void TestTransferWindow::esciWaitsForTheRunningTransmission()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    m_folder->pointAt(server);
    m_folder->addOrder({QStringLiteral("000001")});
    m_window->flbAggiorna_Click();
    QSignalSpy closed(m_window.get(), &TransferWindow::closed);

    // While the transmission runs, closing, Esci and a second Trasmetti all wait for it to
    // end, under the busy pointer.
    QSignalSpy finished(m_window.get(), &TransferWindow::transmissionFinished);
    // The slot is called directly rather than through a click, so the run is already under way
    // when transmitting() is checked.
    m_window->cmdTrasmetti_Click();
    QVERIFY(m_window->transmitting());
    QVERIFY(!child<FlatButton>("cmdEsci")->isEnabled());
    QVERIFY(!child<FlatButton>("cmdTrasmetti")->isEnabled());
    QCOMPARE(m_window->cursor().shape(), Qt::BusyCursor);
    // These three calls come while the run is going. The single transmissionFinished and the zero
    // closed signals afterwards show that none of them started a second run or hid the window.
    m_window->close();
    m_window->cmdEsci_Click();
    m_window->cmdTrasmetti_Click();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    // Once the run has ended, the busy pointer is taken off.
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Completed);
    QVERIFY(m_window->isVisible());
    QCOMPARE(closed.size(), 0);
    QCOMPARE(remoteArchives(server), QStringList{QStringLiteral("01212071655.cab")});

    // Once it has ended, the title-bar close leaves like Esci.
    m_window->close();
    // With no run going, the title-bar close hides the window and emits closed exactly once.
    QVERIFY(!m_window->isVisible());
    QCOMPARE(closed.size(), 1);
}

void TestTransferWindow::failureMessagesGoThroughMessages()
{
    // An ini with an empty [server] section names no host. The run therefore fails without
    // connecting, and its one box is in English because the language is IN.
    m_folder->writeIni(QStringLiteral("[server]\n"));
    m_state.language = QStringLiteral("IN");
    m_window->flbAggiorna_Click();
    QSignalSpy finished(m_window.get(), &TransferWindow::transmissionFinished);
    QTest::mouseClick(child<FlatButton>("cmdTrasmetti"), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Failed);
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY2(m_messages.lastText().startsWith(u"No update server configured"),
             qPrintable(m_messages.lastText()));
    // After a failure, focus goes back to Trasmetti, whereas a completed run leaves it on Esci.
    QVERIFY(child<FlatButton>("cmdTrasmetti")->hasFocus()); // Enter tries again
}

// The compression request goes to a server that takes the connection and never answers:
// the request waits its whole time-out, and the window goes on answering meanwhile.
void TestTransferWindow::windowAnswersWhileARequestHangs()
{
    FtpTestServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // This socket listens but never accepts. The system still completes incoming connections into
    // its backlog of 4, so the client connects and then waits for a reply that never comes.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(silent >= 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed port lets the system choose a free one, and getsockname reads it back for
    // http_port.
    QCOMPARE(::bind(silent, reinterpret_cast<sockaddr *>(&address), length), 0);
    QCOMPARE(::listen(silent, 4), 0);
    QCOMPARE(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length), 0);
    m_folder->pointAt(server, QStringLiteral("http_port=%1\n").arg(ntohs(address.sin_port)));
    m_folder->setUpdateType(QStringLiteral("A"));
    m_folder->setMasterDataOptions(ExchangeFolder::agent, false, true, false);
    // With a server wait of 1, the only countdown text expected in lblSize is "ancora 1 s".
    m_window->transmission().setServerWait(1);
    m_window->flbAggiorna_Click();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    QStringList waits; // what the window said while it waited for the server
    // Every 10 ms tick records the gap since the last tick; a gap near the request's time-out
    // would mean the request ran on the window's thread. Each distinct "Attesa" text of lblSize is
    // also kept, in the order it appeared.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        const QString wait = child<QLabel>("lblSize")->text();
        if (wait.startsWith(u"Attesa") && !waits.contains(wait))
            waits << wait;
    });
    QSignalSpy finished(m_window.get(), &TransferWindow::transmissionFinished);
    // The lambda makes the timer const yet already started.
    const QElapsedTimer run = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    QTest::mouseClick(child<FlatButton>("cmdTrasmetti"), Qt::LeftButton);
    // sinceTick starts only after the click, so the first gap measured belongs to the run and not
    // to the setup.
    sinceTick.start();
    ticks.start(10);
    QVERIFY(finished.wait(60000));
    ticks.stop();
    // More than 10 s shows that the request really waited for its time-out instead of failing at
    // once.
    QVERIFY2(run.elapsed() > 10000, "the request should have waited for its time-out");
    // A step on the window's thread would stop it for seconds; the margin over 100 ms is for
    // a machine busy with other work.
    QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Failed);
    QCOMPARE(waits, QStringList{QStringLiteral("Attesa di 012.cab sul server: ancora 1 s")});
    QVERIFY2(listLines().contains(QStringLiteral("Inizio compressione dati sul server.")),
             qPrintable(listLines().join(u'\n')));
}

void TestTransferWindow::backupFaceAsksForTheFolderOnceThenBacksUpAndRestores()
{
    QTemporaryDir stick;
    int asked = 0;
    // The first choice is cancelled: nothing is stored and the list says so.
    m_window->setFolderChooser([&](const QString &) {
        ++asked;
        // The chooser's argument is ignored. It returns an empty path on its first call, which the
        // window takes as a cancelled choice, and the temporary folder on later calls.
        return asked == 1 ? QString() : stick.path();
    });
    m_window->flbBackup_Click();
    // Gives the last text of List2, the backup face's list, or an empty string when the list is
    // empty.
    const auto lastLine = [this] {
        auto *list = child<QListWidget>("List2");
        return list->count() ? list->item(list->count() - 1)->text() : QString();
    };
    QTest::mouseClick(child<FlatButton>("cmdEsporta"), Qt::LeftButton);
    QCOMPARE(lastLine(),
             QStringLiteral("Nessuna cartella di backup scelta: operazione annullata!"));
    QVERIFY(m_messages.shown().isEmpty());

    QTest::mouseClick(child<FlatButton>("cmdEsporta"), Qt::LeftButton);
    QCOMPARE(lastLine(), QStringLiteral("Copia di backup creata con successo!"));
    QVERIFY(QFile::exists(QDir(stick.path()).filePath(QStringLiteral("Ordini.cab"))));
    // The restore uses the folder already stored, so the chooser is not called again and asked
    // stays at 2.
    QTest::mouseClick(child<FlatButton>("cmdImporta"), Qt::LeftButton);
    QCOMPARE(lastLine(), QStringLiteral("Operazione completata."));
    QVERIFY(child<QListWidget>("List2")
                ->findItems(QStringLiteral("Ripristino archivio..."), Qt::MatchExactly)
                .size() == 1);
    // The folder chosen is remembered in the settings.
    QCOMPARE(asked, 2);
    // The first box stored is the one the first successful backup showed, asking for the medium of
    // the chosen folder.
    QCOMPARE(m_messages.shown().first().text,
             u"Inserire il supporto della cartella di backup " + stick.path() +
                 u" e premere OK (nella cartella verrà sostituito solo il file Ordini.cab)");
    QCOMPARE(m_messages.shown().first().title, QStringLiteral("Attenzione"));
    // The restore's "premere OK" question offers OK and Cancel.
    const auto restoreQuestion = m_messages.shown().at(2);
    QCOMPARE(restoreQuestion.kind, Messages::Kind::Confirm);
    QVERIFY(restoreQuestion.text.contains(u"premere OK"));

    // The stick is pulled out: the window asks for it, never for another folder, and a
    // Cancel stops the backup with the folder still stored.
    const QString stored = stick.path();
    // The folder is removed so it is absent at the next backup. The two queued answers go to the
    // first two boxes that ask, Ok and then No.
    QVERIFY(stick.remove());
    m_messages.clear();
    m_messages.answerNext(Messages::Answer::Ok);
    m_messages.answerNext(Messages::Answer::No);
    QTest::mouseClick(child<FlatButton>("cmdEsporta"), Qt::LeftButton);
    QCOMPARE(asked, 2);
    const auto shown = m_messages.shown();
    QCOMPARE(shown.size(), 3); // the first box, then the question twice
    for (const auto &question : {shown.at(1), shown.at(2)}) {
        QCOMPARE(question.kind, Messages::Kind::Confirm);
        QVERIFY2(question.text.startsWith(u"Inserire dischetto o premere Cancel per uscire !! "),
                 qPrintable(question.text));
    }
    // The No answer ends the backup with an "Operazione interrotta" line.
    QVERIFY(lastLine().startsWith(u"Operazione interrotta: "));
    // The read gives a nested result, so both levels are checked before the stored backupFolder is
    // compared with the removed path.
    const auto settings = SettingsStore::read(m_folder->ordiniPath(), QString());
    QVERIFY(settings && *settings);
    QCOMPARE((*settings)->backupFolder, stored);
}

QTEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
