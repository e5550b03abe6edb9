/*
 * Tests the order confirmation print end to end. Each test stores an order in a new data folder
 * through PrintFixture, runs ConfirmationPrint::prepare and savePdf, and reads the PDF back with
 * pdftotext. Some tests inspect the prepared page layout directly instead. The checks cover labels
 * in both languages, size headings, Italian number formatting, the second row for sizes 14 to 20,
 * page breaks with footer and page numbers, notes indentation, the missing-size-set warning and an
 * unknown order. The helper printed turns a failure into marker text, so a failing comparison
 * shows the error message.
 */
#include "confirmationprint.h"
#include "orderconfirmation.h"
#include "printfixture.h"
#include "reportlayout.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using PrintFixture::Line;

// The order confirmation of stored orders, read back from the PDF as poppler sees it.
class TestOrderConfirmation final : public QObject {
    Q_OBJECT

private:
    // Prepares the confirmation of the given order number, saves it as "<number>.pdf" in the test
    // folder and returns its text. On failure it returns "<not prepared: …>" or "<not saved: …>"
    // with the English message. When warnings is given, it receives the warnings of the
    // preparation even if saving fails later.
    QString printed(const QString &number, bool english = false,
                    QList<MessageText> *warnings = nullptr)
    {
        auto prepared = ConfirmationPrint::prepare(m_dir->path(), number, english);
        if (!prepared)
            return u"<not prepared: " + prepared.error().english + u'>';
        if (warnings)
            *warnings = prepared->warnings;
        const QString pdf = m_dir->filePath(number + QStringLiteral(".pdf"));
        if (auto saved = ConfirmationPrint::savePdf(*prepared, pdf); !saved)
            return u"<not saved: " + saved.error().english + u'>';
        return PrintFixture::pdfText(pdf);
    }

    // The printed line that starts with the text, blanks squeezed.
    static QString lineStarting(const QString &text, const QString &start)
    {
        // pdftotext -layout pads columns with runs of spaces; simplified squeezes them to single
        // spaces. The first matching line wins, and an empty string comes back when none matches.
        for (const QString &line : text.split(u'\n')) {
            const QString simple = line.simplified();
            if (simple.startsWith(start))
                return simple;
        }
        return QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase()
    {
        // Numbers are printed in the local format; these tests read the Italian one.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    // Every test gets a new folder with the master data but no stored orders.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        PrintFixture::create(*m_dir);
    }

    void labelsFollowTheLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("italian") << false << QStringList{"Data Ordine",  "N° Ordine",
                                                         "Agente",       "Consegna",
                                                         "Listino",      "Cliente",
                                                         "Indirizzo",    "Loc.",
                                                         "Cap",          "Tel.",
                                                         "P.IVA",        "C.F",
                                                         "Pag.",         "Dettaglio Ordine",
                                                         "Art.",         "Desc. Articolo",
                                                         "Desc. Colore", "Quantità x taglie",
                                                         "Totale"};
        // "Totale" and "Loc." are the same in both lists; the English list has no "C.F" entry.
        QTest::newRow("english") << true << QStringList{"Order Date",    "N° Order",   "Agent",
                                                        "Delivery",      "Price List", "Custom.",
                                                        "Address",       "Loc.",       "Zip Code",
                                                        "Phone",         "VAT",        "Pay.",
                                                        "Order Details", "Prod.",      "Desc. Prod",
                                                        "Desc. Color",   "Qty x size", "Totale"};
    }

    void labelsFollowTheLanguage()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, labels);
        // The order is stored as "42" but printed by asking for "000042", and the header shows
        // "000042".
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("42"),
                                 {{"AB12", "Giacca lana", {1}, 12}});
        const QString text = printed(QStringLiteral("000042"), english);
        for (const QString &label : labels)
            QVERIFY2(text.contains(label), qPrintable(label));
        // The data the header shows, from the stored order and the master data.
        for (const char *value :
             {"Estate 2024", "14/02/2024", "000042", "Mario Bianchi", "Entro fine mese",
              "Listino Base", "C00001", "Rossi Abbigliamento", "Via Roma 1", "20100",
              "Ri.Ba. 30 gg", "RSSMRA70A01F205X"})
            QVERIFY2(text.contains(QString::fromUtf8(value)), value);
        // The clauses are the same in both languages.
        QVERIFY(text.contains("nn.1 (conferma dell'ordine"));
        QVERIFY(text.contains("Customer's stamp and signature for specific approval"));
        QVERIFY(text.contains("Firma del committente / Customer's signature"));
    }

    // The four lines use size sets T1, T1, T2, T1. A heading is printed only where the set
    // changes, giving three headings, not four.
    void oneSizeHeadingPerSizeSetChange()
    {
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("7"),
                                 {{"AB12", "Giacca lana", {1}, 12},
                                  {"AB12", "Giacca lana", {0, 1}, 12},
                                  {"CD34", "Pantalone", {0, 0, 2}, 12},
                                  {"AB12", "Giacca lana", {0, 0, 3}, 12}});
        const QString text = printed(QStringLiteral("7"));
        QCOMPARE(PrintFixture::pages(text).size(), 2);
        const QStringList lines = text.split(u'\n');
        QStringList headings;
        for (const QString &line : lines) {
            const QString simple = line.simplified();
            if (simple == u"40 42 44 46 48" || simple == u"XS S M L XL")
                headings << simple;
        }
        QCOMPARE(headings, (QStringList{"40 42 44 46 48", "XS S M L XL", "40 42 44 46 48"}));
    }

    void quantitiesPricesAndTotals()
    {
        // Quantities add up to 5 + 4 + 1 + 1000 = 1010 pieces; the XL20 line checks thousands
        // grouping in both quantity and price.
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("8"),
                                 {{"AB12", "Giacca lana", {2, 0, 3}, 12},
                                  {"CD34", "Pantalone", {0, 4}, 12.5},
                                  {"AB12", "Giacca lana", {0, 1}, 12.25, "000012", "Blu"},
                                  {"XL20", "Maglia", {1000}, 1234.5}});
        const QString text = printed(QStringLiteral("8"));
        // Sizes without a quantity stay blank; prices show one or two decimals.
        QCOMPARE(lineStarting(text, "AB12 Giacca lana 000005"),
                 QStringLiteral("AB12 Giacca lana 000005 Rosso 2 3 5 12,0"));
        QCOMPARE(lineStarting(text, "CD34"),
                 QStringLiteral("CD34 Pantalone 000005 Rosso 4 4 12,5"));
        QCOMPARE(lineStarting(text, "AB12 Giacca lana 000012"),
                 QStringLiteral("AB12 Giacca lana 000012 Blu 1 1 12,25"));
        QCOMPARE(lineStarting(text, "XL20"),
                 QStringLiteral("XL20 Maglia 000005 Rosso 1.000 1.000 1.234,5"));
        // 5 × 12 + 4 × 12.5 + 1 × 12.25 + 1000 × 1234.5
        QCOMPARE(lineStarting(text, "Totale"), QStringLiteral("Totale 1.010 1.234.622,25"));
    }

    // Sizes 12 to 20 hold their own number and the rest are zero. Sizes 1 to 13 sit on the first
    // row of the heading and of the line, and 14 to 20 on a second row.
    void sizesFourteenToTwentyArePrintedAndCounted()
    {
        QList<int> quantities;
        for (int size = 1; size <= 20; ++size)
            quantities << (size >= 12 ? size : 0);
        PrintFixture::storeOrder(
            DataFolder(m_dir->path()), QStringLiteral("9"),
            {{"XL20", "Maglia", quantities, 30}, {"AB12", "Giacca lana", {1}, 12}});
        const QString text = printed(QStringLiteral("9"));
        QCOMPARE(lineStarting(text, "L1 L2"),
                 QStringLiteral("L1 L2 L3 L4 L5 L6 L7 L8 L9 L10 L11 L12 L13"));
        QCOMPARE(lineStarting(text, "L14"), QStringLiteral("L14 L15 L16 L17 L18 L19 L20"));
        // Only sizes 12 and 13 show on the first row; 144 is 12 + 13 + … + 20.
        QCOMPARE(lineStarting(text, "XL20"), QStringLiteral("XL20 Maglia 000005 Rosso 12 13 "
                                                            "144 30,0"));
        QCOMPARE(lineStarting(text, "14 15"), QStringLiteral("14 15 16 17 18 19 20"));
        // 145 pieces are 144 plus the one AB12 piece, and 144 × 30 + 12 = 4332 prints as
        // "4.332,00".
        QCOMPARE(lineStarting(text, "Totale"), QStringLiteral("Totale 145 4.332,00"));
        // A line without large sizes gets no second row: the next line follows at once.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("AB12[^\\n]*\\n\\s*\\d"))));
    }

    // Checks the placement of each label against its quantity in the prepared layout rather than
    // the PDF text. All 20 sizes hold 101 to 120, so every label has a quantity, and on both rows.
    void sizeLabelStandsOverItsQuantity()
    {
        QList<int> quantities;
        for (int size = 1; size <= 20; ++size)
            quantities << 100 + size;
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("10"),
                                 {{"XL20", "Maglia", quantities, 1}});
        auto prepared = ConfirmationPrint::prepare(m_dir->path(), QStringLiteral("10"), false);
        QVERIFY(prepared);
        // Right edges and rows of every printed text on the first page, by text.
        QHash<QString, QPointF> rightEdges;
        // The right edge is the baseline x plus the text advance in the item's font. QHash keys by
        // text, so a repeated text keeps only its last position; the quantities 101 to 120 do not
        // repeat the labels.
        for (const PageItem &item : prepared->layout.pages().first().items) {
            if (const auto *text = std::get_if<PageText>(&item)) {
                const QFontMetricsF metrics(ReportLayout::font(text->font));
                rightEdges.insert(text->text,
                                  {text->baseline.x() + metrics.horizontalAdvance(text->text),
                                   text->baseline.y()});
            }
        }
        for (int size = 1; size <= 20; ++size) {
            const QString label = QStringLiteral("L%1").arg(size);
            const QString quantity = QString::number(100 + size);
            QVERIFY2(rightEdges.contains(label) && rightEdges.contains(quantity),
                     qPrintable(label));
            // Within one point horizontally counts as right-aligned, and a smaller y puts the
            // label above its quantity.
            QVERIFY2(qAbs(rightEdges[label].x() - rightEdges[quantity].x()) < 1, qPrintable(label));
            QVERIFY2(rightEdges[label].y() < rightEdges[quantity].y(), qPrintable(label));
        }
    }

    // 120 lines alternate CD34 and AB12 with 1 to 3 pieces and two lines of notes, filling five
    // pages.
    void footerOnEveryPageButTheLastAndPageNumbersOnAll()
    {
        QList<Line> lines;
        for (int i = 0; i < 120; ++i)
            lines << Line{
                i % 2 ? "AB12" : "CD34", QStringLiteral("Riga %1").arg(i + 1), {1 + i % 3}, 12};
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("120"), lines,
                                 QStringLiteral("Consegna al magazzino\r\nRitiro entro marzo"));
        const QStringList pages = PrintFixture::pages(printed(QStringLiteral("120")));
        QCOMPARE(pages.size(), 5);
        for (int i = 0; i < pages.size(); ++i) {
            const bool last = i == pages.size() - 1;
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 5").arg(i + 1)),
                     qPrintable(QString::number(i + 1)));
            // The signature footer appears on pages 1 to 4 only; the last page instead holds the
            // general conditions.
            QCOMPARE(pages[i].contains("Firma del committente"), !last);
        }
        QVERIFY(pages.last().contains("CONDIZIONI GENERALI DI VENDITA"));
        // Every line is printed once, none lost at a page break.
        for (int i = 0; i < 120; ++i) {
            // The spaces around the description keep "Riga 1" from matching inside "Riga 10" or
            // "Riga 100", so the count over all pages must be exactly one.
            const QString description = QStringLiteral(" Riga %1 ").arg(i + 1);
            QCOMPARE(pages.join(QString()).count(description), 1);
        }
        // The notes print on page 4, after the order lines and before the conditions page.
        QVERIFY(pages[3].contains("Ritiro entro marzo"));
    }

    // The CRLF in the notes splits them into two printed texts, and only the first gets ten
    // leading spaces.
    void onlyTheFirstNotesLineIsIndented()
    {
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("13"),
                                 {{"AB12", "Giacca lana", {1}, 12}},
                                 QStringLiteral("Consegna al magazzino\r\nRitiro entro marzo"));
        auto prepared = ConfirmationPrint::prepare(m_dir->path(), QStringLiteral("13"), false);
        QVERIFY(prepared);
        QStringList notes;
        for (const PageItem &item : prepared->layout.pages().first().items) {
            if (const auto *text = std::get_if<PageText>(&item);
                text && (text->text.contains(QStringLiteral("Consegna al")) ||
                         text->text.contains(QStringLiteral("Ritiro"))))
                notes << text->text;
        }
        QCOMPARE(notes, (QStringList{QString(10, u' ') + QStringLiteral("Consegna al magazzino"),
                                     QStringLiteral("Ritiro entro marzo")}));
    }

    // NS99 and NS98 use size set TX, which Taglie does not hold. Three such lines over two
    // articles must give a single warning with its Italian and English text.
    void articleWithoutSizeSetIsToldOncePerPrint()
    {
        PrintFixture::storeOrder(DataFolder(m_dir->path()), QStringLiteral("12"),
                                 {{"NS99", "Senza taglie", {1}, 5},
                                  {"NS99", "Senza taglie", {2}, 5},
                                  {"NS98", "Senza taglie 2", {3}, 5},
                                  {"AB12", "Giacca lana", {1}, 12}});
        QList<MessageText> warnings;
        const QString text = printed(QStringLiteral("12"), false, &warnings);
        QCOMPARE(warnings, (QList<MessageText>{{"Nessuna taglia per l'articolo selezionato!",
                                                "No size for the selected product!"}}));
        // The lines are printed without a heading; the next article gets its own.
        QCOMPARE(lineStarting(text, "NS98"), QStringLiteral("NS98 Senza taglie 2 000005 Rosso 3 "
                                                            "3 5,0"));
        // The NS98 line prints 3 pieces, a total of 3 and price "5,0" with no heading above it,
        // while the AB12 line after it gets the T1 heading.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("NS98[^\\n]*\\n\\s*40 +42"))));
    }

    // Order 999 was never stored, so prepare returns an error whose English text repeats the
    // number as asked.
    void unknownOrderIsRefused()
    {
        auto prepared = ConfirmationPrint::prepare(m_dir->path(), QStringLiteral("999"), false);
        QVERIFY(!prepared);
        QCOMPARE(prepared.error().english, QStringLiteral("Order 999 does not exist."));
    }
};

// QTEST_MAIN supplies main, and the moc include is required for the Q_OBJECT class declared in
// this file.
QTEST_MAIN(TestOrderConfirmation)
#include "tst_orderconfirmation.moc"
