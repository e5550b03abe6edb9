/*
 * Drives SizeRunCommands end to end. apply fills a line's sizes from a stored run times a carton
 * count, and keep saves a line's sizes as a named run of the article's size set. Each test gets a
 * fresh temporary order database with three runs saved in init, a real lines model and line rules.
 * ScriptedPrompts answers the run, carton and name questions, and results are read back from the
 * model, the store and the recorded messages. Lines are built through addLine so they pass the
 * article and colour checks the commands require.
 */
#include "linerules.h"
#include "orderfixture.h"
#include "sizeruncommands.h"
#include "sizerunprompts.h"
#include "workinglinesmodel.h"

#include <QElapsedTimer>

using Col = WorkingLinesModel::Column;
using namespace Qt::StringLiterals;

namespace {

// Answers the run questions from a script; records what was offered.
class ScriptedPrompts final : public SizeRunPrompts {
public:
    // Index into the offered runs that chooseRun returns; empty makes apply give up, as
    // offersTheRunsOfTheArticlesSizeSet relies on.
    std::optional<int> run;
    std::optional<int> cartonCount = 1;
    std::optional<QString> name;
    QStringList offered;

    std::optional<int> chooseRun(const QList<SizeRun> &runs, const ArticleSizes &) override
    {
        // Cleared on each call, so offered holds only the runs of the latest choice.
        offered.clear();
        for (const SizeRun &each : runs)
            offered << each.name;
        return run;
    }
    std::optional<int> cartons() override { return cartonCount; }
    std::optional<QString> runName() override { return name; }
};

SizeRun runOf(const QString &sizeSet, const QString &name,
              std::initializer_list<std::pair<int, int>> quantities)
{
    // Every run is made under D1, the first key SizeRunStore::runs is later queried with.
    SizeRun made{u"D1"_s, sizeSet, name, {}};
    for (const auto &[position, quantity] : quantities)
        made.quantities[std::size_t(position)] = quantity;
    return made;
}

} // namespace

// F6 and Shift+F6 over the real lines model, line rules and order database.
class TestSizeRuns final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        OrderFixture::create(*m_dir);
        OrderFixture::setCodes(m_state);
        m_state.priceList = u"L1"_s;
        m_state.language = u"IN"_s;
        m_messages.setLanguage(m_state.language);
        const DataFolder folder(m_dir->path());
        m_lines = std::make_unique<WorkingLinesModel>(folder.ordiniPath());
        m_lines->showWorkingTable(true);
        m_queries = std::make_unique<MasterDataQueries>(folder.anagraficaPath(), m_state);
        m_rules = std::make_unique<LineRules>(*m_lines, *m_queries, m_state, m_messages);
        m_store = std::make_unique<SizeRunStore>(folder.ordiniPath());
        // Reassigning clears run, cartons, name and offered left by the previous test before
        // SizeRunCommands is built on this member.
        m_prompts = ScriptedPrompts{};
        m_commands = std::make_unique<SizeRunCommands>(*m_lines, *m_rules, *m_store, m_state,
                                                       m_messages, m_prompts);
        // T1: 40 42 44 46 48; T2: S M L XL.
        QVERIFY_OK(m_store->save(runOf(u"T1"_s, u"Cartone"_s, {{0, 1}, {1, 2}, {2, 2}, {3, 1}})));
        // T2 gets two runs, Box then Mini, the order in which they are expected to be offered.
        QVERIFY_OK(m_store->save(runOf(u"T2"_s, u"Box"_s, {{0, 1}, {1, 2}, {2, 2}, {3, 1}})));
        QVERIFY_OK(m_store->save(runOf(u"T2"_s, u"Mini"_s, {{0, 1}})));
    }

    void cleanup()
    {
        // Objects go before those they were built on: commands before store, rules and lines,
        // rules before queries and lines, the directory last.
        m_commands.reset();
        m_store.reset();
        m_rules.reset();
        m_queries.reset();
        m_lines.reset();
        m_dir.reset();
    }

    // A table of articles (every size sold, some not sold) × cartons (1, 3, overflowing).
    void fillsTheLineWithRunTimesCartons_data()
    {
        QTest::addColumn<QString>("article");
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("cartons");
        QTest::addColumn<QStringList>("sizes"); // the line's 4 first sizes afterwards
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("every size, 1 carton")
            << "AB12" << 0 << 1 << QStringList{"1", "2", "2", "1"} << "6" << QStringList{};
        QTest::newRow("every size, 3 cartons")
            << "AB12" << 0 << 3 << QStringList{"3", "6", "6", "3"} << "18" << QStringList{};
        // CD34 is in T2, so run 0 is Box; 3 cartons give 3 6 6 3, and the unsold M and XL stay
        // empty, leaving a total of 3 + 6 = 9.
        QTest::newRow("M and XL not sold")
            << "CD34" << 0 << 3 << QStringList{"3", "", "6", ""} << "9" << QStringList{"M", "XL"};
        // 500 cartons overflow, so apply fails, the line stays empty and a too large message is
        // expected instead.
        QTest::newRow("overflow changes nothing")
            << "AB12" << 0 << 500 << QStringList{"", "", "", ""} << "" << QStringList{};
    }

    void fillsTheLineWithRunTimesCartons()
    {
        QFETCH(QString, article);
        QFETCH(int, run);
        QFETCH(int, cartons);
        QFETCH(QStringList, sizes);
        QFETCH(QString, total);
        QFETCH(QStringList, skipped);
        const int row = addLine(article);
        m_prompts.run = run;
        m_prompts.cartonCount = cartons;
        QElapsedTimer timer;
        timer.start();
        const auto applied = m_commands->apply(row);
        const qint64 elapsed = timer.elapsed();
        // apply succeeds exactly in the rows that expect a total.
        QCOMPARE(applied.has_value(), !total.isEmpty());
        QCOMPARE(sizesOf(row), sizes);
        QCOMPARE(m_lines->text(row, Col::TotaleQta), total);
        if (applied) {
            QCOMPARE(applied->skipped, skipped);
            QVERIFY2(elapsed < 100, qPrintable(QString::number(elapsed)));
        } else {
            QVERIFY(m_messages.lastText().contains(u"too large"_s));
        }
    }

    // Only the runs of the article's size set are offered; none at all is said.
    void offersTheRunsOfTheArticlesSizeSet()
    {
        const int row = addLine(u"CD34"_s);
        m_prompts.run = std::nullopt;
        // The empty choice makes apply fail after the runs were offered: only Box and Mini of T2,
        // not Cartone of T1.
        QVERIFY(!m_commands->apply(row));
        QCOMPARE(m_prompts.offered, (QStringList{u"Box"_s, u"Mini"_s}));

        const int other = addLine(u"XL20"_s);
        QVERIFY(!m_commands->apply(other));
        QVERIFY(m_messages.lastText().contains(u"No run for size set T3"_s));
    }

    // Typed quantities are replaced only after Yes; No (the default) keeps them.
    void asksBeforeReplacingTypedSizes()
    {
        const int row = addLine(u"AB12"_s);
        // This typed 7 gives the line sizes of its own, so apply asks before replacing them.
        QVERIFY(m_lines->setText(row, Col::FirstSize + 4, u"7"_s));
        m_prompts.run = 0;
        m_messages.answerNext(Messages::Answer::No);
        QVERIFY(!m_commands->apply(row));
        QCOMPARE(m_lines->text(row, Col::FirstSize + 4), u"7"_s);
        QCOMPARE(m_lines->text(row, Col::FirstSize), QString());

        m_messages.answerNext(Messages::Answer::Yes);
        QVERIFY(m_commands->apply(row));
        QCOMPARE(sizesOf(row), (QStringList{u"1"_s, u"2"_s, u"2"_s, u"1"_s}));
        // After Yes the whole size range is replaced, so the 7 at a position the run leaves at
        // zero is cleared.
        QCOMPARE(m_lines->text(row, Col::FirstSize + 4), QString());
    }

    // A line without a valid article and colour gets no run.
    void refusesALineWithoutArticleAndColour()
    {
        // Row 0 gets an article but neither articleLeft nor a colour, so it never passes the line
        // rules.
        QVERIFY(m_lines->setText(0, Col::Articolo, u"AB12"_s));
        m_prompts.run = 0;
        QVERIFY(!m_commands->apply(0));
        QVERIFY(m_messages.lastText().contains(u"valid article and colour"_s));
        QVERIFY(!m_commands->apply(-1));
    }

    // Shift+F6: the line's sizes become a run of its set; a taken name asks first.
    void keepsTheLineAsARun()
    {
        const int row = addLine(u"AB12"_s);
        // Only positions 1 and 3 are filled; the empty positions are stored as 0.
        QVERIFY(m_lines->setText(row, Col::FirstSize + 1, u"4"_s));
        QVERIFY(m_lines->setText(row, Col::FirstSize + 3, u"2"_s));
        m_prompts.name = u"Nuova"_s;
        QVERIFY(m_commands->keep(row));
        const auto runs = m_store->runs(u"D1"_s, u"T1"_s);
        QVERIFY_OK(runs);
        QCOMPARE(runs->size(), 2);
        QCOMPARE(runs->last().name, u"Nuova"_s);
        QCOMPARE(runs->last().quantities[1], 4);
        QCOMPARE(runs->last().quantities[3], 2);

        m_prompts.name = u"Cartone"_s;
        m_messages.answerNext(Messages::Answer::No);
        // Cartone is taken; answering No leaves the stored run untouched, so its position 0 still
        // holds 1.
        QVERIFY(!m_commands->keep(row));
        QCOMPARE(m_store->runs(u"D1"_s, u"T1"_s)->first().quantities[0], 1);
        m_messages.answerNext(Messages::Answer::Yes);
        QVERIFY(m_commands->keep(row));
        // With Yes, Cartone keeps its first place but takes the line's sizes, and its empty
        // position 0 becomes 0.
        QCOMPARE(m_store->runs(u"D1"_s, u"T1"_s)->first().quantities[0], 0);
    }

private:
    // A line with a valid article and colour, as typing leaves it.
    int addLine(const QString &article)
    {
        const int row = m_lines->lineCount();
        m_lines->setText(row, Col::Articolo, article);
        // articleLeft and colourLeft run the checks that leaving each cell would, which is what
        // makes the line valid for apply and keep.
        m_rules->articleLeft(row);
        m_lines->setText(row, Col::Colore, u"000005"_s); // red: every article used has it
        m_rules->colourLeft(row);
        return row;
    }

    QStringList sizesOf(int row) const
    {
        QStringList sizes;
        for (int position = 0; position < 4; ++position)
            sizes << m_lines->text(row, Col::FirstSize + position);
        return sizes;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // m_state and m_messages are declared before the objects built on them, so they are destroyed
    // after them.
    Globali m_state;
    RecordingMessages m_messages;
    ScriptedPrompts m_prompts;
    std::unique_ptr<WorkingLinesModel> m_lines;
    std::unique_ptr<MasterDataQueries> m_queries;
    std::unique_ptr<LineRules> m_rules;
    std::unique_ptr<SizeRunStore> m_store;
    std::unique_ptr<SizeRunCommands> m_commands;
};

QTEST_MAIN(TestSizeRuns)
#include "tst_sizeruns.moc"
