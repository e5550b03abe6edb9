/*
 * Builds both codes from plain text with fixed arithmetic. partitaIva appends one check digit to
 * ten given digits. codiceFiscale reduces surname and name to three letters each through the
 * letter filters, adds the encoded birth date, sex and town code, then appends a check letter
 * computed over those fifteen characters.
 */
#include "fiscalcodes.h"

#include <array>

namespace FiscalCodes {
namespace {

bool isVowel(QChar c)
{
    return QStringLiteral("AEIOU").contains(c);
}

// The letters of a name, upper case, without blanks, apostrophes or accents.
QString lettersOf(const QString &text)
{
    QString letters;
    // NFD splits an accented letter into its base letter and a combining mark, and only A to Z
    // survive, so D'ANGELO gives DANGELO.
    for (QChar c : text.normalized(QString::NormalizationForm_D).toUpper()) {
        if (c >= u'A' && c <= u'Z')
            letters += c;
    }
    return letters;
}

QString consonantsOf(const QString &letters)
{
    QString result;
    for (QChar c : letters) {
        if (!isVowel(c))
            result += c;
    }
    return result;
}

QString vowelsOf(const QString &letters)
{
    QString result;
    for (QChar c : letters) {
        if (isVowel(c))
            result += c;
    }
    return result;
}

QString threeLetters(const QString &consonants, const QString &vowels)
{
    // Short names are padded with X after their consonants and vowels, so 'BO' gives BOX.
    return QString(consonants + vowels + QStringLiteral("XXX")).left(3);
}

QChar checkCharacter(const QString &fifteen)
{
    // Values of the characters in odd (1st, 3rd, ...) places; a digit counts as the letter
    // in the same place of the alphabet.
    static constexpr std::array<int, 26> odd = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (qsizetype i = 0; i < fifteen.size(); ++i) {
        const QChar c = fifteen.at(i);
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A';
        // i counts from 0, so an even i is an odd place; letters count from A = 0, and digits
        // count by their value.
        sum += (i % 2 == 0) ? odd.at(std::size_t(value)) : value;
    }
    return QChar(u'A' + sum % 26);
}

} // namespace

QString partitaIva(const QString &tenDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < tenDigits.size(); ++i) {
        const int digit = tenDigits.at(i).digitValue();
        // Even indexes add the digit as it is; odd ones add it doubled, less 9 when over 9. For
        // example, 1234567890 sums to 47, and (10 - 7) % 10 gives check 3, so the result is
        // 12345678903. A sum ending in 0 gets 0, not 10.
        if (i % 2 == 0) {
            sum += digit;
        } else {
            const int doubled = digit * 2;
            sum += doubled > 9 ? doubled - 9 : doubled;
        }
    }
    return tenDigits + QString::number((10 - sum % 10) % 10);
}

QString codiceFiscale(const QString &surname, const QString &name, QDate birth, bool female,
                      const QString &townCode)
{
    static const QString monthLetters = QStringLiteral("ABCDEHLMPRST");

    const QString surnameLetters = lettersOf(surname);
    const QString nameLetters = lettersOf(name);
    const QString nameConsonants = consonantsOf(nameLetters);
    // A first name with four or more consonants gives up its second one.
    const QString nameCode =
        nameConsonants.size() >= 4
            ? QString(nameConsonants.at(0)) + nameConsonants.at(2) + nameConsonants.at(3)
            : threeLetters(nameConsonants, vowelsOf(nameLetters));

    const QString fifteen =
        threeLetters(consonantsOf(surnameLetters), vowelsOf(surnameLetters)) + nameCode +
        QStringLiteral("%1").arg(birth.year() % 100, 2, 10, QChar(u'0')) +
        monthLetters.at(birth.month() - 1) +
        QStringLiteral("%1").arg(birth.day() + (female ? 40 : 0), 2, 10, QChar(u'0')) +
        townCode.toUpper();
    return fifteen + checkCharacter(fifteen);
}

} // namespace FiscalCodes
