/*
 * Drives the whole main window against a temporary data folder in which order 42 holds 60 lines,
 * enough for three pages of confirmation. printOrder shows the archived order and clicks the print
 * button on the order bar; the tests then work the print frame through its named buttons. They
 * cover page navigation and zoom, closing the frame, the PDF file chooser and the print dialog
 * (both replaced by the test), and a missing letterhead. Messages go to a RecordingMessages, so
 * tests can count what was shown. The clock is fixed, so any date the window reads is the same on
 * every run.
 */
#include "fixedclock.h"
#include "globali.h"
#include "mainwindow.h"
#include "orderentry.h"
#include "printfixture.h"
#include "printpanel.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTest>
#include <memory>

// The print frame as the agent reaches it: an order shown from the archive, "Stampa" on the
// order bar, the preview, the PDF and print buttons, and closing the frame.
class TestPrintPanel final : public QObject {
    Q_OBJECT

private:
    // A button of the order bar or of the print frame (other windows have their own Esci).
    QAbstractButton *button(const char *name) const
    {
        // The order bar is searched first and the print frame second, so a name found in both
        // resolves to the order bar. qFatal ends the whole test program instead of handing back a
        // null pointer that callers would dereference.
        auto *found = m_window->orders()->navigationBar()->findChild<QAbstractButton *>(
            QString::fromLatin1(name));
        if (!found)
            found = m_window->print()->findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no button %s", name);
        return found;
    }

    // Shows the stored order 000042 and presses "Stampa".
    void printOrder(const std::function<void()> &beforePrinting = {})
    {
        // beforePrinting runs after the window is shown and before the click. This lets a test set
        // button states that the print must save and later give back.
        QVERIFY(m_window->orders()->showArchivedOrder(QStringLiteral("42")));
        m_window->show();
        if (beforePrinting)
            beforePrinting();
        QVERIFY(button("cmdStampa")->isEnabled());
        QTest::mouseClick(button("cmdStampa"), Qt::LeftButton);
        QCOMPARE(m_window->visiblePanel(), QStringLiteral("frmStampa"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataFolder> m_folder;
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedLookup m_lookup;
    // A fixed moment for the window's clock, used by every test.
    FixedClock m_clock{QDateTime(QDate(2024, 2, 14), QTime(10, 0))};
    std::unique_ptr<MainWindow> m_window;

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        PrintFixture::create(*m_dir);
        m_folder = std::make_unique<DataFolder>(m_dir->path());
        QList<PrintFixture::Line> lines;
        // 60 lines are enough to fill three pages, the count the preview test expects.
        for (int i = 0; i < 60; ++i)
            lines << PrintFixture::Line{"AB12", QStringLiteral("Giacca %1").arg(i), {1, 2}, 12};
        PrintFixture::storeOrder(*m_folder, QStringLiteral("42"), lines);
        // The state is rebuilt in every test, so nothing a test changes in it carries over to the
        // next one.
        m_state = Globali();
        m_state.enterprise = QStringLiteral("D1");
        m_state.agent = QStringLiteral("A01");
        m_state.season = QStringLiteral("E24");
        m_messages.clear();
        // The window is built last, from the folder, state, messages, lookup and clock above.
        // cleanup destroys it before the next init replaces the folder and the directory it was
        // built on.
        m_window = std::make_unique<MainWindow>(*m_folder, m_state, m_messages, m_lookup, m_clock);
        m_window->resize(1180, 760);
    }

    void cleanup()
    {
        // When LORVANE_SCREENSHOTS names a folder, each test leaves a PNG of the window named
        // after the test function. It is taken before the window is destroyed.
        if (const QString folder = qEnvironmentVariable("LORVANE_SCREENSHOTS"); !folder.isEmpty())
            m_window->grab().save(folder + u'/' +
                                  QString::fromLatin1(QTest::currentTestFunction()) + u".png");
        m_window.reset();
    }

    void previewShowsTheConfirmationAndClosingGivesTheButtonsBack()
    {
        // Details leaves a stored order's header in front; closing the print goes back there.
        const QString before = QStringLiteral("frmOrdineTestata");
        // Modifica is disabled before printing, so closing must restore each button's own earlier
        // state rather than enable them all.
        printOrder([this] { button("cmdModificaOrdine")->setEnabled(false); });
        PrintPanel *panel = m_window->print();
        QVERIFY(panel->confirmation());
        // The preview shows exactly the pages of the laid-out confirmation; 60 lines make three.
        QCOMPARE(panel->preview()->pageCount(), panel->confirmation()->layout.pageCount());
        QCOMPARE(panel->preview()->pageCount(), 3);
        QVERIFY(panel->preview()->isVisible());
        QVERIFY(m_messages.shown().isEmpty());
        for (const char *name :
             {"cmdEsci", "cmdModificaOrdine", "cmdTestata", "cmdOrdine", "cmdNote", "cmdStampa"})
            QVERIFY2(!button(name)->isEnabled(), name);

        // Pages are counted from 1, so the last of three pages is 3, both in the preview and in
        // the label.
        QTest::mouseClick(button("cmdUltimaPagina"), Qt::LeftButton);
        QCOMPARE(panel->preview()->currentPage(), 3);
        QCOMPARE(m_window->print()->findChild<QLabel *>(QStringLiteral("lblPagina"))->text(),
                 QStringLiteral("Pagina 3 di 3"));
        const qreal zoom = panel->preview()->zoomFactor();
        QTest::mouseClick(button("cmdZoomPiu"), Qt::LeftButton);
        QVERIFY(panel->preview()->zoomFactor() > zoom);

        // FlatButton2 closes the print frame, which brings back the panel that was in front before
        // printing.
        QTest::mouseClick(button("FlatButton2"), Qt::LeftButton);
        QCOMPARE(m_window->visiblePanel(), before);
        for (const char *name : {"cmdEsci", "cmdTestata", "cmdOrdine", "cmdStampa"})
            QVERIFY2(button(name)->isEnabled(), name);
        // Note (Details leaves it disabled) and Modifica (disabled before printing) stay so.
        QVERIFY(!button("cmdNote")->isEnabled());
        QVERIFY(!button("cmdModificaOrdine")->isEnabled());
    }

    void pdfButtonSavesWhatThePreviewShows()
    {
        printOrder();
        PrintPanel *panel = m_window->print();
        QString suggested;
        const QString target = m_dir->filePath(QStringLiteral("chosen.pdf"));
        // The chooser receives the suggested path and returns the file to write. Returning an
        // empty string stands for a cancelled dialog.
        panel->setPdfFileChooser([&](const QString &path) {
            suggested = path;
            return target;
        });
        QTest::mouseClick(button("cmdPdf"), Qt::LeftButton);
        QVERIFY(suggested.endsWith(QStringLiteral("/Conferma ordine 000042.pdf")));
        const QStringList pages = PrintFixture::pages(PrintFixture::pdfText(target));
        QCOMPARE(pages.size(), panel->preview()->pageCount());
        QVERIFY(pages.first().contains(QStringLiteral("Giacca 0")));

        // A cancelled dialog writes nothing.
        QVERIFY(QFile::remove(target));
        panel->setPdfFileChooser([](const QString &) { return QString(); });
        QTest::mouseClick(button("cmdPdf"), Qt::LeftButton);
        QVERIFY(!QFile::exists(target));
        QVERIFY(m_messages.shown().isEmpty());
    }

    void printButtonSendsThePagesToThePrinter()
    {
        printOrder();
        const QString target = m_dir->filePath(QStringLiteral("printed.pdf"));
        // The dialog is replaced by one that prints pages 2 to 3 into a PDF. The first page
        // written must still read "Page 2 of 3", so page numbers keep the count of the whole
        // document.
        m_window->print()->setPrintDialog([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        });
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        const QStringList pages = PrintFixture::pages(PrintFixture::pdfText(target));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.first().contains(QStringLiteral("Page 2 of 3")));
    }

    void missingLetterheadStopsThePrint()
    {
        // With the letterhead gone, exactly one message is shown. The notice label repeats its
        // text, and printing stays disabled.
        QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("ditta.rtf"))));
        printOrder();
        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.lastText().contains(QStringLiteral("ditta.rtf")));
        auto *notice = m_window->print()->findChild<QLabel *>(QStringLiteral("lblAvviso"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), m_messages.lastText());
        QVERIFY(!button("cmdPrint")->isEnabled());
    }
};

QTEST_MAIN(TestPrintPanel)
#include "tst_printpanel.moc"
