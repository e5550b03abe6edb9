/*
 * Checks the caption tables and the language switch built on them. It covers the built-in English
 * table and an installed tab-separated file that overrides it one number at a time. It also checks
 * that apply() rewrites controls by their tag property, and that LanguageSwitch picks windows by
 * key and creates the archive window when the lookup window is switched. Each data function feeds
 * rows through QTest columns to the test of the same name.
 */
#include "captiontable.h"
#include "flatbutton.h"
#include "languageswitch.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class TestCaptions final : public QObject {
    Q_OBJECT

private slots:
    void englishTableIsComplete_data();
    void englishTableIsComplete();
    void installedTableComesFirst_data();
    void installedTableComesFirst();
    void applySwitchesTaggedControlsOnly();
    void windowKeysChooseWindows_data();
    void windowKeysChooseWindows();
    void archiveIsLoadedToBeSwitched();
};

void TestCaptions::englishTableIsComplete_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 1 << QStringLiteral("Esc");
    // Row 6 keeps its two inner blanks, so texts are compared untrimmed, as row 314's trailing
    // blank also shows.
    QTest::newRow("two blanks kept") << 6 << QStringLiteral("-  Update");
    QTest::newRow("long") << 4
                          << QStringLiteral("Please press Send to begin order transfer and the "
                                            "database updating.");
    QTest::newRow("navigation") << 101 << QStringLiteral("New Order");
    QTest::newRow("underscore") << 215 << QStringLiteral("Porto_");
    QTest::newRow("trailing blank kept") << 314 << QStringLiteral("Compact server database ");
    QTest::newRow("degree sign") << 732 << QStringLiteral("N° Orders");
    QTest::newRow("euro sign") << 734 << QStringLiteral("Tot €");
    QTest::newRow("last") << 764
                          << QStringLiteral("Please wait: data retrieving in progress......");
    // Number 13 has no entry, so text() gives a null QString rather than a neighbour's text.
    QTest::newRow("gap in the numbering") << 13 << QString();
}

// The 185 texts every window of the program had from the start, and the 6 of size runs.
constexpr qsizetype builtInCount = 185 + 6;

void TestCaptions::englishTableIsComplete()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    // The size is checked on every row, so a table that gained or lost an entry fails each row,
    // not just one.
    QCOMPARE(CaptionTable::english().size(), builtInCount);
    QCOMPARE(CaptionTable::english().text(number), text);
}

void TestCaptions::installedTableComesFirst_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no installed file
    QTest::addColumn<QString>("first");
    QTest::newRow("installed") << QByteArray("1\tQuit\n2\tTransmit\n") << QStringLiteral("Quit");
    QTest::newRow("not installed") << QByteArray() << QStringLiteral("Esc");
    // Unlike the null row, this one writes the file, so load() meets an existing empty file and
    // must still fall back to "Esc".
    QTest::newRow("installed but empty") << QByteArray("") << QStringLiteral("Esc");
    // Comment lines and lines without a tab-separated number add nothing, so number 1 keeps its
    // built-in text.
    QTest::newRow("no line of the table")
        << QByteArray("# only a comment\nEsc\n") << QStringLiteral("Esc");
    // The file overrides number 6 only; number 1 stays "Esc" because entries are merged number by
    // number, not swapped as a whole table.
    QTest::newRow("another number only") << QByteArray("6\tUpdate\n") << QStringLiteral("Esc");
}

void TestCaptions::installedTableComesFirst()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, first);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("captions_en.tsv"));
    // For the null row no file is written, so load() is given a path that does not exist.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const CaptionTable table = CaptionTable::load(path);
    QCOMPARE(table.text(1), first);
    // Numbers the installed file lacks keep their built-in text.
    QCOMPARE(table.size(), builtInCount);
    QCOMPARE(table.text(4), CaptionTable::english().text(4));
}

void TestCaptions::applySwitchesTaggedControlsOnly()
{
    const CaptionTable table = CaptionTable::parse(
        QStringLiteral("# comment\n1\tOne\n2\tTwo\n3\tThree\n4\tFour\n5\tFive\n"));
    QGroupBox frame(QStringLiteral("Uno"));
    frame.setProperty(tagProperty, QStringLiteral("1"));
    auto *edit = new QLineEdit(QStringLiteral("Due"), &frame);
    // The blanks around "2" do not stop the match, since the edit ends up reading "Two".
    edit->setProperty(tagProperty, QStringLiteral(" 2 "));
    auto *button = new FlatButton(QStringLiteral("Tre"), &frame);
    button->setProperty(tagProperty, QStringLiteral("3"));
    auto *check = new QCheckBox(QStringLiteral("Quattro"), &frame);
    check->setProperty(tagProperty, QStringLiteral("4"));
    auto *missing = new QLabel(QStringLiteral("Mancante"), &frame);
    // Tag 99 is not in the table, and the label is expected to end up empty rather than keep
    // "Mancante".
    missing->setProperty(tagProperty, QStringLiteral("99"));
    auto *untagged = new QLabel(QStringLiteral("Titolo"), &frame);
    // The date format a box hints at follows the language; its text stays.
    auto *date = new QLineEdit(QStringLiteral("01/03/2027"), &frame);
    // The placeholder has no tag, yet it is expected to change to "dd/mm/yyyy" while the typed
    // date stays as it is.
    date->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    auto *grid = new QTableView(&frame);
    // The table view is tagged 5, which the table has, but its window title is expected to stay
    // "Griglia".
    grid->setProperty(tagProperty, QStringLiteral("5"));
    grid->setWindowTitle(QStringLiteral("Griglia"));

    table.apply(&frame);

    QCOMPARE(frame.title(), QStringLiteral("One"));
    QCOMPARE(edit->text(), QStringLiteral("Two"));
    QCOMPARE(button->text(), QStringLiteral("Three"));
    QCOMPARE(check->text(), QStringLiteral("Four"));
    QCOMPARE(missing->text(), QString());
    QCOMPARE(untagged->text(), QStringLiteral("Titolo"));
    QCOMPARE(date->placeholderText(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(date->text(), QStringLiteral("01/03/2027"));
    QCOMPARE(grid->windowTitle(), QStringLiteral("Griglia"));
}

void TestCaptions::windowKeysChooseWindows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("windows");
    const QStringList all = {QStringLiteral("frmMenu"), QStringLiteral("frmInstall"),
                             QStringLiteral("frmZoom"), QStringLiteral("frmVisualizzaOrd"),
                             QStringLiteral("frmAggiorna")};
    QTest::newRow("one window") << QStringLiteral("frmInstall") << QStringList{all[1]};
    // Keying on the lookup window also yields the archive window, in that order.
    QTest::newRow("lookup also switches the archive")
        << QStringLiteral("frmZoom") << QStringList{all[2], all[3]};
    QTest::newRow("all") << QStringLiteral("tutti") << all;
    // "tutti" is matched in any case, while window names below must match exactly.
    QTest::newRow("all, any case") << QStringLiteral("TUTTI") << all;
    // An unregistered key comes back as a one-name list unchanged, not as an empty list.
    QTest::newRow("window names are exact")
        << QStringLiteral("FRMMENU") << QStringList{QStringLiteral("FRMMENU")};
}

void TestCaptions::windowKeysChooseWindows()
{
    QFETCH(QString, key);
    QFETCH(QStringList, windows);
    LanguageSwitch languages;
    for (const QString &name :
         {QStringLiteral("frmMenu"), QStringLiteral("frmInstall"), QStringLiteral("frmZoom"),
          QStringLiteral("frmVisualizzaOrd"), QStringLiteral("frmAggiorna")})
        languages.registerWindow(name, [] { return nullptr; });
    QCOMPARE(languages.windowsFor(key), windows);
}

void TestCaptions::archiveIsLoadedToBeSwitched()
{
    const CaptionTable table = CaptionTable::parse(QStringLiteral("700\tOrders\n600\tSend\n"));
    LanguageSwitch languages(table);
    QPointer<QGroupBox> archive;
    QGroupBox lookup(QStringLiteral("Invia"));
    lookup.setProperty(tagProperty, QStringLiteral("600"));
    languages.registerWindow(QStringLiteral("frmZoom"), [&] { return &lookup; });
    // This factory creates the archive only on its first call; the QPointer lets it see whether
    // the box still exists.
    languages.registerWindow(QStringLiteral("frmVisualizzaOrd"), [&] {
        if (!archive) {
            archive = new QGroupBox(QStringLiteral("Ordini"));
            archive->setProperty(tagProperty, QStringLiteral("700"));
        }
        return archive.data();
    });

    // Only the lookup window is named, yet the archive must be created through its factory and
    // switched too.
    languages.ImpostaLingua(QStringLiteral("frmZoom"));

    QCOMPARE(lookup.title(), QStringLiteral("Send"));
    QVERIFY(archive);
    QCOMPARE(archive->title(), QStringLiteral("Orders"));
    // The archive box has no parent, so the test deletes it here.
    delete archive;
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
