#include "archivewindow.h"
#include "captiontable.h"
#include "consultationlists.h"
#include "datafolder.h"
#include "demodatagenerator.h"
#include "fixedclock.h"
#include "globali.h"
#include "mnemonics.h"
#include "programwindows.h"
#include "recordingmessages.h"
#include "settingsstore.h"
#include "sqltestutil.h"
#include "theme.h"
#include "transferwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every text a user can read on a control: its caption, the hint of an empty box, its tool
// tip and, for a list, its column headings.
QStringList readableTexts(const QWidget *widget)
{
    QStringList texts;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        texts << label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        texts << button->text();
    else if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        texts << frame->title();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        texts << edit->placeholderText();
    else if (const auto *view = qobject_cast<const QTableView *>(widget);
             view && view->model() && !view->horizontalHeader()->isHidden()) {
        for (int column = 0; column < view->model()->columnCount(); ++column)
            texts << view->model()->headerData(column, Qt::Horizontal).toString();
    }
    texts << widget->toolTip();
    if (widget->isWindow())
        texts << widget->windowTitle();
    return texts;
}

// The text a tagged control shows, read the way the switch writes it.
QString taggedText(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return Mnemonics::plain(button->text());
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        return frame->title();
    return {};
}

// Where a control sits: its name, or its kind and place among its parent's children.
QString pathOf(const QWidget *widget, const QWidget *window)
{
    QStringList steps;
    for (const QObject *step = widget; step && step != window; step = step->parent()) {
        QString name = step->objectName();
        if (name.isEmpty() && step->parent())
            name = QString::fromLatin1(step->metaObject()->className()) + u'#' +
                   QString::number(step->parent()->children().indexOf(step));
        steps.prepend(name);
    }
    return window->objectName() + u'/' + steps.join(u'/');
}

bool hasWords(const QString &text)
{
    return std::ranges::count_if(text, [](QChar c) { return c.isLetter(); }) > 1;
}

// Texts that read the same in both languages: names, abbreviations, words English shares.
// "Click for Details" and "Install Lorvane" are the first-run window's own English texts.
const QSet<QString> sameInBothLanguages = {
    u"Lorvane"_s,          u"|Lorvane"_s,         u"PDF|"_s,       u"Prov|"_s,
    u"Italiano|"_s,        u"English|"_s,         u" - Backup|"_s, u"...|Click for Details"_s,
    u"Install Lorvane|"_s, u"|Install Lorvane"_s, u"Lorvane|"_s,
};
// Controls showing master data: the agent's name and the season's description.
const QSet<QString> dataControls = {u"lblDescAgente"_s, u"lblStagione"_s};

// What one window shows at one moment.
struct Stop {
    QString name;
    QHash<QString, QString> shown;  // path → the readable texts of a visible control, joined
    QSet<QString> showingTableText; // tagged controls showing their text from the table
};

// The tagged controls of one window: how many, and those not showing their table text.
struct TagCheck {
    int count = 0;
    QStringList wrong;
};

QString tagOf(const QWidget *widget)
{
    return widget->property(tagProperty).toString().trimmed();
}

bool showsTableText(const QWidget *widget)
{
    const QString tag = tagOf(widget);
    return !tag.isEmpty() && taggedText(widget) == CaptionTable::english().text(tag.toInt());
}

// The controls of a window itself, the window included; its own windows are left out.
QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    controls.removeIf([window](const QWidget *control) { return control->window() != window; });
    controls.prepend(window);
    return controls;
}

TagCheck checkTags(QWidget *window)
{
    TagCheck check;
    for (const QWidget *control : controlsOf(window)) {
        const QString tag = tagOf(control);
        if (tag.isEmpty())
            continue;
        ++check.count;
        if (!showsTableText(control))
            check.wrong << u"%1 (tag %2) shows \"%3\" instead of \"%4\""_s.arg(
                pathOf(control, window), tag, taggedText(control),
                CaptionTable::english().text(tag.toInt()));
    }
    return check;
}

// Reads every control the user can see in the window now; a panel not shown yet, or the
// heading of the other language, is read at the stop where it shows.
Stop read(const QString &name, QWidget *window)
{
    QCoreApplication::processEvents();
    Stop stop{name, {}, {}};
    for (const QWidget *control : controlsOf(window)) {
        if (!control->isVisible())
            continue;
        const QString path = pathOf(control, window);
        stop.shown.insert(path, readableTexts(control).join(u'|'));
        if (showsTableText(control))
            stop.showingTableText.insert(path);
    }
    return stop;
}

struct Walk {
    QHash<QString, TagCheck> tagsAtStart; // by window, right after the program started
    QList<Stop> stops;
};

} // namespace

// Walks every window and face of the program in Italian and in English, over the demo data.
// Right after an English start every tagged control of the five windows shows its text from
// the caption table; then, at every stop of the walk, no control the user sees shows the
// same words in both languages, unless it shows its table text, master data, or words both
// languages share.
class TestLanguages final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowSpeaksEnglish();

private:
    void setLanguage(const QString &language);
    Walk walk(const QString &language);

    QTemporaryDir m_dir;
    std::unique_ptr<DataFolder> m_folder;
};

void TestLanguages::initTestCase()
{
    Theme::apply(*qApp);
    m_folder = std::make_unique<DataFolder>(m_dir.path());
    QVERIFY_OK(m_folder->prepare());
    DemoDataOptions options;
    options.dataDir = m_dir.path();
    options.customers = 40;
    QVERIFY_OK(DemoDataGenerator(options).run());
}

void TestLanguages::setLanguage(const QString &language)
{
    auto settings = SettingsStore::read(m_folder->ordiniPath(), QStringLiteral("IT"));
    QVERIFY_OK(settings);
    QVERIFY(*settings);
    Settings changed = **settings;
    changed.language = language;
    QVERIFY_OK(SettingsStore::save(m_folder->ordiniPath(), changed));
}

Walk TestLanguages::walk(const QString &language)
{
    setLanguage(language);
    Globali state;
    RecordingMessages messages;
    messages.setLanguage(language);
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    ProgramWindows windows(*m_folder, state, messages, clock);
    MainWindow &main = windows.main();
    if (windows.firstWindow() != &main)
        qFatal("the demo settings should open the main window");
    auto *archive = main.findChild<ArchiveWindow *>();
    auto *transfer = main.findChild<TransferWindow *>();

    Walk walk;
    for (QWidget *window : std::initializer_list<QWidget *>{&main, archive, transfer,
                                                            &windows.lookup(), &windows.install()})
        walk.tagsAtStart.insert(window->objectName(), checkTags(window));
    const QString screenshots = qEnvironmentVariable("LORVANE_SCREENSHOTS");
    const auto stopAt = [&](const QString &name, QWidget *window) {
        walk.stops << read(name, window);
        if (!screenshots.isEmpty())
            window->grab().save(u"%1/%2 %3.png"_s.arg(screenshots, language, name));
    };

    main.show();
    stopAt(u"navigation"_s, &main);
    for (const QString &button : {u"flbSettaggi"_s, u"flbConsulta"_s, u"flbNuovo"_s}) {
        main.findChild<QAbstractButton *>(button)->click();
        stopAt(button, &main);
        main.showPanel(u"frmMostraMenu"_s);
    }

    archive->flbMostra_Click();
    stopAt(u"archive list"_s, archive);
    archive->cmdDuplicaOrdine_Click();
    stopAt(u"archive duplication"_s, archive);
    archive->cmdEsciDuplicaOrdine_Click();
    archive->flbStatistiche_Click();
    stopAt(u"archive statistics"_s, archive);
    archive->findChild<QAbstractButton *>(u"cmdStat_Cli"_s)->click();
    stopAt(u"statistics by customer"_s, archive);
    archive->flbMostra_Click();
    archive->cmdDettagli_Click();
    QCoreApplication::processEvents();
    if (main.visiblePanel() != u"frmOrdineTestata")
        qFatal("the details of a stored order did not open: %s",
               qPrintable(messages.texts().join(u' ')));
    stopAt(u"stored order"_s, &main);
    main.findChild<QAbstractButton *>(u"cmdOrdine"_s)->click();
    stopAt(u"order lines"_s, &main);
    main.findChild<QAbstractButton *>(u"cmdStampa"_s)->click();
    stopAt(u"print"_s, &main);
    main.findChild<QAbstractButton *>(u"FlatButton2"_s)->click();
    main.findChild<QAbstractButton *>(u"cmdEsci"_s)->click();

    transfer->flbAggiorna_Click();
    stopAt(u"transmission"_s, transfer);
    transfer->flbBackup_Click();
    stopAt(u"backup"_s, transfer);
    transfer->hide();

    LookupWindow &lookup = windows.lookup();
    for (const LookupRequest &request :
         {ConsultationLists::customers(), ConsultationLists::articles()}) {
        if (!lookup.start(request))
            qFatal("the lookup could not open %s", qPrintable(request.heading));
        stopAt(u"lookup " + request.headingEnglish, &lookup);
        lookup.reject();
    }
    LookupRequest repeat = ConsultationLists::articles();
    repeat.repeatColours = [](const QList<RepeatColour> &, bool) {
        return true;
    };
    lookup.start(repeat);
    stopAt(u"colour repeat"_s, &lookup);
    lookup.reject();

    windows.install().show();
    stopAt(u"first run"_s, &windows.install());
    windows.install().hide();
    main.hide();
    return walk;
}

void TestLanguages::everyWindowSpeaksEnglish()
{
    const Walk italian = walk(u"IT"_s);
    const Walk english = walk(u"IN"_s);
    QCOMPARE(english.stops.size(), italian.stops.size());

    QStringList faults;
    for (auto [window, check] : english.tagsAtStart.asKeyValueRange()) {
        for (const QString &wrong : std::as_const(check.wrong))
            faults << window + u": " + wrong;
    }
    for (qsizetype index = 0; index < english.stops.size(); ++index) {
        const Stop &en = english.stops[index];
        const Stop &it = italian.stops[index];
        for (auto [path, text] : en.shown.asKeyValueRange()) {
            if (hasWords(text) && it.shown.value(path) == text &&
                !en.showingTableText.contains(path) && !sameInBothLanguages.contains(text) &&
                !dataControls.contains(path.section(u'/', -1)))
                faults << u"%1: %2 shows \"%3\" in both languages"_s.arg(en.name, path, text);
        }
    }
    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "controls not in English: see the lines above");

    // Every window carries all of its tagged controls, the statistics face included.
    QCOMPARE(english.tagsAtStart.value(u"frmAggiorna"_s).count, 12);
    QCOMPARE(english.tagsAtStart.value(u"frmVisualizzaOrd"_s).count, 57);
    QCOMPARE(english.tagsAtStart.value(u"frmInstall"_s).count, 6);
    QCOMPARE(english.tagsAtStart.value(u"frmZoom"_s).count, 5);
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
