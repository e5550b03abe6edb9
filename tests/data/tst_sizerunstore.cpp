#include "datafolder.h"
#include "dbconnection.h"
#include "sizerunstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

SizeRun run(const QString &enterprise, const QString &sizeSet, const QString &name,
            std::initializer_list<std::pair<int, int>> quantities)
{
    SizeRun made{enterprise, sizeSet, name, {}};
    for (const auto &[position, quantity] : quantities)
        made.quantities[std::size_t(position)] = quantity;
    return made;
}

QStringList namesOf(const QList<SizeRun> &runs)
{
    QStringList names;
    for (const SizeRun &run : runs)
        names << run.sizeSet + u'/' + run.name;
    return names;
}

} // namespace

// The agent's size runs in the order database.
class TestSizeRunStore final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const DataFolder folder(m_dir->path());
        QVERIFY_OK(folder.prepare());
        m_path = folder.ordiniPath();
    }

    void aNewFileHoldsNoRuns()
    {
        auto connection = DbConnection::open(m_path);
        QVERIFY_OK(connection);
        QVERIFY(connection->database().tables().contains(u"SerieTaglie"_s));
        const auto runs = SizeRunStore(m_path).allRuns(QString());
        QVERIFY_OK(runs);
        QVERIFY(runs->isEmpty());
    }

    // Runs are kept per enterprise and size set; a run saved under a taken name replaces
    // the earlier one; renaming onto a taken name is refused and changes nothing.
    void keepsRunsPerSizeSet()
    {
        const SizeRunStore store(m_path);
        // The enterprise of a new installation is unset: its runs are those of code "".
        const SizeRun cartonSix =
            run(QString(), u"01"_s, u"Cartone 6"_s, {{2, 1}, {3, 2}, {4, 2}, {5, 1}});
        QVERIFY_OK(store.save(cartonSix));
        QVERIFY_OK(store.save(run(QString(), u"01"_s, u"Mini"_s, {{3, 1}})));
        QVERIFY_OK(store.save(run(QString(), u"02"_s, u"Mini"_s, {{0, 5}})));
        QVERIFY_OK(store.save(run(u"TL"_s, u"01"_s, u"Altra"_s, {{0, 1}})));

        const auto ofSet = store.runs(u""_s, u"01"_s);
        QVERIFY_OK(ofSet);
        QCOMPARE(namesOf(*ofSet), (QStringList{u"01/Cartone 6"_s, u"01/Mini"_s}));
        QCOMPARE(ofSet->first().quantities, cartonSix.quantities);
        QCOMPARE(namesOf(*store.allRuns(QString())),
                 (QStringList{u"01/Cartone 6"_s, u"01/Mini"_s, u"02/Mini"_s}));

        QVERIFY_OK(store.save(run(QString(), u"01"_s, u"Mini"_s, {{4, 3}})));
        const auto replaced = store.runs(QString(), u"01"_s);
        QCOMPARE(replaced->size(), 2);
        QCOMPARE(replaced->last().quantities[4], 3);
        QCOMPARE(replaced->last().quantities[3], 0);

        QVERIFY(!store.rename(cartonSix, u"Mini"_s));
        QCOMPARE(namesOf(*store.runs(QString(), u"01"_s)),
                 (QStringList{u"01/Cartone 6"_s, u"01/Mini"_s}));
        QVERIFY_OK(store.rename(cartonSix, u"Sei"_s));
        QVERIFY(*store.exists(QString(), u"01"_s, u"Sei"_s));
        QVERIFY(!*store.exists(QString(), u"01"_s, u"Cartone 6"_s));

        QVERIFY_OK(store.remove(run(QString(), u"01"_s, u"Mini"_s, {})));
        QCOMPARE(namesOf(*store.runs(QString(), u"01"_s)), QStringList{u"01/Sei"_s});
    }

    // A file from before runs existed gains their table on first use and keeps its orders.
    void anOlderFileGainsTheTable()
    {
        {
            auto connection = DbConnection::open(m_path);
            QVERIFY_OK(connection);
            QVERIFY_OK(Sql::exec(connection->database(), u"DROP TABLE SerieTaglie"_s));
        }
        const SizeRunStore store(m_path);
        QVERIFY_OK(store.runs(u"TL"_s, u"01"_s));
        QVERIFY_OK(store.save(run(u"TL"_s, u"01"_s, u"Uno"_s, {{0, 1}})));
        QCOMPARE(store.runs(u"TL"_s, u"01"_s)->size(), 1);
        QVERIFY_OK(DataFolder(m_dir->path()).prepare()); // the file is still whole
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_MAIN(TestSizeRunStore)
#include "tst_sizerunstore.moc"
