/*
 * Checks SizeRunFill::fill, which multiplies a stored size run by a carton count against the sizes
 * an article is sold in. Each data row feeds the same run (S 1, M 2, L 2, XL 1, and 1 at position
 * 6). It then expects one of two results: the filled quantities with the labels of the sizes left
 * out, or a refusal that names M, the lowest position whose product is too large, together with
 * that product.
 */
#include "sizerunfill.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Quantities = std::array<int, SizeRun::sizeCount>;

// A size set S M L XL XXL in positions 1..5; sold marks what the article is sold in.
ArticleSizes sizesOf(std::initializer_list<int> sold)
{
    ArticleSizes sizes;
    sizes.sizeSet = u"01"_s;
    const QStringList labels{u"S"_s, u"M"_s, u"L"_s, u"XL"_s, u"XXL"_s};
    for (int position = 0; position < labels.size(); ++position)
        sizes.labels[std::size_t(position)] = labels.at(position);
    for (const int position : sold)
        sizes.available[std::size_t(position)] = true;
    // restricted is set only when fewer than all five sizes are sold, so the full set counts as
    // unrestricted.
    sizes.restricted = int(sold.size()) < labels.size();
    return sizes;
}

Quantities quantities(std::initializer_list<std::pair<int, int>> values)
{
    Quantities made{};
    for (const auto &[position, quantity] : values)
        made[std::size_t(position)] = quantity;
    return made;
}

} // namespace

// These registrations let QTest::addColumn and QFETCH carry ArticleSizes and the quantity array as
// column values.
Q_DECLARE_METATYPE(ArticleSizes)
Q_DECLARE_METATYPE(Quantities)

// A size run times the cartons, on articles selling all, some or none of its sizes.
class TestSizeRunFill final : public QObject {
    Q_OBJECT

private slots:
    void fillsTheSizesSold_data()
    {
        QTest::addColumn<ArticleSizes>("sizes");
        QTest::addColumn<int>("cartons");
        QTest::addColumn<Quantities>("expected");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QString>("tooLarge"); // the label refused, or empty

        const ArticleSizes all = sizesOf({0, 1, 2, 3, 4});
        const ArticleSizes noXl = sizesOf({0, 1, 2, 4});
        const ArticleSizes none = sizesOf({});
        // The run: S 1, M 2, L 2, XL 1, and one in position 7, which the set lacks.
        QTest::newRow("all sizes, one carton")
            << all << 1 << quantities({{0, 1}, {1, 2}, {2, 2}, {3, 1}}) << QStringList{u"7"_s}
            << QString();
        QTest::newRow("all sizes, three cartons")
            << all << 3 << quantities({{0, 3}, {1, 6}, {2, 6}, {3, 3}}) << QStringList{u"7"_s}
            << QString();
        QTest::newRow("XL not sold") << noXl << 3 << quantities({{0, 3}, {1, 6}, {2, 6}})
                                     << QStringList{u"XL"_s, u"7"_s} << QString();
        // XXL has no quantity in the run, so it is never listed as skipped even when unsold;
        // position 6 has no label and is reported as 7.
        QTest::newRow("no size sold")
            << none << 1 << Quantities{} << QStringList{u"S"_s, u"M"_s, u"L"_s, u"XL"_s, u"7"_s}
            << QString();
        // 499 cartons put 998 in M and L and are still accepted; the next row's 500 cartons give
        // 1000 and are refused.
        QTest::newRow("exactly the largest")
            << all << 499 << quantities({{0, 499}, {1, 998}, {2, 998}, {3, 499}})
            << QStringList{u"7"_s} << QString();
        QTest::newRow("overflowing") << all << 500 << Quantities{} << QStringList{} << u"M"_s;
        // Only S is sold, so the 600 × 2 = 1200 that M would get is skipped rather than refused:
        // the limit is checked only on sold sizes.
        QTest::newRow("overflow in a size not sold is no overflow")
            << sizesOf({0}) << 600 << quantities({{0, 600}})
            << QStringList{u"M"_s, u"L"_s, u"XL"_s, u"7"_s} << QString();
    }

    void fillsTheSizesSold()
    {
        QFETCH(ArticleSizes, sizes);
        QFETCH(int, cartons);
        QFETCH(Quantities, expected);
        QFETCH(QStringList, skipped);
        QFETCH(QString, tooLarge);

        SizeRun run{u"TL"_s, u"01"_s, u"Cartone"_s, {}};
        run.quantities = quantities({{0, 1}, {1, 2}, {2, 2}, {3, 1}, {6, 1}});
        const auto filled = SizeRunFill::fill(run, cartons, sizes);
        if (!tooLarge.isEmpty()) {
            QVERIFY(!filled);
            QCOMPARE(filled.error().label, tooLarge);
            // The refused quantity is the product computed in 64 bits, here M's 2 times the
            // cartons.
            QCOMPARE(filled.error().quantity, qint64(2) * cartons);
            return;
        }
        QVERIFY(filled);
        QCOMPARE(filled->quantities, expected);
        QCOMPARE(filled->skipped, skipped);
    }
};

QTEST_MAIN(TestSizeRunFill)
#include "tst_sizerunfill.moc"
