/*
 * Drives a frameless window fitted with ResizeEdges by sending synthetic mouse moves to its native
 * window, then checks the cursor shape that results. Each data row places one point on a 400 x 300
 * window: edges give the horizontal or vertical cursor, corners the diagonal ones, and points from
 * ResizeEdges::grip inward give the plain arrow. The window must be shown before hover(), because
 * windowHandle() has a native window only once the widget is shown.
 */
#include "resizeedges.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A window without a system frame shows where it can be resized: the resize cursor along its
// edges and corners, the contents' own cursor elsewhere, none while maximised.
class TestResizeEdges final : public QObject {
    Q_OBJECT

private slots:
    void edgesShowTheResizeCursor_data();
    void edgesShowTheResizeCursor();
    void aMaximisedWindowKeepsItsSize();

private:
    static void hover(QWidget *window, const QPoint &point);
};

void TestResizeEdges::hover(QWidget *window, const QPoint &point)
{
    QMouseEvent move(QEvent::MouseMove, point, window->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, {});
    // The move is sent to the QWindow rather than to the widget.
    QCoreApplication::sendEvent(window->windowHandle(), &move);
}

void TestResizeEdges::edgesShowTheResizeCursor_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::CursorShape>("cursor");
    // The window is 400 x 300.
    QTest::newRow("left edge") << QPoint(1, 150) << Qt::SizeHorCursor;
    QTest::newRow("right edge") << QPoint(398, 150) << Qt::SizeHorCursor;
    QTest::newRow("top edge") << QPoint(200, 0) << Qt::SizeVerCursor;
    QTest::newRow("bottom edge") << QPoint(200, 299) << Qt::SizeVerCursor;
    QTest::newRow("top left corner") << QPoint(2, 2) << Qt::SizeFDiagCursor;
    QTest::newRow("bottom right corner") << QPoint(397, 297) << Qt::SizeFDiagCursor;
    // (398, 3) lies both in the right band and within the grip of the top, so it counts as a
    // corner and gives the diagonal cursor.
    QTest::newRow("top right corner") << QPoint(398, 3) << Qt::SizeBDiagCursor;
    QTest::newRow("bottom left corner") << QPoint(0, 298) << Qt::SizeBDiagCursor;
    // An x equal to grip already counts as inside, so the left band covers only the points left of
    // grip.
    QTest::newRow("just inside the grip") << QPoint(ResizeEdges::grip, 150) << Qt::ArrowCursor;
    QTest::newRow("middle") << QPoint(200, 150) << Qt::ArrowCursor;
}

void TestResizeEdges::edgesShowTheResizeCursor()
{
    QFETCH(QPoint, point);
    QFETCH(Qt::CursorShape, cursor);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    new ResizeEdges(&window);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hover(&window, point);
    QCOMPARE(window.cursor().shape(), cursor);
    // Leaving the edge gives the contents their cursor back.
    hover(&window, QPoint(200, 150));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

void TestResizeEdges::aMaximisedWindowKeepsItsSize()
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    new ResizeEdges(&window);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.isMaximized());
    // (1, 150) is the left-edge point from the data rows, yet a maximised window must show the
    // plain arrow there.
    hover(&window, QPoint(1, 150));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestResizeEdges)
#include "tst_resizeedges.moc"
