/*
 * Checks that Qt's own button texts and date formats follow the program's language: Italian once
 * LanguageSwitch::useItalianForQt() succeeds, English after ImpostaLingua("tutti"). The Italian
 * checks must run first, because the switch changes application-wide state that later calls to
 * cancelText() and QLocale() read.
 */
#include "languageswitch.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// Qt's own texts and formats speak the program's language: Italian from the start, English
// once the windows are switched.
class TestQtTexts final : public QObject {
    Q_OBJECT

private slots:
    void followTheProgramsLanguage();
};

void TestQtTexts::followTheProgramsLanguage()
{
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        // The '&' that marks the keyboard mnemonic is removed so that only the visible text is
        // compared.
        return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
    };
    const QDate date(2026, 12, 13);

    QVERIFY2(LanguageSwitch::useItalianForQt(), "Qt's Italian texts are not installed");
    QCOMPARE(cancelText(), QStringLiteral("Annulla"));
    QCOMPARE(QLocale().toString(date, QStringLiteral("d MMM")), QStringLiteral("13 dic"));

    LanguageSwitch().ImpostaLingua(QStringLiteral("tutti"));
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    QCOMPARE(QLocale().toString(date, QStringLiteral("d MMM")), QStringLiteral("13 Dec"));
    // The short date format stays day/month/year after the switch to English, so 13 December 2026
    // reads "13/12/2026".
    QCOMPARE(QLocale().toString(date, QLocale::ShortFormat), QStringLiteral("13/12/2026"));
}

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
