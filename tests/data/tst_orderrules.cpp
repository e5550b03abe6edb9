/*
 * Tests the pure rules of OrderRules, with no database. They cover how typed notes are cut into
 * stored rows of at most 60 characters and joined back, and how stored notes are shown. They check
 * the mapping between the two stored flags and an OrderState with its text, and how a typed order
 * number becomes its six-digit stored form or is refused. Last comes the zero padding of line and
 * note numbers. Most cases are data-driven, and an empty optional stands for an input that has no
 * valid result.
 */
#include "orderrules.h"

#include <QTest>
#include <optional>

// Registering std::optional types lets QTest columns and QFETCH carry them through QVariant.
Q_DECLARE_METATYPE(std::optional<OrderState>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestOrderRules final : public QObject {
    Q_OBJECT

private slots:
    void cutNotes_data();
    void cutNotes();
    void notesForDisplay_data();
    void notesForDisplay();
    void statePairs_data();
    void statePairs();
    void orderNumber_data();
    void orderNumber();
    void lineAndNoteNumbers();
};

namespace {
// Returns a string of count copies of c. It is used to build notes that reach or pass the
// 60-character limit.
QString repeated(QChar c, qsizetype count)
{
    return QString(count, c);
}
} // namespace

void TestOrderRules::cutNotes_data()
{
    // notes is the text as typed in the box; rows is the list of stored rows expected from
    // cutNotes.
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("rows");

    const QString crlf = QStringLiteral("\r\n");
    const QString sixty = repeated(u'a', 60);
    // An empty box still yields one row, holding only CR LF.
    QTest::newRow("empty box") << QString() << QStringList{crlf};
    QTest::newRow("short line") << QStringLiteral("abc") << QStringList{QStringLiteral("abc\r\n")};
    // Exactly 60 characters fit one row, and CR LF is added after them. The limit counts only the
    // text, not the line break.
    QTest::newRow("exactly 60") << sixty << QStringList{sixty + crlf};
    // At 61 characters the first row holds 60 and no CR LF, since it ends at a cut and not at a
    // line end. The single "b" left over ends the line.
    QTest::newRow("61 characters") << sixty + u'b' << QStringList{sixty, QStringLiteral("b\r\n")};
    // 120 characters give two full rows, and only the last one ends with CR LF. No empty row
    // follows.
    QTest::newRow("exactly 120") << sixty + sixty << QStringList{sixty, sixty + crlf};
    QTest::newRow("two lines") << QStringLiteral("ab\r\ncd")
                               << QStringList{QStringLiteral("ab\r\n"), QStringLiteral("cd\r\n")};
    // An empty line between two others becomes its own row of CR LF.
    QTest::newRow("empty line between two")
        << QStringLiteral("ab\r\n\r\ncd")
        << QStringList{QStringLiteral("ab\r\n"), crlf, QStringLiteral("cd\r\n")};
    // Text that already ends with CR LF gets no second break.
    QTest::newRow("already ends with CR LF")
        << QStringLiteral("ab\r\n") << QStringList{QStringLiteral("ab\r\n")};
    // Cutting restarts after each line break. The 62-character first line splits into 60 and
    // "bb\r\n", then "c" gets its own row.
    QTest::newRow("long line then short")
        << sixty + QStringLiteral("bb\r\nc")
        << QStringList{sixty, QStringLiteral("bb\r\n"), QStringLiteral("c\r\n")};
}

void TestOrderRules::cutNotes()
{
    QFETCH(QString, notes);
    QFETCH(QStringList, rows);
    const QStringList cut = OrderRules::cutNotes(notes);
    QCOMPARE(cut, rows);
    // Reading the rows back gives the typed text with its final line break.
    QCOMPARE(OrderRules::joinNotes(cut), OrderRules::withFinalLineBreak(notes));
}

void TestOrderRules::notesForDisplay_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // For display, the final CR LF of the stored text is dropped.
    QTest::newRow("two lines") << QStringLiteral("ab\r\ncd\r\n") << QStringLiteral("ab\r\ncd");
    // A stored row holding only CR LF, the empty box, is shown as it is and not reduced to
    // nothing.
    QTest::newRow("empty box stored") << QStringLiteral("\r\n") << QStringLiteral("\r\n");
    QTest::newRow("no rows") << QString() << QString();
    // Stored text with no final break is shown unchanged.
    QTest::newRow("no final line break keeps its text")
        << QStringLiteral("abc") << QStringLiteral("abc");
}

void TestOrderRules::notesForDisplay()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(OrderRules::notesForDisplay(stored), shown);
}

void TestOrderRules::statePairs_data()
{
    QTest::addColumn<bool>("inviaAMirvol");
    QTest::addColumn<bool>("flagParziale");
    QTest::addColumn<std::optional<OrderState>>("state");
    QTest::addColumn<QString>("text");
    // InviaAMirvol set alone gives ToSend, FlagParziale set alone gives Suspended, and neither set
    // gives Sent.
    QTest::newRow("to send") << true << false << std::optional(OrderState::ToSend)
                             << QStringLiteral("Da Inviare");
    QTest::newRow("suspended") << false << true << std::optional(OrderState::Suspended)
                               << QStringLiteral("Sospeso");
    QTest::newRow("sent") << false << false << std::optional(OrderState::Sent)
                          << QStringLiteral("Inviato");
    // Both flags set map to no state, and there is no text to check.
    QTest::newRow("both set") << true << true << std::optional<OrderState>() << QString();
}

void TestOrderRules::statePairs()
{
    QFETCH(bool, inviaAMirvol);
    QFETCH(bool, flagParziale);
    QFETCH(std::optional<OrderState>, state);
    QFETCH(QString, text);
    QCOMPARE(OrderRules::stateOf(inviaAMirvol, flagParziale), state);
    // Only the three valid states are mapped back. flagsOf must return the pair stateOf started
    // from, so the two are inverses on those states.
    if (!state)
        return;
    QCOMPARE(OrderRules::flagsOf(*state), (OrderRules::StateFlags{inviaAMirvol, flagParziale}));
    QCOMPARE(OrderRules::stateText(*state), text);
}

void TestOrderRules::orderNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("stored");
    // A short number is padded with zeros on the left to six digits, and blanks around it are
    // trimmed first.
    QTest::newRow("short") << QStringLiteral("42") << std::optional(QStringLiteral("000042"));
    QTest::newRow("blanks around")
        << QStringLiteral(" 42 ") << std::optional(QStringLiteral("000042"));
    QTest::newRow("six digits") << QStringLiteral("123456")
                                << std::optional(QStringLiteral("123456"));
    // Seven digits, all zeros, empty text, a sign and a quote have no stored form, so each gives
    // an empty optional.
    QTest::newRow("seven digits") << QStringLiteral("1234567") << std::optional<QString>();
    QTest::newRow("zero") << QStringLiteral("000000") << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
    QTest::newRow("sign") << QStringLiteral("-1") << std::optional<QString>();
    QTest::newRow("quote") << QStringLiteral("1'") << std::optional<QString>();
}

void TestOrderRules::orderNumber()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, stored);
    QCOMPARE(OrderRules::orderNumber(typed), stored);
}

void TestOrderRules::lineAndNoteNumbers()
{
    // Line numbers are padded to four digits, note row numbers to three.
    QCOMPARE(OrderRules::lineNumberText(1), QStringLiteral("0001"));
    QCOMPARE(OrderRules::lineNumberText(123), QStringLiteral("0123"));
    QCOMPARE(OrderRules::noteNumberText(7), QStringLiteral("007"));
    QCOMPARE(OrderRules::noteNumberText(42), QStringLiteral("042"));
}

QTEST_GUILESS_MAIN(TestOrderRules)
#include "tst_orderrules.moc"
