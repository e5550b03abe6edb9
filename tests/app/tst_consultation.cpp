/*
 * Tests the consultation panel and the colour list built by ConsultationLists. init() writes a new
 * master-data database before each test: three articles, one size set, price lists for two
 * enterprises and two colours of ART1. It also resets the program state, the recorded messages and
 * the scripted lookup. Most tests use ScriptedLookup, which only records each request it gets, and
 * check the request's heading, size, browse mode and size line. One test drives a real
 * LookupWindow instead and checks that browsing changes neither the panel's boxes nor the program
 * state. The last test checks the English captions of the panel through the main window.
 */
#include "captiontable.h"
#include "consultationlists.h"
#include "consultationpanel.h"
#include "datafolder.h"
#include "fixedclock.h"
#include "flatbutton.h"
#include "globali.h"
#include "languageswitch.h"
#include "lookupwindow.h"
#include "mainwindow.h"
#include "masterfixture.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "sqltestutil.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The consultation panel: each button opens the lookup window on its list in browse mode, the
// colour list shows the article's price and sizes, and nothing is ever chosen.
class TestConsultation final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void colourLineShowsPriceAndSizes_data();
    void colourLineShowsPriceAndSizes();
    void emptyArticleIsRefused();
    void unreadablePriceIsToldAndShownAsZero();
    void buttonsOpenTheirListsToBrowse_data();
    void buttonsOpenTheirListsToBrowse();
    void browsingWritesNothingAnywhere();
    void englishSwitchesThePanel();

private:
    // Finds a control by object name; a name that is not there gives nullptr.
    FlatButton *button(QWidget *parent, const char *name) const
    {
        return parent->findChild<FlatButton *>(QString::fromLatin1(name));
    }
    QLineEdit *box(QWidget *parent, const char *name) const
    {
        return parent->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // A new temporary folder is made in each init(); replacing the pointer removes the previous
    // folder, so no test sees another test's database.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_anagrafica;
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedLookup m_lookup;
};

void TestConsultation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_anagrafica = m_dir->filePath(QStringLiteral("Anagrafica.mdb"));
    // ART1 has a price in 0006 and two colours. ART2 has a price only in another enterprise's 0006
    // and in D1's L2. ART9 uses the size set NOSET, which has no Taglie row.
    QVERIFY_OK(writeMasterData(
        m_anagrafica,
        {QStringLiteral("INSERT INTO Articoli VALUES ('D1', 'E24', 'ART1', 'Camicia', 'F', 'T3'),"
                        " ('D1', 'E24', 'ART2', 'Gonna', 'F', 'T3'),"
                        " ('D1', 'E24', 'ART9', 'Sciarpa', 'F', 'NOSET')"),
         QStringLiteral("INSERT INTO Taglie (DITTA, TIPOTAG, T1, T2, T3) VALUES"
                        " ('D1', 'T3', 'S', 'M', 'L')"),
         // ART1 has a price in 0006 only, and another one in another enterprise's 0006.
         QStringLiteral("INSERT INTO Listini VALUES ('D1', '0006', 'Base', 'E24', 'ART1', 12.5),"
                        " ('D2', '0006', 'Base', 'E24', 'ART2', 99),"
                        " ('D1', 'L2', 'Outlet', 'E24', 'ART2', 8)"),
         QStringLiteral("INSERT INTO VariantiTessuti VALUES ('D1', 'ART1', '001', 'E24'),"
                        " ('D1', 'ART1', '002', 'E24')"),
         QStringLiteral("INSERT INTO Colori VALUES ('D1', 'ART1', '001', 'Rosso'),"
                        " ('D1', 'ART1', '002', 'Blu')")}));
    m_state = Globali();
    // These state values match the D1 and E24 rows written above.
    m_state.enterprise = QStringLiteral("D1");
    m_state.agent = QStringLiteral("A1");
    m_state.season = QStringLiteral("E24");
    // Cleared in each init(), so messages and requests recorded by an earlier test are not
    // counted.
    m_messages = RecordingMessages();
    m_lookup = ScriptedLookup();
}

void TestConsultation::colourLineShowsPriceAndSizes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("priceList");
    QTest::addColumn<QString>("label");
    // The label is put together from the article, its price in the chosen list, and its sizes from
    // the article's size set, in this case T3 = S M L.
    QTest::newRow("price and sizes") << "IT"
                                     << "ART1"
                                     << "0006"
                                     << "Art. ART1   Prezzo € 12.5  Taglie:  S M L";
    QTest::newRow("English") << "IN"
                             << "ART1"
                             << "0006"
                             << "Prod. ART1   Price € 12.5  Sizes:  S M L";
    // Blanks around the codes are trimmed before lookup; the request's article is compared trimmed
    // and upper-cased.
    QTest::newRow("blanks around the codes") << "IT"
                                             << "  ART1 "
                                             << " 0006 "
                                             << "Art. ART1   Prezzo € 12.5  Taglie:  S M L";
    // Another enterprise's price for the article does not count.
    QTest::newRow("no price in the list") << "IT"
                                          << "ART2"
                                          << "0006"
                                          << "Art. ART2   Prezzo € 0  Taglie:  S M L";
    // With no size row, the label ends in a fixed text after a single space instead of a list of
    // sizes.
    QTest::newRow("no size set") << "IT"
                                 << "ART9"
                                 << "0006"
                                 << "Art. ART9   Prezzo € 0 Nessuna taglia";
    // ART9 has no price row in L2 either, so the English label also shows 0.
    QTest::newRow("no size set, English") << "IN"
                                          << "ART9"
                                          << "L2"
                                          << "Prod. ART9   Price € 0 No size";
}

void TestConsultation::colourLineShowsPriceAndSizes()
{
    QFETCH(QString, language);
    QFETCH(QString, article);
    QFETCH(QString, priceList);
    QFETCH(QString, label);
    m_state.language = language;
    const auto colours = ConsultationLists(m_anagrafica, m_state).colours(article, priceList);
    QVERIFY(colours);
    QCOMPARE(colours->request.sizeLabel, label);
    QCOMPARE(colours->request.article, article.trimmed().toUpper());
    // A price that is not found is not an error; only a database that cannot be read sets
    // priceError.
    QVERIFY(!colours->priceError);
}

void TestConsultation::emptyArticleIsRefused()
{
    ConsultationPanel panel(m_anagrafica, m_state, m_messages, m_lookup);
    panel.show();
    // The panel must be the active window, or the check on the focus widget below would not hold.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    box(&panel, "txtConsulta_ArtxCol")->setText(QStringLiteral("   "));
    QTest::mouseClick(button(&panel, "fltConsulta_Col"), Qt::LeftButton);
    // Blanks only count as no article: the panel shows one message, sends no request to the
    // lookup, and gives the focus back to the article box.
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Inserire un articolo o modificare selezione.")});
    QVERIFY(m_lookup.requests().isEmpty());
    QCOMPARE(QApplication::focusWidget(), box(&panel, "txtConsulta_ArtxCol"));

    // In English, the colour list for an empty article is refused, and the panel's message comes
    // in English too.
    m_state.language = QStringLiteral("IN");
    m_messages.setLanguage(m_state.language);
    QVERIFY(!ConsultationLists(m_anagrafica, m_state).colours(QString(), QStringLiteral("0006")));
    QTest::mouseClick(button(&panel, "fltConsulta_Col"), Qt::LeftButton);
    QCOMPARE(m_messages.lastText(), QStringLiteral("Insert product or modify the selection."));
}

void TestConsultation::unreadablePriceIsToldAndShownAsZero()
{
    QFile damaged(m_anagrafica);
    // 4096 bytes of 'x' replace the database, so it can no longer be read as a database.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    ConsultationPanel panel(m_anagrafica, m_state, m_messages, m_lookup);
    box(&panel, "txtConsulta_ArtxCol")->setText(QStringLiteral("ART1"));
    button(&panel, "fltConsulta_Col")->click();

    // Exactly one message tells of the failed price read; the lookup still opens, with the price
    // shown as 0.
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Errore connessione database Anagrafica (Operazione: "
                                        "lettura dati prezzo articolo)")});
    QCOMPARE(m_lookup.requests().size(), 1);
    QVERIFY(
        m_lookup.requests().first().sizeLabel.startsWith(QStringLiteral("Art. ART1   Prezzo € 0")));
}

void TestConsultation::buttonsOpenTheirListsToBrowse_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("headingEnglish");
    QTest::newRow("articles") << "fltConsulta_Art"
                              << "   Articoli"
                              << "Product";
    QTest::newRow("customers") << "fltConsulta_Cli"
                               << "   Clienti"
                               << "Customer";
    QTest::newRow("price lists") << "fltConsulta_Lis"
                                 << "   Listino"
                                 << "Price List";
    QTest::newRow("colours") << "fltConsulta_Col"
                             << "   Colori"
                             << "Color";
}

void TestConsultation::buttonsOpenTheirListsToBrowse()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, heading);
    QFETCH(QString, headingEnglish);
    ConsultationPanel panel(m_anagrafica, m_state, m_messages, m_lookup);
    // The price list box starts at 0006 without being set.
    QCOMPARE(box(&panel, "txtConsulta_ListinoxColore")->text(), QStringLiteral("0006"));
    box(&panel, "txtConsulta_ArtxCol")->setText(QStringLiteral("ART1"));
    button(&panel, qPrintable(buttonName))->click();

    QCOMPARE(m_lookup.requests().size(), 1);
    const LookupRequest &asked = m_lookup.requests().first();
    QCOMPARE(asked.heading, heading);
    QCOMPARE(asked.headingEnglish, headingEnglish);
    // Every list is asked for at the same size in twips, in browse mode and with no accept action.
    QCOMPARE(asked.sizeTwips, QSize(9025, 6000));
    QVERIFY(asked.browseOnly);
    QVERIFY(!asked.accept);
    // Only the colour list carries a size line.
    QCOMPARE(asked.sizeLabel.isEmpty(), buttonName != u"fltConsulta_Col");
    QVERIFY(m_messages.shown().isEmpty());
}

void TestConsultation::browsingWritesNothingAnywhere()
{
    // Values the test checks afterwards, to see that browsing leaves them as they were.
    m_state.customer = QStringLiteral("C100");
    m_state.chosenValue = QStringLiteral("earlier");
    LookupWindow lookup(m_anagrafica, m_state, m_messages);
    ConsultationPanel panel(m_anagrafica, m_state, m_messages, lookup);
    panel.show();
    auto *article = box(&panel, "txtConsulta_ArtxCol");
    auto *priceList = box(&panel, "txtConsulta_ListinoxColore");
    article->setText(QStringLiteral("ART1"));

    QStringList listed;
    QString sizeLine;
    bool stillOpen = false;
    // Queued before the click and run once the lookup is showing. The checks after the click rely
    // on the click returning only after the lookup has closed. Inside, the test reads the rows and
    // the size line, then tries Down and Return and a double-click on the second row. None of
    // these may choose anything or close the window. Escape then closes it.
    QTimer::singleShot(0, &lookup, [&] {
        if (!QTest::qWaitForWindowActive(&lookup))
            return;
        auto *grid = lookup.findChild<QTableView *>(QStringLiteral("flxGridZoom"));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            listed << grid->model()->index(row, 0).data().toString();
        sizeLine = lookup.findChild<QLabel *>(QStringLiteral("lblTaglie"))->text();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        // Row 1 is the second colour, 002.
        const QPoint cell = grid->visualRect(grid->model()->index(1, 0)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        stillOpen = lookup.isVisible();
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    button(&panel, "fltConsulta_Col")->click();

    // Only ART1's two colours are listed, in code order.
    QCOMPARE(listed, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    QCOMPARE(sizeLine, QStringLiteral("Art. ART1   Prezzo € 12.5  Taglie:  S M L"));
    QVERIFY(stillOpen);
    QVERIFY(!lookup.isVisible());
    // Nothing was chosen, and neither the boxes nor the state's customer and last chosen value
    // changed.
    QVERIFY(!lookup.choice());
    QCOMPARE(article->text(), QStringLiteral("ART1"));
    QCOMPARE(priceList->text(), QStringLiteral("0006"));
    QCOMPARE(m_state.customer, QStringLiteral("C100"));
    QCOMPARE(m_state.chosenValue, QStringLiteral("earlier"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestConsultation::englishSwitchesThePanel()
{
    QTemporaryDir dir;
    DataFolder folder(dir.path());
    QVERIFY_OK(folder.prepare());
    FixedClock clock{QDateTime(QDate(2027, 3, 15), QTime(10, 0))};
    MainWindow window(folder, m_state, m_messages, m_lookup, clock);
    LanguageSwitch languages;
    // The main window's windows are registered before ImpostaLingua, so the panel's captions are
    // changed when the language is applied.
    window.registerWindows(languages);
    languages.ImpostaLingua(QStringLiteral("frmMenu"));

    QWidget *panel = window.panel(QStringLiteral("frmConsulta"));
    QVERIFY(panel);
    // Every tagged control of the panel shows its entry of the caption table...
    QList<QWidget *> tagged = panel->findChildren<QWidget *>();
    tagged.prepend(panel);
    QStringList tags;
    for (QWidget *widget : std::as_const(tagged)) {
        // The tag holds a caption number as text; toInt() gives the entry of the English caption
        // table expected on that control.
        const QString tag = widget->property(tagProperty).toString();
        if (tag.isEmpty())
            continue;
        tags << tag;
        const QString expected = CaptionTable::english().text(tag.toInt());
        QString shown;
        // The caption is read from a group box title, a flat button's text or a label's text. For
        // any other kind of control, shown stays empty.
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            shown = frame->title();
        else if (auto *flat = qobject_cast<FlatButton *>(widget))
            shown = flat->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        QCOMPARE(shown, expected);
    }
    // ...all twelve of them, once each; the boxes carry none and keep what they hold.
    tags.sort();
    QCOMPARE(tags, (QStringList{"400", "401", "402", "403", "404", "405", "406", "407", "408",
                                "409", "410", "411", "412"}));
    // The boxes keep their contents across the language switch: the price list box still holds
    // 0006.
    QCOMPARE(box(panel, "txtConsulta_ListinoxColore")->text(), QStringLiteral("0006"));

    // flbConsulta on the main window shows the consultation panel, and the panel's
    // fltConsulta_Esci brings back the menu panel.
    QTest::mouseClick(button(&window, "flbConsulta"), Qt::LeftButton);
    QCOMPARE(window.visiblePanel(), QStringLiteral("frmConsulta"));
    QTest::mouseClick(button(panel, "fltConsulta_Esci"), Qt::LeftButton);
    QCOMPARE(window.visiblePanel(), QStringLiteral("frmMostraMenu"));
}

QTEST_MAIN(TestConsultation)
#include "tst_consultation.moc"
