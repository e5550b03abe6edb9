/*
 * Checks WindowMemory, which records a watched window's geometry in an ini file when the window is
 * left and later puts it back on a new window with the same object name. init() gives each test a
 * fresh directory and memory object, so no test sees windows saved by another. leaveWindowAt()
 * plays one session (watch, place, show, maybe maximise, close), and a fresh window from
 * newWindow() then calls restore(). When restore() refuses, it returns false and leaves the
 * geometry untouched, as it does for geometries the primary screen's free area cannot fully show.
 */
#include "windowmemory.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

// A window comes back where the agent left it, and only while the screen shows all of it.
class TestWindowMemory final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void comesBackWhereItWasLeft_data();
    void comesBackWhereItWasLeft();
    void opensAfreshWhatTheScreenCannotShow_data();
    void opensAfreshWhatTheScreenCannotShow();
    void aWindowNeverLeftHasNoPlace();
    void aChildWindowGetsOnlyItsSizeBack();

private:
    std::unique_ptr<QWidget> newWindow(Qt::WindowFlags flags = Qt::FramelessWindowHint) const;
    // Shows a window at geometry, then hides it as leaving it does.
    void leaveWindowAt(const QRect &geometry, bool maximised);

    // The ini file lives in this directory. Since m_memory is declared after m_dir, it is
    // destroyed first, while the directory still exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowMemory> m_memory;
};

void TestWindowMemory::init()
{
    // QTest calls init() before each test function, so every test starts with an empty ini file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_memory = std::make_unique<WindowMemory>(m_dir->filePath(QStringLiteral("windows.ini")));
}

std::unique_ptr<QWidget> TestWindowMemory::newWindow(Qt::WindowFlags flags) const
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | flags);
    // Every window gets this name, so a restore only finds what was saved under "frmMenu".
    window->setObjectName(QStringLiteral("frmMenu"));
    window->setMinimumSize(300, 200);
    return window;
}

void TestWindowMemory::leaveWindowAt(const QRect &geometry, bool maximised)
{
    const auto window = newWindow();
    m_memory->watch(window.get());
    window->setGeometry(geometry);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (maximised) {
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
    }
    // Closing is what has the memory record the geometry; the unique_ptr then destroys the window
    // on return.
    window->close();
}

void TestWindowMemory::comesBackWhereItWasLeft_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised: back maximised, with its size for restoring") << true;
}

void TestWindowMemory::comesBackWhereItWasLeft()
{
    QFETCH(bool, maximised);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // An offset of 30, 40 from the free area's top-left keeps the 420 x 260 window fully on
    // screen.
    const QRect left(area.topLeft() + QPoint(30, 40), QSize(420, 260));
    leaveWindowAt(left, maximised);

    const auto window = newWindow();
    QVERIFY(m_memory->restore(window.get()));
    // Even for the maximised row, the normal geometry is set before show(), and maximising is
    // applied only when the window is shown.
    QCOMPARE(window->geometry(), left);
    window->show();
    QCOMPARE(window->isMaximized(), maximised);
    if (maximised) {
        // Leaving the maximised state must land on the saved rectangle, so the restore size was
        // kept as well.
        window->showNormal();
        QTRY_COMPARE(window->geometry(), left);
    }
}

void TestWindowMemory::opensAfreshWhatTheScreenCannotShow_data()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("left");
    QTest::newRow("half off the right edge")
        << QRect(area.right() - 200, area.top() + 10, 420, 260);
    QTest::newRow("title bar above the screen")
        << QRect(area.left() + 10, area.top() - 5, 420, 260);
    QTest::newRow("larger than the screen's free area")
        << QRect(area.topLeft(), area.size() + QSize(0, 1));
}

void TestWindowMemory::opensAfreshWhatTheScreenCannotShow()
{
    QFETCH(QRect, left);
    leaveWindowAt(left, false);
    const auto window = newWindow();
    // The default geometry is taken so the test can show that a refused restore left it unchanged.
    const QRect before = window->geometry();
    QVERIFY(!m_memory->restore(window.get()));
    QCOMPARE(window->geometry(), before);
}

void TestWindowMemory::aWindowNeverLeftHasNoPlace()
{
    leaveWindowAt(QRect(30, 40, 420, 260), false);
    const auto other = newWindow();
    // Renaming the window means no saved entry matches, even though one exists for "frmMenu".
    other->setObjectName(QStringLiteral("frmVisualizzaOrd"));
    QVERIFY(!m_memory->restore(other.get()));
}

// A child window opens centred on its owner: only its size comes back, wherever it was left,
// and only a size the screen can show.
void TestWindowMemory::aChildWindowGetsOnlyItsSizeBack()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // This place hangs off the right edge, so a full restore would be refused, but the size alone
    // fits.
    leaveWindowAt(QRect(area.right() - 200, area.top() + 10, 420, 260), false);
    // With a title bar, that the size comes back with room for.
    const auto window = newWindow({});
    const QPoint before = window->pos();
    QVERIFY(m_memory->restore(window.get(), WindowMemory::Part::Size));
    QCOMPARE(window->size(), QSize(420, 260));
    // Only the size is applied; the position the window had before is kept.
    QCOMPARE(window->pos(), before);

    // One pixel wider than the free area, so even the size alone is refused.
    leaveWindowAt(QRect(area.topLeft(), area.size() + QSize(1, 0)), false);
    QVERIFY(!m_memory->restore(newWindow({}).get(), WindowMemory::Part::Size));
}

QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
