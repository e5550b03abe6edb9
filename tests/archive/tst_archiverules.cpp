/*
 * Checks the pure functions of ArchiveRules without any widget. The planFor cases cover every pair
 * of the three commands and three order states, nine rows, comparing the question, refusal,
 * deletion and written state. The parseCopyDate cases cover accepted and rejected typed dates.
 * noteToStore is checked for its line endings.
 */
#include "archiverules.h"

#include <QTest>

// The archive's decisions without a window: what each command asks, refuses and writes for
// each state, and how the copy's date and note are read.
class TestArchiveRules final : public QObject {
    Q_OBJECT

private slots:
    // There is one row per command and state, each with the expected texts already joined as
    // Italian and English.
    void commandPlans_data();
    void commandPlans();
    void copyDates_data();
    void copyDates();
    void noteLinesEndWithCrLf();
};

using ArchiveRules::Command;

void TestArchiveRules::commandPlans_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<OrderState>("state");
    QTest::addColumn<QString>("question"); // "Italian|English", empty for none
    QTest::addColumn<QString>("refusal");  // the same
    QTest::addColumn<bool>("deletes");
    QTest::addColumn<int>("newState"); // -1: nothing written, else the OrderState

    // The texts carry order number 000042, the same number commandPlans passes to planFor.
    const QString deleteQuestion =
        QStringLiteral("Procedere con la cancellazione dell'ordine N° 000042 !!|"
                       "Do you want to proceed with deletion of order N° 000042 !!");
    const QString releaseQuestion =
        QStringLiteral("Ordine già Inviato! Vuoi renderlo disponibile per un nuovo invio? |"
                       "Order already sent! Do you want to mark as available for a new sending "
                       "operation? ");
    // The newState column is an int so that -1 can mean nothing is written; these hold the enum
    // values as ints.
    const int toSend = static_cast<int>(OrderState::ToSend);
    const int suspended = static_cast<int>(OrderState::Suspended);

    // Deleting an order that is to send or suspended asks first, then deletes and writes no new
    // state.
    QTest::newRow("delete to send")
        << Command::Delete << OrderState::ToSend << deleteQuestion << QString() << true << -1;
    QTest::newRow("delete suspended")
        << Command::Delete << OrderState::Suspended << deleteQuestion << QString() << true << -1;
    // Asked first, refused after the Yes; the English text has a capital "Order".
    QTest::newRow("delete sent") << Command::Delete << OrderState::Sent << deleteQuestion
                                 << QStringLiteral(
                                        "Operazione non consentita su un Ordine già inviato|"
                                        "Operation not allowed on an already sent Order")
                                 << false << -1;
    // Suspending never asks. An order already suspended is still written as suspended.
    QTest::newRow("suspend to send")
        << Command::Suspend << OrderState::ToSend << QString() << QString() << false << suspended;
    QTest::newRow("suspend suspended") << Command::Suspend << OrderState::Suspended << QString()
                                       << QString() << false << suspended;
    // This refusal differs from the delete refusal only in the lower-case "order" in the English
    // text.
    QTest::newRow("suspend sent") << Command::Suspend << OrderState::Sent << QString()
                                  << QStringLiteral(
                                         "Operazione non consentita su un Ordine già inviato|"
                                         "Operation not allowed on an already sent order")
                                  << false << -1;
    // Sending an order that is to send or suspended writes ToSend without asking. A sent order is
    // first asked whether it may be released.
    QTest::newRow("send to send") << Command::Send << OrderState::ToSend << QString() << QString()
                                  << false << toSend;
    QTest::newRow("send suspended")
        << Command::Send << OrderState::Suspended << QString() << QString() << false << toSend;
    QTest::newRow("send sent") << Command::Send << OrderState::Sent << releaseQuestion << QString()
                               << false << toSend;
}

void TestArchiveRules::commandPlans()
{
    QFETCH(Command, command);
    QFETCH(OrderState, state);
    QFETCH(QString, question);
    QFETCH(QString, refusal);
    QFETCH(bool, deletes);
    QFETCH(int, newState);

    // It joins the two languages with '|' to match the rows' format, and gives an empty string
    // when there is no text.
    const auto both = [](const std::optional<MessageText> &text) {
        return text ? text->italian + u'|' + text->english : QString();
    };
    const ArchiveRules::CommandPlan plan =
        ArchiveRules::planFor(command, state, QStringLiteral("000042"));
    QCOMPARE(both(plan.question), question);
    QCOMPARE(both(plan.refusal), refusal);
    // A refused command writes nothing.
    QCOMPARE(plan.deletes, deletes);
    // When the plan refuses, no state may be written, whatever the row says. For "delete sent" the
    // refusal is set, so -1 is expected.
    QCOMPARE(plan.newState ? static_cast<int>(*plan.newState) : -1, plan.refusal ? -1 : newState);
}

// The rows accept day/month/year with one or two digits for day and month, a four-digit year and
// surrounding blanks. Impossible days, month 13, dates before 31/12/1799, two-digit years, missing
// separators and empty input give a null QDate.
void TestArchiveRules::copyDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");

    QTest::newRow("two digits") << QStringLiteral("05/06/2024") << QDate(2024, 6, 5);
    QTest::newRow("one digit day and month") << QStringLiteral("1/8/2003") << QDate(2003, 8, 1);
    QTest::newRow("blanks around") << QStringLiteral(" 29/2/2024 ") << QDate(2024, 2, 29);
    QTest::newRow("no such day") << QStringLiteral("29/02/2023") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01/13/2024") << QDate();
    QTest::newRow("last storable day") << QStringLiteral("31/12/1799") << QDate(1799, 12, 31);
    QTest::newRow("before the stored dates") << QStringLiteral("30/12/1799") << QDate();
    QTest::newRow("two-digit year") << QStringLiteral("1/8/03") << QDate();
    QTest::newRow("no separators") << QStringLiteral("01082003") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

// A null QDate from the row means the typed text must be rejected.
void TestArchiveRules::copyDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QCOMPARE(ArchiveRules::parseCopyDate(typed), date);
}

// Bare "\n" becomes CR LF, while an existing CR LF is kept as it is and not doubled.
void TestArchiveRules::noteLinesEndWithCrLf()
{
    // The note box gives "\n"; the order tables cut notes at CR LF.
    QCOMPARE(ArchiveRules::noteToStore(QStringLiteral("uno\ndue\r\ntre")),
             QStringLiteral("uno\r\ndue\r\ntre"));
    // An empty note stays empty.
    QCOMPARE(ArchiveRules::noteToStore(QString()), QString());
}

// No QApplication is created, since no widget is involved.
QTEST_APPLESS_MAIN(TestArchiveRules)
#include "tst_archiverules.moc"
