#include "captiontable.h"
#include "datafolder.h"
#include "exchangefixture.h"
#include "flatbutton.h"
#include "globali.h"
#include "recordingmessages.h"
#include "transferwindow.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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
    void backupFaceAsksForTheFolderOnceThenBacksUpAndRestores();

private:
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
    child<QListWidget>("List1")->addItem(QStringLiteral("left from before"));
    child<QListWidget>("List2")->addItem(QStringLiteral("left from before"));

    if (backup)
        m_window->flbBackup_Click();
    else
        m_window->flbAggiorna_Click();
    QVERIFY(m_window->isVisible());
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
        auto *button = child<FlatButton>(caption.section(u'=', 0, 0).toLatin1().constData());
        QCOMPARE(button->text(), caption.section(u'=', 1));
        QVERIFY(button->isVisible());
    }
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

    QTest::mouseClick(child<FlatButton>("cmdTrasmetti"), Qt::LeftButton);
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Completed);
    const QStringList lines = listLines();
    QVERIFY2(lines.size() > 10, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.first(), QStringLiteral("Preparazione Ordini provvisori."));
    QCOMPARE(lines.last(), QStringLiteral("AGGIORNAMENTO COMPLETATO!"));
    QCOMPARE(child<QListWidget>("List1")->currentRow(), lines.size() - 1);
    QVERIFY(child<QProgressBar>("imgprogress")->isVisible());
    QCOMPARE(child<QProgressBar>("imgprogress")->value(), 283);
    QCOMPARE(child<QLabel>("lblPerc")->text(), QStringLiteral("100%"));
    QVERIFY(child<FlatButton>("cmdTrasmetti")->isEnabled());
    QVERIFY(child<FlatButton>("cmdEsci")->isEnabled());
    QCOMPARE(remoteArchives(server), QStringList{QStringLiteral("01212071655.cab")});
    QCOMPARE(m_folder->state(QStringLiteral("000001")), QStringLiteral("0/0"));
    QVERIFY(m_messages.shown().isEmpty());

    // Leaving and coming back shows a clean face.
    QSignalSpy closed(m_window.get(), &TransferWindow::closed);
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

    // Fires at the first yield of the running transmission: closing, Esci and a second
    // Trasmetti all wait for it to end.
    bool tried = false;
    QTimer::singleShot(0, m_window.get(), [&] {
        tried = true;
        QVERIFY(!child<FlatButton>("cmdEsci")->isEnabled());
        QVERIFY(!child<FlatButton>("cmdTrasmetti")->isEnabled());
        m_window->close();
        m_window->cmdEsci_Click();
        m_window->cmdTrasmetti_Click();
    });
    m_window->cmdTrasmetti_Click();
    QVERIFY(tried);
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Completed);
    QVERIFY(m_window->isVisible());
    QCOMPARE(closed.size(), 0);
    QCOMPARE(remoteArchives(server), QStringList{QStringLiteral("01212071655.cab")});

    // Once it has ended, the title-bar close leaves like Esci.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(closed.size(), 1);
}

void TestTransferWindow::failureMessagesGoThroughMessages()
{
    m_folder->writeIni(QStringLiteral("[server]\n"));
    m_state.language = QStringLiteral("IN");
    m_window->flbAggiorna_Click();
    QTest::mouseClick(child<FlatButton>("cmdTrasmetti"), Qt::LeftButton);
    QCOMPARE(m_window->lastOutcome(), Transmission::Outcome::Failed);
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY2(m_messages.lastText().startsWith(u"No update server configured"),
             qPrintable(m_messages.lastText()));
}

void TestTransferWindow::backupFaceAsksForTheFolderOnceThenBacksUpAndRestores()
{
    QTemporaryDir stick;
    int asked = 0;
    // The first choice is cancelled: nothing is stored and the list says so.
    m_window->setFolderChooser([&](const QString &) {
        ++asked;
        return asked == 1 ? QString() : stick.path();
    });
    m_window->flbBackup_Click();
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
    QTest::mouseClick(child<FlatButton>("cmdImporta"), Qt::LeftButton);
    QCOMPARE(lastLine(), QStringLiteral("Operazione completata."));
    QVERIFY(child<QListWidget>("List2")
                ->findItems(QStringLiteral("Ripristino archivio..."), Qt::MatchExactly)
                .size() == 1);
    // The folder chosen is remembered in the settings.
    QCOMPARE(asked, 2);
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
    QVERIFY(lastLine().startsWith(u"Operazione interrotta: "));
    const auto settings = SettingsStore::read(m_folder->ordiniPath(), QString());
    QVERIFY(settings && *settings);
    QCOMPARE((*settings)->backupFolder, stored);
}

QTEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
