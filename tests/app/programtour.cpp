/*
 * Drives the whole program as a user would and calls a callback at every stop, so tests can
 * inspect each window while it shows. tourTheProgram works through the main window's navigation,
 * the archive's faces and statistics, a stored order and its print face, the transfer window, the
 * lookup lists and the first-run window, in that order. Each step needs the one before it: the
 * archive list comes before opening a stored order, and the order faces come before leaving it. A
 * step that does not reach the expected panel aborts with the messages recorded so far. DemoFolder
 * builds the demo data the tour runs on, and controlsOf and pathOf name each control of a window
 * in a form that is the same from run to run.
 */
#include "programtour.h"

#include "archivewindow.h"
#include "consultationlists.h"
#include "demodatagenerator.h"
#include "orderentry.h"
#include "printpanel.h"
#include "programwindows.h"
#include "recordingmessages.h"
#include "settingsstore.h"
#include "sqltestutil.h"
#include "statisticsface.h"
#include "transferwindow.h"
#include "transmissionsdialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

void tourTheProgram(ProgramWindows &windows, const RecordingMessages &messages,
                    const TourStop &stopAt)
{
    MainWindow &main = windows.main();
    auto *archive = main.findChild<ArchiveWindow *>();
    auto *transfer = main.findChild<TransferWindow *>();
    // The order buttons are found only in the orders face's navigation bar, not anywhere in the
    // main window.
    const auto orderButton = [&main](const QString &name) {
        return main.orders()->navigationBar()->findChild<QAbstractButton *>(name);
    };

    main.show();
    stopAt(u"navigation"_s, &main);
    // After each stop the menu panel is shown again, so every navigation button is clicked from
    // the same starting panel.
    for (const QString &button : {u"flbSettaggi"_s, u"flbConsulta"_s, u"flbNuovo"_s}) {
        main.findChild<QAbstractButton *>(button)->click();
        stopAt(button, &main);
        main.showPanel(u"frmMostraMenu"_s);
    }

    // The archive list is shown first; the transmissions dialog is then opened from it and closed
    // before the duplication face.
    archive->flbMostra_Click();
    stopAt(u"archive list"_s, archive);
    archive->findChild<QAbstractButton *>(u"cmdTrasmissioni"_s)->click();
    auto *transmissions = archive->findChild<TransmissionsDialog *>();
    stopAt(u"transmissions"_s, transmissions);
    transmissions->close();
    archive->cmdDuplicaOrdine_Click();
    stopAt(u"archive duplication"_s, archive);
    archive->cmdEsciDuplicaOrdine_Click();
    archive->flbStatistiche_Click();
    stopAt(u"archive statistics"_s, archive);
    // Every state of order counts, so the ranking has rows to show and to print.
    for (const QString &state : {u"Check7"_s, u"Check8"_s, u"Check9"_s})
        archive->findChild<QAbstractButton *>(state)->setChecked(true);
    archive->findChild<QAbstractButton *>(u"cmdStat_Cli"_s)->click();
    auto *statistics = archive->findChild<StatisticsFace *>();
    // Waits up to 10 seconds for the statistics to finish computing; without the wait the stop
    // would see an unfinished ranking. On a timeout the whole tour aborts.
    if (!QTest::qWaitFor([statistics] { return !statistics->computing(); }, 10000))
        qFatal("the statistics did not end");
    stopAt(u"statistics by customer"_s, archive);
    archive->findChild<QAbstractButton *>(u"cmdStat_Stampa"_s)->click();
    stopAt(u"statistics report"_s, archive);
    archive->findChild<QAbstractButton *>(u"FlatButton1"_s)->click();
    // The archive list is shown again before cmdDettagli, so the details open on the listed stored
    // order.
    archive->flbMostra_Click();
    archive->cmdDettagli_Click();
    // Lets the panel switch run before visiblePanel() is checked. If the switch fails, the
    // recorded messages are put into the fatal text to show why.
    QCoreApplication::processEvents();
    if (main.visiblePanel() != u"frmOrdineTestata")
        qFatal("the details of a stored order did not open: %s",
               qPrintable(messages.texts().join(u' ')));
    stopAt(u"stored order"_s, &main);
    orderButton(u"cmdOrdine"_s)->click();
    stopAt(u"order lines"_s, &main);
    orderButton(u"cmdNote"_s)->click();
    stopAt(u"order summary"_s, &main);
    orderButton(u"cmdStampa"_s)->click();
    stopAt(u"print"_s, &main);
    main.print()->findChild<QAbstractButton *>(u"FlatButton2"_s)->click();
    // The order lines are shown before cmdModificaOrdine is clicked, so the change starts from the
    // lines face.
    orderButton(u"cmdOrdine"_s)->click();
    orderButton(u"cmdModificaOrdine"_s)->click();
    stopAt(u"order lines being changed"_s, &main);
    // Leaving an order that was not changed must bring back the menu panel; any message shown
    // instead ends up in the fatal text.
    orderButton(u"cmdEsci"_s)->click();
    if (main.visiblePanel() != u"frmMostraMenu")
        qFatal("the unchanged order did not close: %s", qPrintable(messages.texts().join(u' ')));

    transfer->flbAggiorna_Click();
    stopAt(u"transmission"_s, transfer);
    transfer->flbBackup_Click();
    stopAt(u"backup"_s, transfer);
    // The transfer window is hidden before the lookups start, so only one window is showing at
    // each lookup stop.
    transfer->hide();

    LookupWindow &lookup = windows.lookup();
    for (const LookupRequest &request :
         {ConsultationLists::customers(), ConsultationLists::articles()}) {
        // A lookup that cannot open its list aborts the tour. reject() closes each list without
        // choosing anything.
        if (!lookup.start(request))
            qFatal("the lookup could not open %s", qPrintable(request.heading));
        stopAt(u"lookup " + request.headingEnglish, &lookup);
        lookup.reject();
    }
    LookupRequest repeat = ConsultationLists::articles();
    // This repeatColours callback always answers true; the articles list opened with it gives the
    // colour-repeat stop.
    repeat.repeatColours = [](const QList<RepeatColour> &, bool) {
        return true;
    };
    lookup.start(repeat);
    stopAt(u"colour repeat"_s, &lookup);
    lookup.reject();

    // The first-run window comes last; both it and the main window are hidden at the end.
    windows.install().show();
    stopAt(u"first run"_s, &windows.install());
    windows.install().hide();
    main.hide();
}

void DemoFolder::prepare()
{
    // The data folder is prepared in the temporary folder, and then demo data for 40 customers is
    // generated in it. QVERIFY_OK returns from the function on failure, so the test is marked
    // failed and the later steps are skipped.
    m_folder = std::make_unique<DataFolder>(m_dir.path());
    QVERIFY_OK(m_folder->prepare());
    DemoDataOptions options;
    options.dataDir = m_dir.path();
    options.customers = 40;
    QVERIFY_OK(DemoDataGenerator(options).run());
}

void DemoFolder::setLanguage(const QString &language)
{
    // Two checks: the read must succeed, and it must have found stored settings. The settings are
    // then saved again with only the language changed.
    auto settings = SettingsStore::read(m_folder->ordiniPath(), QStringLiteral("IT"));
    QVERIFY_OK(settings);
    QVERIFY(*settings);
    Settings changed = **settings;
    changed.language = language;
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), changed));
}

QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    // Drops controls that belong to another top-level window parented to this one, such as a child
    // dialog.
    controls.removeIf([window](const QWidget *control) { return control->window() != window; });
    controls.prepend(window);
    return controls;
}

QString pathOf(const QWidget *widget, const QWidget *window)
{
    QStringList steps;
    // Walks up from the control and stops before the window itself. A control with no name but
    // with a parent is named by its class and its index among its parent's children.
    for (const QObject *step = widget; step && step != window; step = step->parent()) {
        QString name = step->objectName();
        if (name.isEmpty() && step->parent())
            name = QString::fromLatin1(step->metaObject()->className()) + u'#' +
                   QString::number(step->parent()->children().indexOf(step));
        steps.prepend(name);
    }
    // For example, a widget "ok" inside a group "box" in the window "main" gives "main/box/ok".
    // The window itself gives "main/".
    return window->objectName() + u'/' + steps.join(u'/');
}
