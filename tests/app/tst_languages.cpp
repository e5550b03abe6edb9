#include "archivewindow.h"
#include "captiontable.h"
#include "fixedclock.h"
#include "globali.h"
#include "mnemonics.h"
#include "programtour.h"
#include "programwindows.h"
#include "recordingmessages.h"
#include "theme.h"
#include "transferwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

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
    Walk walk(const QString &language);

    DemoFolder m_demo;
};

void TestLanguages::initTestCase()
{
    Theme::apply(*qApp);
    m_demo.prepare();
}

Walk TestLanguages::walk(const QString &language)
{
    m_demo.setLanguage(language);
    if (QTest::currentTestFailed())
        return {};
    Globali state;
    RecordingMessages messages;
    messages.setLanguage(language);
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    ProgramWindows windows(m_demo.folder(), state, messages, clock);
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

    tourTheProgram(windows, messages, stopAt);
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
