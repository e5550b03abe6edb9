#include "datafolder.h"
#include "fixedclock.h"
#include "globali.h"
#include "masterdataqueries.h"
#include "programtour.h"
#include "programwindows.h"
#include "recordingmessages.h"
#include "sizerundialogs.h"
#include "sizerunstore.h"
#include "sizerunswindow.h"
#include "sqltestutil.h"
#include "theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a 1366×768 screen, or a full-HD one at 150 %, leaves a window beside a taskbar.
constexpr QSize smallScreen(1280, 650);

// Controls whose own children are their parts, placed by Qt rather than by our layouts.
bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) ||
           qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTabBar *>(widget) ||
           qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QLabel *>(widget) ||
           qobject_cast<const QProgressBar *>(widget);
}

// The widget a scroll area scrolls: it may be larger than the area, its children may not.
bool isScrolledContent(const QWidget *widget)
{
    const auto *area = qobject_cast<const QScrollArea *>(
        widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr);
    return area && area->widget() == widget;
}

// Whether the window's own layouts place the widget, not the insides of a Qt control.
bool placedByUs(const QWidget *widget, const QWidget *window)
{
    if (widget == window || isScrolledContent(widget))
        return false;
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        if (isScrolledContent(parent))
            parent = parent->parentWidget()->parentWidget(); // past the viewport and the area
        else if (isControl(parent))
            return false;
    }
    return true;
}

// Why the widget's text does not fit it, or nothing.
QString cutText(const QWidget *widget)
{
    QSize needed;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (height > label->height())
                return u"text needs %1 px of height, has %2"_s.arg(height).arg(label->height());
            return {};
        }
        needed = label->sizeHint();
    } else if (qobject_cast<const QAbstractButton *>(widget)) {
        needed = widget->sizeHint();
    } else if (qobject_cast<const QGroupBox *>(widget)) {
        needed = widget->minimumSizeHint();
    } else {
        return {};
    }
    if (needed.width() > widget->width() || needed.height() > widget->height())
        return u"text needs %1×%2 px, has %3×%4"_s.arg(needed.width())
            .arg(needed.height())
            .arg(widget->width())
            .arg(widget->height());
    return {};
}

// Whether every pixel of the widget can be seen: no ancestor clips any of it.
bool whollyInView(const QWidget *widget, const QWidget *window)
{
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *ancestor = widget->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        const QRect shown(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
        if (!shown.contains(area))
            return false;
        if (ancestor == window)
            break;
    }
    return true;
}

// Whether a list shows the whole height of its current row, the one the user works on.
bool currentRowInView(const QAbstractItemView *list)
{
    const QRect row = list->visualRect(list->currentIndex());
    const QRect shown = list->viewport()->rect();
    return row.isEmpty() || (row.top() >= shown.top() && row.bottom() <= shown.bottom());
}

QString showRect(const QRect &rect)
{
    return u"%1,%2 %3×%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Brings the window down to its minimum size and lists what does not fit there.
QStringList layoutFaults(QWidget *window)
{
    QCoreApplication::processEvents();
    if (window->layout())
        window->layout()->activate();
    const QSize minimum =
        window->minimumSize().isEmpty() ? window->minimumSizeHint() : window->minimumSize();
    window->resize(minimum);
    QCoreApplication::processEvents();
    if (window->layout())
        window->layout()->activate();

    QStringList faults;
    if (minimum.width() > smallScreen.width() || minimum.height() > smallScreen.height())
        faults << u"the window's minimum size %1×%2 is larger than %3×%4"_s.arg(minimum.width())
                      .arg(minimum.height())
                      .arg(smallScreen.width())
                      .arg(smallScreen.height());
    QList<const QWidget *> placed;
    for (const QWidget *widget : controlsOf(window)) {
        if (widget->isVisible() && placedByUs(widget, window))
            placed << widget;
    }
    for (qsizetype index = 0; index < placed.size(); ++index) {
        const QWidget *widget = placed.at(index);
        const QString path = pathOf(widget, window);
        const QWidget *parent = widget->parentWidget();
        if (!parent->rect().contains(widget->geometry()))
            faults << u"%1 (%2) lies outside its parent (%3)"_s.arg(
                path, showRect(widget->geometry()), showRect(parent->rect()));
        for (const QWidget *sibling : placed.sliced(index + 1)) {
            if (sibling->parentWidget() == parent &&
                widget->geometry().intersects(sibling->geometry()))
                faults << u"%1 (%2) overlaps %3 (%4)"_s.arg(path, showRect(widget->geometry()),
                                                            pathOf(sibling, window),
                                                            showRect(sibling->geometry()));
        }
        if (const QString cut = cutText(widget); !cut.isEmpty())
            faults << u"%1 is cut: %2"_s.arg(path, cut);
        if (qobject_cast<const QAbstractButton *>(widget) && !whollyInView(widget, window))
            faults << path + u" is not wholly in view"_s;
        if (const auto *list = qobject_cast<const QAbstractItemView *>(widget);
            list && !currentRowInView(list))
            faults << path + u": the current row is out of view"_s;
    }
    return faults;
}

// Opens a modal dialog through open and hands it to look while it waits for the user, who
// then leaves it.
void atModalDialog(const std::function<void()> &open, const std::function<void(QWidget *)> &look)
{
    QTimer::singleShot(0, qApp, [&look] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no dialog waits for the user");
        look(dialog);
        dialog->reject();
    });
    open();
}

} // namespace

// Opens every window and face of the program at its minimum size, in Italian and in English:
// each fits what a small laptop screen leaves beside a taskbar, and in each every control lies
// inside its parent without covering another, with its text whole and its buttons in view.
class TestWindowLayouts final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowFitsASmallScreen_data();
    void everyWindowFitsASmallScreen();

private:
    DemoFolder m_demo;
};

void TestWindowLayouts::initTestCase()
{
    Theme::apply(*qApp);
    m_demo.prepare();
}

void TestWindowLayouts::everyWindowFitsASmallScreen_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Italian") << u"IT"_s;
    QTest::newRow("English") << u"IN"_s;
}

void TestWindowLayouts::everyWindowFitsASmallScreen()
{
    QFETCH(QString, language);
    m_demo.setLanguage(language);
    if (QTest::currentTestFailed())
        return;
    Globali state;
    RecordingMessages messages;
    messages.setLanguage(language);
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    ProgramWindows windows(m_demo.folder(), state, messages, clock);
    QCOMPARE(windows.firstWindow(), &windows.main());

    QStringList faults;
    const QString screenshots = qEnvironmentVariable("LORVANE_SCREENSHOTS");
    const auto stopAt = [&](const QString &name, QWidget *window) {
        for (const QString &fault : layoutFaults(window))
            faults << name + u": "_s + fault;
        if (!screenshots.isEmpty())
            window->grab().save(u"%1/%2 %3.png"_s.arg(screenshots, language, name));
    };
    tourTheProgram(windows, messages, stopAt);

    const SizeRunStore store(m_demo.folder().ordiniPath());
    const MasterDataQueries queries(m_demo.folder().anagraficaPath(), state);
    SizeRunsWindow sizeRuns(store, queries, state, messages);
    sizeRuns.show();
    stopAt(u"size runs"_s, &sizeRuns);
    atModalDialog([&] { sizeRuns.createRun(); },
                  [&](QWidget *dialog) { stopAt(u"new size run"_s, dialog); });

    // The questions of order entry about size runs, with two runs to choose from.
    SizeRunDialogs questions(&windows.main(), state);
    ArticleSizes sizes;
    sizes.labels = {u"XS"_s, u"S"_s, u"M"_s, u"L"_s, u"XL"_s, u"XXL"_s};
    SizeRun small{{}, u"TG"_s, u"PICCOLE"_s, {2, 3, 3, 1}};
    SizeRun large{{}, u"TG"_s, u"GRANDI"_s, {0, 0, 1, 3, 3, 2}};
    atModalDialog(
        [&] {
            questions.chooseRun({small, large}, sizes);
        },
        [&](QWidget *dialog) { stopAt(u"choose a size run"_s, dialog); });
    atModalDialog([&] { questions.cartons(); },
                  [&](QWidget *dialog) { stopAt(u"cartons"_s, dialog); });
    atModalDialog([&] { questions.runName(); },
                  [&](QWidget *dialog) { stopAt(u"size run name"_s, dialog); });

    // The first run on a folder without master data, which says so.
    QTemporaryDir emptyDir;
    DataFolder empty(emptyDir.path());
    QVERIFY_OK(empty.prepare());
    Globali firstState;
    ProgramWindows firstRun(empty, firstState, messages, clock);
    QCOMPARE(firstRun.firstWindow(), &firstRun.install());
    if (language == u"IN")
        firstRun.install().cmdLingua_Click();
    firstRun.install().show();
    stopAt(u"first run without master data"_s, &firstRun.install());

    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), "windows that do not fit: see the lines above");
}

QTEST_MAIN(TestWindowLayouts)
#include "tst_windowlayouts.moc"
