/*
 * Tests the report layout. TableFormat parses column strings, ReportLayout::lay places table
 * cells, paragraphs and rich-text slices onto pages, and ReportRenderer writes the result as a
 * PDF. The helper textsOf turns each text item of a page into its left end, right end and
 * baseline, measuring width with the metrics of the item's own font. find picks one text by exact
 * match. With these, a test compares positions with the page margins, the column edges and the
 * page body, all in the units of document.page.
 */
#include "printfixture.h"
#include "reportlayout.h"
#include "reportrenderer.h"
#include "richtextpages.h"
#include "rtfreader.h"
#include "tableformat.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

namespace {

// The texts of a page with their left and right ends and baselines.
struct Placed {
    QString text;
    qreal left = 0;
    qreal right = 0;
    qreal baseline = 0;
};

// Only PageText items are collected; rich-text slices and any other kind are skipped. The right
// end is the baseline x plus the measured advance, so it marks where the glyphs end, not where the
// cell ends.
QList<Placed> textsOf(const ReportPage &page)
{
    QList<Placed> texts;
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<PageText>(&item)) {
            const QFontMetricsF metrics(ReportLayout::font(text->font));
            texts << Placed{text->text, text->baseline.x(),
                            text->baseline.x() + metrics.horizontalAdvance(text->text),
                            text->baseline.y()};
        }
    }
    return texts;
}

// When nothing matches, the result's text is "<missing ...>" and its positions are zero, so a
// failed comparison shows which text was absent. breaksPagesAboveTheFooterAndRepeatsHeadings also
// uses this to test whether a text is on a page at all.
Placed find(const ReportPage &page, const QString &text)
{
    for (const Placed &placed : textsOf(page)) {
        if (placed.text == text)
            return placed;
    }
    return Placed{QStringLiteral("<missing %1>").arg(text)};
}

// By default a cell follows its column's alignment and covers a single column.
ReportCell cell(const QString &text, CellAlignment alignment = CellAlignment::Column, int span = 1)
{
    ReportCell result;
    result.text = text;
    result.alignment = alignment;
    result.span = span;
    return result;
}

// Two columns, 2000 wide and a centred 1000, but each row fills only the first column, with the
// texts "row 1" to "row count".
ReportTable numberedRows(int count)
{
    ReportTable table;
    table.columns = TableFormat::parse(QStringLiteral("2000|^1000"));
    for (int i = 1; i <= count; ++i)
        table.rows << ReportRow{{cell(QStringLiteral("row %1").arg(i))}};
    return table;
}

} // namespace

class TestReportLayout final : public QObject {
    Q_OBJECT

private slots:
    // A leading "^" marks a column as centred. A trailing bar adds no column, and an empty string
    // gives none. The part "12x" does not parse and becomes a zero-width column, but it still
    // holds its place, so "^50" stays second.
    void parsesColumnFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<TableColumn>>("columns");
        QTest::newRow("trailing bar")
            << "^1000|^2260|" << QList<TableColumn>{{1000, true}, {2260, true}};
        QTest::newRow("mixed") << "^900|384|^650"
                               << QList<TableColumn>{{900, true}, {384, false}, {650, true}};
        QTest::newRow("empty") << "" << QList<TableColumn>{};
        QTest::newRow("slip keeps the others in place")
            << "12x|^50" << QList<TableColumn>{{0, false}, {50, true}};
    }

    void parsesColumnFormats()
    {
        QFETCH(QString, format);
        QFETCH(QList<TableColumn>, columns);
        QCOMPARE(TableFormat::parse(format), columns);
    }

    // The columns 1000, 2000, 1000 and 1500 put the edges at 0, 1000, 3000, 4000 and 5500 from the
    // page's left. "centred" sits in a centred column, so its middle lands at 1000 + 2000/2 =
    // 2000. "text" is left-aligned at 3000 even though its column is centred, and "number" ends at
    // 5500. "wide" spans three columns and ends at 4000, so "last" moves into the fourth column.
    void placesCellsByColumnAlignmentAndSpan()
    {
        ReportDocument document;
        ReportTable table;
        table.columns = TableFormat::parse(QStringLiteral("1000|^2000|^1000|1500"));
        table.rows << ReportRow{{cell("left"), cell("centred"), cell("text", CellAlignment::Text),
                                 cell("number", CellAlignment::Number)}}
                   << ReportRow{{cell("wide", CellAlignment::Number, 3), cell("last")}};
        document.add(table);
        const ReportLayout layout = ReportLayout::lay(document);
        const ReportPage &page = layout.pages().first();
        const qreal left = document.page.left;
        const qreal padding = table.horizontalPadding;

        QCOMPARE(find(page, "left").left, left + padding);
        const Placed centred = find(page, "centred");
        QCOMPARE((centred.left + centred.right) / 2, left + 1000 + 1000);
        QCOMPARE(find(page, "text").left, left + 3000 + padding);
        QCOMPARE(find(page, "number").right, left + 5500 - padding);
        // A cell spanning three columns ends where the third does.
        QCOMPARE(find(page, "wide").right, left + 4000 - padding);
        QCOMPARE(find(page, "last").left, left + 4000 + padding);
        QVERIFY(find(page, "wide").baseline > find(page, "left").baseline);
    }

    // An 8-point cell and a 14-point cell in one row must have exactly the same baseline.
    void cellsOfARowShareTheirBaseline()
    {
        ReportDocument document;
        ReportTable table;
        table.columns = TableFormat::parse(QStringLiteral("1000|2000"));
        ReportCell small = cell("small");
        small.font.points = 8;
        ReportCell large = cell("large");
        large.font.points = 14;
        table.rows << ReportRow{{small, large}};
        document.add(table);
        const ReportLayout layout = ReportLayout::lay(document);
        const ReportPage &page = layout.pages().first();
        QCOMPARE(find(page, "small").baseline, find(page, "large").baseline);
    }

    // Of 300 rows, the first is turned into the running heading "sizes", so "row 1" never appears:
    // 299 rows are seen, starting from "row 2". The page break puts "back page" alone on the last
    // page, which this test expects to carry no footer. The page number's baseline is the page
    // height minus pageNumberFromBottom, plus the ascent of its font.
    void breaksPagesAboveTheFooterAndRepeatsHeadings()
    {
        ReportDocument document;
        document.footer = QStringLiteral("footer line");
        document.pageNumberFormat = QStringLiteral("Page %1 of %2");
        ReportTable table = numberedRows(300);
        table.rows[0].runningHeading = true; // heads the rows after it
        table.rows[0].cells[0].text = QStringLiteral("sizes");
        auto heading = std::make_shared<ReportTable>();
        heading->columns = table.columns;
        heading->rows << ReportRow{{cell("column heading")}};
        table.pageHeading = heading;
        document.add(table);
        document.add(ReportPageBreak{});
        document.add(ReportParagraph{QStringLiteral("back page"), ReportFont{}});

        const ReportLayout layout = ReportLayout::lay(document);
        QVERIFY(layout.pageCount() >= 4);
        QStringList seen;
        for (int i = 0; i < layout.pageCount(); ++i) {
            const ReportPage &page = layout.pages().at(i);
            const bool last = i == layout.pageCount() - 1;
            QCOMPARE(find(page, "footer line").text == u"footer line", !last);
            QCOMPARE(find(page, QStringLiteral("Page %1 of %2").arg(i + 1).arg(layout.pageCount()))
                         .baseline,
                     document.page.height - document.pageNumberFromBottom +
                         QFontMetricsF(ReportLayout::font(document.pageNumberFont)).ascent());
            for (const Placed &placed : textsOf(page)) {
                if (placed.text.startsWith(u"row "))
                    seen << placed.text;
                if (placed.text.startsWith(u"row ") || placed.text == u"sizes")
                    QVERIFY(placed.baseline < document.page.bodyBottom());
            }
            if (i > 0 && !last) {
                // The continuation starts with the page heading, then the running heading.
                QCOMPARE(textsOf(page).at(0).text, QStringLiteral("column heading"));
                QCOMPARE(textsOf(page).at(1).text, QStringLiteral("sizes"));
            }
        }
        QCOMPARE(seen.size(), 299);
        QCOMPARE(seen.first(), QStringLiteral("row 2"));
        QCOMPARE(seen.last(), QStringLiteral("row 300"));
        QCOMPARE(textsOf(layout.pages().last()).first().text, QStringLiteral("back page"));
    }

    // Every seventh row, from index 0, keeps with the next one. These are "row 1", "row 8" and so
    // on, where (n - 1) % 7 == 0. None of them may end a page, except "row 400": 399 % 7 is 0, but
    // no row follows it. mid(4) drops the "row " prefix.
    void headingIsNeverLastOnAPage()
    {
        ReportDocument document;
        ReportTable table = numberedRows(400);
        for (int i = 0; i < table.rows.size(); i += 7)
            table.rows[i].keepWithNext = true;
        document.add(table);
        const ReportLayout layout = ReportLayout::lay(document);
        for (const ReportPage &page : layout.pages()) {
            const QString last = textsOf(page).last().text;
            const int number = last.mid(4).toInt();
            QVERIFY2((number - 1) % 7 != 0 || number == 400, qPrintable(last));
        }
    }

    // Master data may hold a text of any length; a field shows at most a page of it, cut
    // with an ellipsis, and the table goes on below it.
    void longFieldIsCutToAPageWithAnEllipsis()
    {
        // 200000 repeats of "Rossi " make about 1.2 million characters. The field is cut so that
        // the first page stays within the body and ends on an ellipsis (U+2026) no further right
        // than the second column's edge at 3000. "after" opens the second and last page.
        ReportDocument document;
        ReportTable table;
        table.columns = TableFormat::parse(QStringLiteral("1000|2000"));
        table.rows << ReportRow{{cell("name"), cell(QStringLiteral("Rossi ").repeated(200000),
                                                    CellAlignment::Text)}}
                   << ReportRow{{cell("after")}};
        document.add(table);
        const ReportLayout layout = ReportLayout::lay(document);

        QCOMPARE(layout.pageCount(), 2);
        const QList<Placed> first = textsOf(layout.pages().first());
        QVERIFY(first.size() > 10);
        for (const Placed &placed : first)
            QVERIFY2(placed.baseline < document.page.bodyBottom(), qPrintable(placed.text));
        QVERIFY(first.last().text.endsWith(QChar(0x2026)));
        QVERIFY(first.last().right <= document.page.left + 3000);
        QCOMPARE(textsOf(layout.pages().last()).first().text, QStringLiteral("after"));
    }

    // 150 paragraphs at \fs24 (12 points, since RTF counts half-points) follow a plain paragraph
    // and fill three pages. Each slice must start where the previous one ended, starting from 0,
    // and the last must end at the document's full height, so nothing is skipped or repeated. The
    // 0.5 allows for rounding at the body's bottom.
    void richTextRunsOnAcrossPagesWithoutLoss()
    {
        QByteArray rtf = "{\\rtf1\\fs24 ";
        for (int i = 1; i <= 150; ++i)
            rtf += "Paragrafo " + QByteArray::number(i) + "\\par ";
        rtf += "}";
        ReportDocument document;
        document.add(ReportParagraph{QStringLiteral("before"), ReportFont{}});
        document.add(ReportRichText{RtfReader::read(rtf)});
        const ReportLayout layout = ReportLayout::lay(document);
        QCOMPARE(layout.pageCount(), 3);
        // The slices follow each other in the document and stay inside the page body.
        qreal end = 0;
        qreal height = -1;
        for (const ReportPage &page : layout.pages()) {
            for (const PageItem &item : page.items) {
                if (const auto *slice = std::get_if<PageRichText>(&item)) {
                    QCOMPARE(slice->top, end);
                    QVERIFY(slice->at.y() + slice->bottom - slice->top <=
                            document.page.bodyBottom() + 0.5);
                    end = slice->bottom;
                    height = slice->document->size().height();
                }
            }
        }
        QCOMPARE(end, height);
    }

    // Pages are cut below whole table rows only, however tall the rows.
    void tableRowsMoveToTheNextPageWhole()
    {
        // 60 two-cell rows of three lines each. Every slice must end at one of the row bottoms
        // from cutPositions, or at the end of the document.
        QByteArray rtf = "{\\rtf1\\fs24 ";
        for (int i = 1; i <= 60; ++i)
            rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl row " + QByteArray::number(i) +
                   "\\line two\\line three\\cell " + QByteArray::number(i) + "\\cell\\row";
        rtf += "}";
        ReportDocument document;
        document.add(ReportRichText{RtfReader::read(rtf)});
        const ReportLayout layout = ReportLayout::lay(document);
        QVERIFY(layout.pageCount() > 1);
        for (const ReportPage &page : layout.pages()) {
            for (const PageItem &item : page.items) {
                if (const auto *slice = std::get_if<PageRichText>(&item)) {
                    const QList<qreal> rowBottoms = RichTextPages::cutPositions(*slice->document);
                    QVERIFY2(rowBottoms.contains(slice->bottom) ||
                                 slice->bottom >= slice->document->size().height(),
                             qPrintable(QString::number(slice->bottom)));
                }
            }
        }
    }

    // A picture or a table wider than the page body is shrunk to it, keeping its shape.
    void widePicturesAndTablesFitTheBody()
    {
        // The picture is 3000 by 300 pixels, a shape of 10 to 1, and the table's cell edges at
        // 30000 and 60000 twips are far wider than the body. At 1440 twips per inch and 96 pixels
        // per inch, one pixel is 15 twips, so the body's width in pixels is bodyWidth / 15.
        QImage wide(3000, 300, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        wide.save(&buffer, "png");
        const QByteArray rtf =
            "{\\rtf1{\\pict\\pngblip " + png.toHex() +
            "}\\par\\trowd\\cellx30000\\cellx60000\\pard\\intbl a\\cell b\\cell\\row}";
        ReportDocument document;
        document.add(ReportRichText{RtfReader::read(rtf)});
        const ReportLayout layout = ReportLayout::lay(document);
        const auto *slice = std::get_if<PageRichText>(&layout.pages().first().items.first());
        QVERIFY(slice);
        const qreal bodyInPixels = document.page.bodyWidth() / 15.0;
        const QTextImageFormat picture =
            slice->document->begin().begin().fragment().charFormat().toImageFormat();
        QVERIFY(picture.isValid());
        QVERIFY2(picture.width() <= bodyInPixels + 0.01,
                 qPrintable(QString::number(picture.width())));
        QCOMPARE(picture.width() / picture.height(), 10.0);
        QVERIFY(slice->document->size().width() <= document.page.bodyWidth() + 1);
    }

    // Indents print at their size on paper: one inch is 1440 twips on the page.
    void indentsKeepTheirSizeOnPaper()
    {
        // \li1440 and \ri720 leave a line width of bodyWidth - 2160. The second paragraph's
        // \li2160 with \fi-720 starts its first line at 2160 - 720 = 1440.
        ReportDocument document;
        document.add(ReportRichText{RtfReader::read(
            "{\\rtf1\\li1440\\ri720 indented\\par\\pard\\li2160\\fi-720 hanging\\par}")});
        // Laid out twice (a preview, then the printer): the same indents both times.
        ReportLayout::lay(document);
        // The first layout is thrown away; this second one must show the same indents, so laying
        // out does not scale them twice.
        const ReportLayout layout = ReportLayout::lay(document);
        const auto *slice = std::get_if<PageRichText>(&layout.pages().first().items.first());
        QVERIFY(slice);
        const QTextBlock indented = slice->document->begin();
        QCOMPARE(qRound(indented.layout()->lineAt(0).x()), 1440);
        QCOMPARE(qRound(indented.layout()->lineAt(0).width()), document.page.bodyWidth() - 2160);
        QCOMPARE(qRound(indented.next().layout()->lineAt(0).x()), 1440);
    }

    // The PDF must have as many pages as the layout. "row 1\n" carries a newline so that "row 10"
    // or "row 100" cannot match it, and the last page must carry "Page N of N".
    void writesThePagesAsPdf()
    {
        ReportDocument document;
        document.pageNumberFormat = QStringLiteral("Page %1 of %2");
        document.add(numberedRows(200));
        const ReportLayout layout = ReportLayout::lay(document);
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("rows.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        QVERIFY(ReportRenderer::writePdf(layout, pdf, QStringLiteral("test")));
        pdf.close();
        const QStringList pages = PrintFixture::pages(PrintFixture::pdfText(pdf.fileName()));
        QCOMPARE(pages.size(), layout.pageCount());
        QVERIFY(pages.first().contains(QStringLiteral("row 1\n")));
        QVERIFY(pages.last().contains(QStringLiteral("row 200\n")));
        QVERIFY(pages.last().contains(QStringLiteral("Page %1 of %1").arg(layout.pageCount())));
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
