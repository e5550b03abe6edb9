#include "rtfreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

using namespace Qt::StringLiterals;

namespace {

// The format of the first fragment holding the text.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return QTextCharFormat();
}

QTextBlockFormat blockOf(const QTextDocument &document, const QString &text)
{
    return document.find(text).block().blockFormat();
}

} // namespace

class TestRtfReader final : public QObject {
    Q_OBJECT

private slots:
    void readsText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, const char *rtf, const QString &text) {
            QTest::newRow(name) << QByteArray(rtf) << text;
        };
        row("paragraphs", "{\\rtf1\\ansi Uno\\par Due\\par}", "Uno\nDue");
        row("source line ends are no text", "{\\rtf1 Uno\r\n e due}", "Uno e due");
        row("cp1252 escapes", "{\\rtf1 perch\\'e8 \\'80 5 \\'96 fine}", u"perchè € 5 – fine"_s);
        row("unicode with fallback", "{\\rtf1 a\\u8364?b}", u"a€b"_s);
        row("negative unicode", "{\\rtf1 \\u-4064?}", QString(QChar(0xF020)));
        row("fallback length", "{\\rtf1\\uc2 \\u8364xyz}", u"€z"_s);
        row("fallback as escape", "{\\rtf1 \\u232\\'e8!}", u"è!"_s);
        row("surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}",
            QString::fromUtf8("\xF0\x9F\x98\x80"));
        row("tab and line", "{\\rtf1 a\\tab b\\line c}", "a\tb\nc");
        row("literal braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\");
        row("nested groups", "{\\rtf1 a{\\b b{\\i c}d}e}", "abcde");
        row("font and colour tables",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}", "x");
        row("unknown destination", "{\\rtf1 {\\*\\unknownthing hidden {\\b deeper}}shown}",
            "shown");
        row("info and style sheet",
            "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 N;}}x}", "x");
        row("field shows its result",
            "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link");
        row("picture skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab");
        row("unknown words ignored", "{\\rtf1\\foo12\\bar-3 x\\zzz y}", "xy");
        row("binary skipped", "{\\rtf1 a\\bin3 {}}b}", "ab");
        row("extra closing braces", "{\\rtf1 a}}} b", "a b");
        row("missing closing braces", "{\\rtf1 {\\b a{\\i b", "ab");
        row("truncated escape", "{\\rtf1 ab\\'e", "ab");
        row("truncated control word", "{\\rtf1 ab\\", "ab");
        row("truncated unicode", "{\\rtf1 ab\\u", "ab");
        row("binary past the end", "{\\rtf1 ab\\bin99999999 cd", "ab");
        row("bad hex", "{\\rtf1 a\\'zzb}", "azb");
        row("huge parameter", "{\\rtf1\\fs99999999999999999 x\\u99999999999?y}", "xy");
        row("empty input", "", "");
        row("not rtf at all", "plain words", "plain words");
    }

    void readsText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(RtfReader::read(rtf)->toPlainText(), text);
    }

    // A paragraph far longer than any template holds is cut with an ellipsis; the next
    // one is read whole.
    void cutsAnOverlongParagraph()
    {
        const QByteArray rtf =
            "{\\rtf1 " + QByteArray("parola ").repeated(100000) + "\\par {\\b dopo}\\par}";
        const auto document = RtfReader::read(rtf);
        QCOMPARE(document->blockCount(), 2);
        const QString first = document->firstBlock().text();
        QCOMPARE(first.size(), 20001);
        QVERIFY(first.startsWith(QStringLiteral("parola parola")));
        QVERIFY(first.endsWith(QChar(0x2026)));
        QCOMPARE(document->lastBlock().text(), QStringLiteral("dopo"));
    }

    void readsFormats()
    {
        const QByteArray rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
            "{\\colortbl;\\red200\\green10\\blue20;}"
            "\\pard\\qc\\fs32\\b Titolo\\b0\\par"
            "\\pard\\qr\\li720\\sa150\\fs20 destra {\\i corsivo} {\\ul sotto\\ulnone  no} "
            "{\\cf1 rosso} {\\f1 times}\\par"
            "\\pard\\qj giustificato\\plain  semplice\\par}";
        const auto document = RtfReader::read(rtf);

        const QTextCharFormat title = formatOf(*document, "Titolo");
        QVERIFY(title.font().bold());
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(title.fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(blockOf(*document, "Titolo").alignment(), Qt::AlignHCenter);

        QVERIFY(!formatOf(*document, "destra").font().bold());
        QCOMPARE(formatOf(*document, "destra").fontPointSize(), 10.0);
        QVERIFY(formatOf(*document, "corsivo").fontItalic());
        QVERIFY(!formatOf(*document, "destra").fontItalic());
        QVERIFY(formatOf(*document, "sotto").fontUnderline());
        QVERIFY(!formatOf(*document, " no").fontUnderline());
        QCOMPARE(formatOf(*document, "rosso").foreground().color(), QColor(200, 10, 20));
        QCOMPARE(formatOf(*document, "times").fontFamilies().toStringList(),
                 QStringList{"Times New Roman"});
        const QTextBlockFormat right = blockOf(*document, "destra");
        QCOMPARE(right.alignment(), Qt::AlignRight);
        QCOMPARE(right.leftMargin(), 48.0); // 720 twips at 15 twips to the pixel
        QCOMPARE(right.bottomMargin(), 10.0);
        QCOMPARE(blockOf(*document, "giustificato").alignment(), Qt::AlignJustify);
        QCOMPARE(formatOf(*document, "semplice").fontPointSize(), 12.0);
    }

    // Damaged files of every kind end, quickly, with a document.
    void survivesAnyInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("deep nesting") << QByteArray(200000, '{') + "x" + QByteArray(10, '}');
        QTest::newRow("only closing") << QByteArray(100000, '}');
        QTest::newRow("long control word") << "{\\rtf1\\" + QByteArray(100000, 'a') + " x}";
        QTest::newRow("long parameter") << "{\\rtf1\\fs" + QByteArray(100000, '9') + " x}";
        QTest::newRow("many unicode skips") << "{\\rtf1\\uc10" + QByteArray(50000, '\\') + "}";
        static const char alphabet[] = "{}\\'u0123456789abcdef pard\x80\xff;";
        QByteArray noise(200000, '\0');
        QRandomGenerator random(14);
        for (char &byte : noise)
            byte = alphabet[random.bounded(int(sizeof alphabet) - 1)];
        QTest::newRow("noise") << noise;
    }

    void survivesAnyInput()
    {
        QFETCH(QByteArray, rtf);
        QElapsedTimer timer;
        timer.start();
        const auto document = RtfReader::read(rtf);
        QVERIFY(document);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    // A file cut off anywhere still reads, and gives a prefix of the whole text.
    void truncatedTemplateReadsWhatItHas()
    {
        QFile file(QStringLiteral(":/templates/condizioni.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const QString full = RtfReader::read(whole)->toPlainText();
        QVERIFY(full.contains(u"11. Cessione, foro competente e integrazioni."_s));
        for (qsizetype cut = 0; cut < whole.size(); cut += 97) {
            const QString text = RtfReader::read(whole.left(cut))->toPlainText();
            const QString words = text.left(text.lastIndexOf(u' ') + 1).simplified();
            QVERIFY2(full.simplified().startsWith(words), qPrintable(QString::number(cut)));
        }
    }

    void recognisesRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
        QTest::newRow("leading blanks") << QByteArray("\r\n {\\rtf1 x}") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("zip") << QByteArray("PK\x03\x04") << false;
        QTest::newRow("plain") << QByteArray("rtf1") << false;
    }

    void recognisesRtf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rtf);
        QCOMPARE(RtfReader::looksLikeRtf(bytes), rtf);
    }
};

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
