#include "flatbutton.h"
#include "theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The one look: what can be typed into looks it, what cannot does not, and buttons show the
// focus by their border only.
class TestTheme final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }
    void boxesShowWhetherTheyTakeTyping_data();
    void boxesShowWhetherTheyTakeTyping();
    void disabledCheckBoxesLookDisabled();
    void focusedButtonsHaveNoInnerRectangle();
    void focusShowsInReadOnlyBoxes();
};

namespace {

// The colour a box shows inside its border, away from any text.
QColor fieldColour(QWidget *box)
{
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

// The darkest grey of the caption, right of the check mark's box.
int darkestCaption(QWidget *check)
{
    const QImage image = check->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 24; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

} // namespace

void TestTheme::boxesShowWhetherTheyTakeTyping_data()
{
    QTest::addColumn<bool>("readOnlyAtFirst");
    QTest::addColumn<bool>("readOnlyLater"); // switched once the box is on screen
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("editable") << false << false << true << Theme::surface;
    QTest::newRow("read-only from the start") << true << true << true << Theme::readOnlyField;
    QTest::newRow("locked while shown") << false << true << true << Theme::readOnlyField;
    QTest::newRow("unlocked while shown") << true << false << true << Theme::surface;
    QTest::newRow("disabled") << false << false << false << Theme::readOnlyField;
}

void TestTheme::boxesShowWhetherTheyTakeTyping()
{
    QFETCH(bool, readOnlyAtFirst);
    QFETCH(bool, readOnlyLater);
    QFETCH(bool, enabled);
    QFETCH(QColor, colour);
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setFixedWidth(200);
    box->setReadOnly(readOnlyAtFirst);
    box->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setReadOnly(readOnlyLater);
    QCOMPARE(fieldColour(box), colour);
}

void TestTheme::disabledCheckBoxesLookDisabled()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *enabled = new QCheckBox(QStringLiteral("Italiano"), &window);
    auto *disabled = new QCheckBox(QStringLiteral("Italiano"), &window);
    disabled->setEnabled(false);
    layout->addWidget(enabled);
    layout->addWidget(disabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE_LT(darkestCaption(enabled), 90);
    QCOMPARE_GT(darkestCaption(disabled), 130);
}

void TestTheme::focusedButtonsHaveNoInnerRectangle()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new FlatButton(QStringLiteral("Modifica"), &window);
    auto *other = new FlatButton(QStringLiteral("Salva"), &window);
    layout->addWidget(button);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    const QImage plain = button->grab().toImage();
    button->setFocus();
    QVERIFY(button->hasFocus());
    const QImage focused = button->grab().toImage();

    // The border tells where the focus is; inside it the button looks as it always does.
    QVERIFY(plain != focused);
    const QRect inside = plain.rect().adjusted(3, 3, -3, -3);
    QCOMPARE(focused.copy(inside), plain.copy(inside));
}

// A read-only box that has the focus (a lookup box taking F10) shows it by its border, as
// an editable one does; it keeps its read-only look inside.
void TestTheme::focusShowsInReadOnlyBoxes()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QLineEdit(&window);
    box->setReadOnly(true);
    auto *other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    const QImage plain = box->grab().toImage();
    box->setFocus();
    QVERIFY(box->hasFocus());
    const QImage focused = box->grab().toImage();
    const QPoint border(0, plain.height() / 2);
    QVERIFY(plain.pixelColor(border) != focused.pixelColor(border));
    QCOMPARE(fieldColour(box), Theme::readOnlyField);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
