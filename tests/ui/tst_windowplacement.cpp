/*
 * Checks WindowPlacement::fittedFrame against a table of placements. Each row gives the free area,
 * the wanted and minimum client sizes, the frame margins and a centre point, and compares the
 * frame rectangle returned with the expected one.
 */
#include "windowplacement.h"

#include <QTest>

// Where a window opens: inside the free area of the screen, as large as it wants where the
// area allows, centred on its owner or on the screen, the title bar never off the screen.
class TestWindowPlacement final : public QObject {
    Q_OBJECT

private slots:
    void fitsTheFreeArea_data();
    void fitsTheFreeArea();
};

void TestWindowPlacement::fitsTheFreeArea_data()
{
    // QFETCH in fitsTheFreeArea looks each column up by this name and type, so a column has to
    // change in both places.
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("expected");

    const QRect laptop(0, 0, 1366, 728);    // 1366 x 768 with a 40 px taskbar
    const QRect fullHd150(0, 0, 1280, 680); // 1920 x 1080 at 150 % with a 60 px taskbar
    const QMargins none;
    const QMargins titleBar(1, 20, 1, 5);
    // The wanted height 760 exceeds the area's 728 and is cut to it; x is (1366 - 1180) / 2 = 93.
    QTest::newRow("main window on a small laptop: as high as the free area")
        << laptop << QSize(1180, 760) << QSize(1164, 600) << none << laptop.center()
        << QRect(93, 0, 1180, 728);
    QTest::newRow("main window at 150 %") << fullHd150 << QSize(1180, 760) << QSize(1164, 600)
                                          << none << fullHd150.center() << QRect(50, 0, 1180, 680);
    // The minimum height 687 beats the area's 680, so the window overhangs the bottom and keeps
    // its top at 0.
    QTest::newRow("minimum taller than the area: the title bar stays on the screen")
        << fullHd150 << QSize(1180, 760) << QSize(1164, 687) << none << fullHd150.center()
        << QRect(50, 0, 1180, 687);
    // Expected sizes include the frame: 760 + 1 + 1 = 762 wide and 600 + 20 + 5 = 625 high.
    QTest::newRow("framed child fits with its frame, centred on its owner")
        << laptop << QSize(760, 600) << QSize(640, 520) << titleBar
        << QRect(93, 0, 1180, 728).center() << QRect(302, 51, 762, 625);
    // Centred on (1200, 700), the 982 x 685 frame would run past the corner, so it ends at the
    // right and bottom edges: 1366 - 982 = 384, 728 - 685 = 43.
    QTest::newRow("child of an owner near the corner: moved back inside")
        << laptop << QSize(980, 660) << QSize(820, 560) << titleBar << QPoint(1200, 700)
        << QRect(384, 43, 982, 685);
    // 760 + 25 does not fit in 728, so the frame takes the full height at 1182 wide, and x is
    // (1366 - 1182) / 2 = 92.
    QTest::newRow("child taller than the area: shrunk with room for its title bar")
        << laptop << QSize(1180, 760) << QSize(820, 560) << titleBar << laptop.center()
        << QRect(92, 0, 1182, 728);
    QTest::newRow("taskbar at the top")
        << QRect(0, 40, 1366, 728) << QSize(1180, 760) << QSize(1164, 600) << none
        << QPoint(682, 300) << QRect(93, 40, 1180, 728);
    // Coordinates stay those of the whole desktop: x = 1366 + (1920 - 1180) / 2 = 1736, y = (1040
    // - 760) / 2 = 140.
    QTest::newRow("second screen right of the first")
        << QRect(1366, 0, 1920, 1040) << QSize(1180, 760) << QSize(1164, 600) << none
        << QRect(1366, 0, 1920, 1040).center() << QRect(1736, 140, 1180, 760);
}

void TestWindowPlacement::fitsTheFreeArea()
{
    QFETCH(QRect, area);
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, centre);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::fittedFrame(area, wanted, minimum, frame, centre), expected);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
