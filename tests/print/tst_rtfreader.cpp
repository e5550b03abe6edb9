/*
 * Checks RtfReader::read, which turns RTF bytes into a QTextDocument, and RtfReader::looksLikeRtf.
 * Data-driven tests feed inputs through QTest rows and compare the plain text. Other tests walk
 * the resulting document with small helpers: one finds a fragment's character format, one a
 * block's format, one the image formats and one the distinct tables. Pictures are built in memory
 * from a 24×8 blue image, including one whose PNG header is rewritten to claim a huge size.
 * Several tests also bound the run time and read template files saved by a word processor, both
 * whole and cut every 97 bytes.
 */
#include "rtfreader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The format of the first fragment holding the text.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    // Walks every block and fragment in document order, so the first match wins. Text split across
    // fragments with different formats is not found, and no match gives a default-constructed
    // format.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return QTextCharFormat();
}

// Uses the block holding the first occurrence found by QTextDocument::find; each test passes text
// that is in the document.
QTextBlockFormat blockOf(const QTextDocument &document, const QString &text)
{
    return document.find(text).block().blockFormat();
}

// Collects the image format of each image fragment in document order; the picture tests count
// these to tell shown pictures from skipped ones.
QList<QTextImageFormat> picturesOf(const QTextDocument &document)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                pictures << it.fragment().charFormat().toImageFormat();
        }
    }
    return pictures;
}

// A table covers many blocks, so contains() keeps each table listed once, in the order its first
// block appears.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextTable *table = QTextCursor(block).currentTable();
        if (table && !tables.contains(table))
            tables << table;
    }
    return tables;
}

// Saves into memory through a QBuffer; a failed save leaves the returned array empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The picture tests expect this 24×8 size back when no goal size, scale or crop applies.
QImage logo()
{
    QImage image(24, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

// Computes CRC-32 bit by bit, low bit first, starting from all ones and inverting at the end, as
// PNG chunks carry it.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after a 1 bit is shifted out, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid PNG whose header claims a picture of width × height pixels.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Starts from the real encoded logo, so only the width and height lie; the CRC is recomputed
    // so the header still matches its checksum.
    QByteArray png = encoded(logo(), "png");
    // Signature (8), length (4), "IHDR" (4), then width and height; the CRC covers the
    // chunk type and its 13 data bytes.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // The CRC sits at offset 29, right after the 17 bytes it covers (12 + 17); all three values
    // are written big-endian, as PNG stores them.
    qToBigEndian(crc32(QByteArrayView(png).sliced(12, 17)), png.data() + 29);
    return png;
}

// QFINDTESTDATA locates the file. A missing file yields an empty array, so the test then fails on
// its counts rather than on opening.
QByteArray template_(const QString &name)
{
    QFile file(QFINDTESTDATA(u"templates/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRtfReader final : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs RTF bytes with the exact plain text expected. The malformed rows must still
    // give the text read before the damage.
    void readsText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, const char *rtf, const QString &text) {
            QTest::newRow(name) << QByteArray(rtf) << text;
        };
        row("paragraphs", "{\\rtf1\\ansi Uno\\par Due\\par}", "Uno\nDue");
        // CR and LF in the source are skipped, so "Uno" and " e due" join into one line.
        row("source line ends are no text", "{\\rtf1 Uno\r\n e due}", "Uno e due");
        row("cp1252 escapes", "{\\rtf1 perch\\'e8 \\'80 5 \\'96 fine}", u"perchè € 5 – fine"_s);
        row("unicode with fallback", "{\\rtf1 a\\u8364?b}", u"a€b"_s);
        row("negative unicode", "{\\rtf1 \\u-4064?}", QString(QChar(0xF020)));
        row("fallback length", "{\\rtf1\\uc2 \\u8364xyz}", u"€z"_s);
        // A \' escape counts as one fallback character, so \'e8 is skipped and only "!" follows
        // the è.
        row("fallback as escape", "{\\rtf1 \\u232\\'e8!}", u"è!"_s);
        // -10179 and -8704 become 0xD83D and 0xDE00, a high and a low surrogate that join into one
        // character.
        row("surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}",
            QString::fromUtf8("\xF0\x9F\x98\x80"));
        row("tab and line", "{\\rtf1 a\\tab b\\line c}", "a\tb\nc");
        row("literal braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\");
        row("nested groups", "{\\rtf1 a{\\b b{\\i c}d}e}", "abcde");
        row("font and colour tables",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}", "x");
        // A \* destination the reader does not know is dropped together with every group nested in
        // it.
        row("unknown destination", "{\\rtf1 {\\*\\unknownthing hidden {\\b deeper}}shown}",
            "shown");
        row("info and style sheet",
            "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 N;}}x}", "x");
        // Only the \fldrslt part of a field becomes text; the instruction does not.
        row("field shows its result",
            "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link");
        row("picture skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab");
        row("unknown words ignored", "{\\rtf1\\foo12\\bar-3 x\\zzz y}", "xy");
        // \bin3 skips exactly the three raw bytes after the space, so the braces among them
        // neither open nor close groups.
        row("binary skipped", "{\\rtf1 a\\bin3 {}}b}", "ab");
        // Closing braces beyond the outer group do not stop reading: text after them is still
        // added.
        row("extra closing braces", "{\\rtf1 a}}} b", "a b");
        // This row and the truncated ones after it keep whatever was read before the input ended.
        row("missing closing braces", "{\\rtf1 {\\b a{\\i b", "ab");
        row("truncated escape", "{\\rtf1 ab\\'e", "ab");
        row("truncated control word", "{\\rtf1 ab\\", "ab");
        row("truncated unicode", "{\\rtf1 ab\\u", "ab");
        // A \bin count beyond the end of the input consumes the rest, so "cd" is lost.
        row("binary past the end", "{\\rtf1 ab\\bin99999999 cd", "ab");
        row("bad hex", "{\\rtf1 a\\'zzb}", "azb");
        row("huge parameter", "{\\rtf1\\fs99999999999999999 x\\u99999999999?y}", "xy");
        row("empty input", "", "");
        // Input without an RTF header is read as plain text.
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
        // 100000 repetitions of "parola " make a 700000-character paragraph. The expected first
        // block is 20000 characters plus one ellipsis, 20001 in all.
        const QByteArray rtf =
            "{\\rtf1 " + QByteArray("parola ").repeated(100000) + "\\par {\\b dopo}\\par}";
        const auto document = RtfReader::read(rtf);
        // Two blocks means the cut does not swallow the following \par or the bold group after it.
        QCOMPARE(document->blockCount(), 2);
        const QString first = document->firstBlock().text();
        QCOMPARE(first.size(), 20001);
        QVERIFY(first.startsWith(QStringLiteral("parola parola")));
        QVERIFY(first.endsWith(QChar(0x2026)));
        QCOMPARE(document->lastBlock().text(), QStringLiteral("dopo"));
    }

    // Font sizes are in half-points, so \fs32 gives 16 pt; twips are divided by 15 to get pixels.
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

        // The title gets Arial from \deff0, since no \f is written before it.
        const QTextCharFormat title = formatOf(*document, "Titolo");
        QVERIFY(title.font().bold());
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(title.fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(blockOf(*document, "Titolo").alignment(), Qt::AlignHCenter);

        // \b0 before the \par turns bold off, so "destra" is not bold.
        QVERIFY(!formatOf(*document, "destra").font().bold());
        QCOMPARE(formatOf(*document, "destra").fontPointSize(), 10.0);
        QVERIFY(formatOf(*document, "corsivo").fontItalic());
        QVERIFY(!formatOf(*document, "destra").fontItalic());
        QVERIFY(formatOf(*document, "sotto").fontUnderline());
        QVERIFY(!formatOf(*document, " no").fontUnderline());
        // \cf1 picks colour table entry 1. The leading ';' leaves entry 0 empty, so entry 1 is
        // 200,10,20.
        QCOMPARE(formatOf(*document, "rosso").foreground().color(), QColor(200, 10, 20));
        QCOMPARE(formatOf(*document, "times").fontFamilies().toStringList(),
                 QStringList{"Times New Roman"});
        const QTextBlockFormat right = blockOf(*document, "destra");
        QCOMPARE(right.alignment(), Qt::AlignRight);
        QCOMPARE(right.leftMargin(), 48.0); // 720 twips at 15 twips to the pixel
        // \sa150 is 150 twips after the paragraph: 150 / 15 = 10 px bottom margin.
        QCOMPARE(right.bottomMargin(), 10.0);
        QCOMPARE(blockOf(*document, "giustificato").alignment(), Qt::AlignJustify);
        // \plain resets character formatting, so "semplice" falls back to 12 pt although \fs20 was
        // still in effect.
        QCOMPARE(formatOf(*document, "semplice").fontPointSize(), 12.0);
    }

    void readsPictures_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QSizeF>("size"); // printed size in pixels; empty when skipped
        QTest::addColumn<int>("problem"); // RtfPicture::Problem when skipped
        // The PNG goes in as hex digits; the JPEG is kept raw for the \bin row.
        const QByteArray png = encoded(logo(), "png").toHex();
        const QByteArray jpeg = encoded(logo(), "jpeg");
        const auto shown = [](const char *name, const QByteArray &rtf, QSizeF size) {
            // -1 in the problem column marks a picture that must be shown.
            QTest::newRow(name) << rtf << size << -1;
        };
        const auto skipped = [](const char *name, const QByteArray &rtf,
                                RtfPicture::Problem problem) {
            QTest::newRow(name) << rtf << QSizeF() << int(problem);
        };
        // Goal sizes are in twips: 3600 / 15 = 240 and 1200 / 15 = 80, whatever the 24×8 pixel
        // size.
        shown("png at its goal size",
              "{\\rtf1 a{\\pict\\pngblip\\picw24\\pich8\\picwgoal3600\\pichgoal1200 " + png + "}b}",
              QSizeF(240, 80));
        // Without a goal size the picture is shown at its pixel size, 24×8.
        shown("no goal: pixels of a screen", "{\\rtf1 {\\pict\\pngblip " + png + "}}",
              QSizeF(24, 8));
        // \picscalex50 halves 24 to 12 and \picscaley200 doubles 8 to 16.
        shown("scaled", "{\\rtf1 {\\pict\\pngblip\\picscalex50\\picscaley200 " + png + "}}",
              QSizeF(12, 16));
        // Cropping 90 twips from each side takes 6 px each, leaving 24 - 12 = 12 px of width.
        shown("cropped", "{\\rtf1 {\\pict\\pngblip\\piccropl90\\piccropr90 " + png + "}}",
              QSizeF(12, 8));
        // \bin is given the exact byte count; one space ends the control word and the raw JPEG
        // bytes follow.
        shown("jpeg as binary",
              "{\\rtf1 {\\pict\\jpegblip\\bin" + QByteArray::number(jpeg.size()) + " " + jpeg +
                  "}}",
              QSizeF(24, 8));
        // Both the \shppict picture and its \nonshppict alternative are present, and exactly one
        // picture must appear.
        shown("shape picture once, its fallback never",
              "{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\pngblip " +
                  png + "}}}",
              QSizeF(24, 8));
        skipped("metafile", "{\\rtf1 {\\pict\\wmetafile8 0100090000}}",
                RtfPicture::Problem::UnsupportedFormat);
        skipped("enhanced metafile", "{\\rtf1 {\\pict\\emfblip 0100}}",
                RtfPicture::Problem::UnsupportedFormat);
        // \picw and \pich of 100000 are refused from the declaration alone.
        skipped("declared too large",
                "{\\rtf1 {\\pict\\pngblip\\picw100000\\pich100000 " + png + "}}",
                RtfPicture::Problem::TooLarge);
        // No size is declared, so the 100000×100000 claim is only in the PNG header and must be
        // refused within the time limit readsPictures checks.
        skipped("header too large",
                "{\\rtf1 {\\pict\\pngblip " + pngClaiming(100000, 100000).toHex() + "}}",
                RtfPicture::Problem::TooLarge);
        // 21 MiB of 'a' are valid hex digits appended to the picture data, making it too long.
        skipped("data too long",
                "{\\rtf1 {\\pict\\pngblip " + png + QByteArray(21 * 1024 * 1024, 'a') + "}}",
                RtfPicture::Problem::TooLarge);
        // The hex data here does not decode as an image.
        skipped("not decodable", "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0aff}}",
                RtfPicture::Problem::Undecodable);
        // 200 + 200 twips is about 26.7 px, more than the 24 px width, so nothing is left to show.
        skipped("cropped away", "{\\rtf1 {\\pict\\pngblip\\piccropl200\\piccropr200 " + png + "}}",
                RtfPicture::Problem::Undecodable);
    }

    void readsPictures()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QSizeF, size);
        QFETCH(int, problem);
        QList<RtfPicture::Skipped> skipped;
        QElapsedTimer timer;
        timer.start();
        const auto document = RtfReader::read(rtf, &skipped);
        // Bounding the read at 3 s makes pictures that claim huge sizes count as failures if they
        // are slow to reject.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        const QList<QTextImageFormat> pictures = picturesOf(*document);
        if (problem < 0) {
            QVERIFY(skipped.isEmpty());
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(QSizeF(pictures.first().width(), pictures.first().height()), size);
            // The resource lookup proves the image was added to the document under the name its
            // format refers to, not only referenced.
            const QImage image =
                document->resource(QTextDocument::ImageResource, QUrl(pictures.first().name()))
                    .value<QImage>();
            QVERIFY(!image.isNull());
        } else {
            QVERIFY(pictures.isEmpty());
            QCOMPARE(skipped.size(), 1);
            QCOMPARE(int(skipped.first().problem), problem);
        }
    }

    void readsTables()
    {
        // Cell edges at 1500, 3000 and 4500 twips give three columns of 1500 / 15 = 100 px each.
        const QByteArray rtf =
            "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red217\\green217\\blue217;}"
            "before\\par"
            "\\trowd\\trqc\\trgaph75\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clcbpat2\\clmgf\\cellx1500"
            "\\clmrg\\cellx3000\\clvertalc\\clvmgf\\cellx4500"
            "\\pard\\intbl {\\b wide}\\cell\\cell\\pard\\intbl tall\\cell\\row"
            "\\trowd\\trqc\\trgaph75\\cellx1500\\cellx3000\\clvmrg\\cellx4500"
            "\\pard\\intbl one\\par two\\cell three {\\itap2 inner\\nestcell "
            "x\\nestcell}\\cell\\cell\\row"
            "\\trowd\\cellx2000\\pard\\intbl other layout\\cell\\row"
            "\\pard after\\par}";
        const auto document = RtfReader::read(rtf);
        const QList<QTextTable *> tables = tablesOf(*document);
        // The third row has only \cellx2000, so its layout differs and it starts a second table.
        QCOMPARE(tables.size(), 2); // rows with other columns start a table of their own
        QTextTable *table = tables.first();
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 3);
        const QTextTableFormat format = table->format();
        QCOMPARE(format.alignment(), Qt::AlignHCenter);
        QCOMPARE(format.columnWidthConstraints(),
                 (QList<QTextLength>{QTextLength(QTextLength::FixedLength, 100),
                                     QTextLength(QTextLength::FixedLength, 100),
                                     QTextLength(QTextLength::FixedLength, 100)}));

        // \clmgf on the first cell and \clmrg on the second merge them into one cell spanning two
        // columns.
        const QTextTableCell wide = table->cellAt(0, 0);
        QCOMPARE(wide.columnSpan(), 2);
        const QTextTableCellFormat wideFormat = wide.format().toTableCellFormat();
        // \brdrw30 is 30 twips, so 30 / 15 = 2 px; \brdrcf1 takes colour entry 1, red.
        QCOMPARE(wideFormat.topBorder(), 2.0);
        QCOMPARE(wideFormat.topBorderBrush().color(), QColor(255, 0, 0));
        QCOMPARE(wideFormat.bottomBorder(), 0.0); // no border where none is written
        // \trgaph75 gives 75 / 15 = 5 px of left padding.
        QCOMPARE(wideFormat.leftPadding(), 5.0);
        // \clcbpat2 shades the cell with colour entry 2, the 217 grey.
        QCOMPARE(wideFormat.background().color(), QColor(217, 217, 217));
        QVERIFY(formatOf(*document, "wide").font().bold());

        // \clvmgf in the first row and \clvmrg below it in the same column merge downwards into a
        // row span of 2; \clvertalc sets middle alignment.
        const QTextTableCell tall = table->cellAt(0, 2);
        QCOMPARE(tall.rowSpan(), 2);
        QCOMPARE(tall.format().verticalAlignment(), QTextCharFormat::AlignMiddle);

        // A \par inside a cell starts a new block in the same cell, so the cell holds "one" then
        // "two".
        QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), u"one"_s);
        QCOMPARE(table->cellAt(1, 0).lastCursorPosition().block().text(), u"two"_s);
        // A table inside a cell is read as that cell's text.
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), u"three inner\tx\t"_s);

        QCOMPARE(tables.last()->cellAt(0, 0).firstCursorPosition().block().text(),
                 u"other layout"_s);
        QVERIFY(document->toPlainText().startsWith(u"before\n"_s));
        QVERIFY(document->toPlainText().endsWith(u"after"_s));
        // "after" follows a \pard without \intbl, so it lies outside any table.
        QVERIFY(!QTextCursor(document->find(u"after"_s)).currentTable());
    }

    // Rows written without cell definitions still become a table, one cell per "\cell".
    void readsRowsWithoutDefinitions()
    {
        // Only \intbl and three \cell marks are given, with no \trowd or \cellx.
        const auto document = RtfReader::read("{\\rtf1\\intbl a\\cell b\\cell c\\cell\\row}");
        const QList<QTextTable *> tables = tablesOf(*document);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first()->columns(), 3);
        QCOMPARE(tables.first()->cellAt(0, 2).firstCursorPosition().block().text(), u"c"_s);
    }

    void readsCodePage_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("central european")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8 \\'b9}") << u"Šč ą"_s;
        QTest::newRow("western") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'8a\\'e8}") << u"Šè"_s;
        QTest::newRow("unknown falls back")
            << QByteArray("{\\rtf1\\ansi\\ansicpg9999 \\'8a\\'e8}") << u"Šè"_s;
        QTest::newRow("double-byte falls back")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'8a\\'e8}") << u"Šè"_s;
    }

    void readsCodePage()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(RtfReader::read(rtf)->toPlainText(), text);
    }

    // A numbered paragraph: the marker at the first-line indent, the text at the hanging
    // indent, whatever the default tab stops are.
    void alignsListText()
    {
        // Both paragraphs indent their text to 709 twips with a first line starting 283 twips
        // further left; only the second writes a tab stop at 709.
        const auto document =
            RtfReader::read("{\\rtf1 {\\listtext 1.\\tab}\\li709\\fi-283 Clause text\\par"
                            "\\pard{\\listtext 2.\\tab}\\tx709\\li709\\fi-283 Second\\par}");
        // A fixed width plus size() force layout, so line positions can be read.
        document->setTextWidth(600);
        document->size(); // lays the document out
        for (const QString &text : {u"Clause"_s, u"Second"_s}) {
            const QTextCursor found = document->find(text);
            const QTextBlock block = found.block();
            const QTextLine line = block.layout()->lineAt(0);
            // Adds the cursor's x in its line to the block's layout offset and subtracts the
            // document margin, giving x relative to the text area.
            const qreal textX = line.cursorToX(found.selectionStart() - block.position()) +
                                block.layout()->position().x() - document->documentMargin();
            // 709 / 15 is about 47.3 px, so within 1 px the text must start at the hanging indent,
            // with or without the written tab stop.
            QVERIFY2(qAbs(textX - 709 / 15.0) < 1.0, qPrintable(QString::number(textX)));
        }
    }

    // Templates saved by a word processor: the logo once at its size beside the company
    // lines, the conditions' numbered clauses and bordered table.
    void readsWordProcessorTemplates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("png logo") << u"letterhead-png.rtf"_s;
        QTest::newRow("jpeg logo") << u"letterhead-jpeg.rtf"_s;
    }

    // No picture may be skipped, the logo must be about 240×80 px in both files, and the company
    // lines sit in the second cell of a two-column table.
    void readsWordProcessorTemplates()
    {
        QFETCH(QString, file);
        QList<RtfPicture::Skipped> skipped;
        const auto letterhead = RtfReader::read(template_(file), &skipped);
        QVERIFY(skipped.isEmpty());
        const QList<QTextImageFormat> pictures = picturesOf(*letterhead);
        QCOMPARE(pictures.size(), 1);
        QVERIFY(qAbs(pictures.first().width() - 240) < 0.5);
        QVERIFY(qAbs(pictures.first().height() - 80) < 0.5);
        const QList<QTextTable *> tables = tablesOf(*letterhead);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first()->columns(), 2);
        QVERIFY(tables.first()->cellAt(0, 1).firstCursorPosition().block().text().contains(
            u"Tessitura Brembana"_s));
    }

    void readsWordProcessorConditions()
    {
        // Expects one 4×2 table whose header cell has borders and shading, and a clause with a
        // positive left margin and a negative first-line indent.
        const auto conditions = RtfReader::read(template_(u"conditions.rtf"_s));
        const QList<QTextTable *> tables = tablesOf(*conditions);
        QCOMPARE(tables.size(), 1);
        QTextTable *table = tables.first();
        QCOMPARE(table->rows(), 4);
        QCOMPARE(table->columns(), 2);
        const QTextTableCellFormat header = table->cellAt(0, 0).format().toTableCellFormat();
        QVERIFY(header.topBorder() > 0);
        QVERIFY(header.leftBorder() > 0);
        QVERIFY(header.background().style() != Qt::NoBrush);
        QVERIFY(table->cellAt(2, 1).firstCursorPosition().block().text().contains(u"1%"_s));
        const QTextBlockFormat clause = blockOf(*conditions, u"La merce viaggia"_s);
        QVERIFY(clause.leftMargin() > 0);
        QVERIFY(clause.textIndent() < 0);
    }

    // Damaged files of every kind end, quickly, with a document.
    void survivesAnyInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        // 200000 opening braces nest groups far deeper than any real document, and only 10 are
        // closed.
        QTest::newRow("deep nesting") << QByteArray(200000, '{') + "x" + QByteArray(10, '}');
        QTest::newRow("only closing") << QByteArray(100000, '}');
        QTest::newRow("long control word") << "{\\rtf1\\" + QByteArray(100000, 'a') + " x}";
        QTest::newRow("long parameter") << "{\\rtf1\\fs" + QByteArray(100000, '9') + " x}";
        QTest::newRow("many unicode skips") << "{\\rtf1\\uc10" + QByteArray(50000, '\\') + "}";
        // The alphabet holds RTF syntax characters, digits, hex letters, the letters of "pard" and
        // two high bytes; sizeof minus one leaves out the terminating NUL.
        static const char alphabet[] = "{}\\'u0123456789abcdef pard\x80\xff;";
        QByteArray noise(200000, '\0');
        // A fixed seed makes the noise the same on every run, so a failure can be repeated.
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
        // Every damaged input must finish within 5 s.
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
        // Cuts every 97 bytes from 0. At cut 0 the text is empty and lastIndexOf returns -1, so
        // words is empty and the check passes.
        for (qsizetype cut = 0; cut < whole.size(); cut += 97) {
            const QString text = RtfReader::read(whole.left(cut))->toPlainText();
            // Text after the last space is dropped because a cut can split a word or an escape;
            // simplified() ignores differences in whitespace and line breaks.
            const QString words = text.left(text.lastIndexOf(u' ') + 1).simplified();
            QVERIFY2(full.simplified().startsWith(words), qPrintable(QString::number(cut)));
        }
    }

    void recognisesRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rtf");
        // Leading CR, LF and spaces before the brace are allowed, while "rtf1" without the opening
        // brace and backslash is not RTF.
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
