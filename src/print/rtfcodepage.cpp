#include "rtfcodepage.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

// Windows-1252 for 0x80..0x9F; the other high bytes are Latin-1. Built in so the default
// page never depends on the converters the Qt build carries.
constexpr std::array<char16_t, 32> cp1252Controls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

RtfCodePage::RtfCodePage()
{
    for (int byte = 0x80; byte < 0x100; ++byte)
        m_high[byte - 0x80] = byte < 0xA0 ? cp1252Controls[byte - 0x80] : char16_t(byte);
}

RtfCodePage::RtfCodePage(int number)
    : RtfCodePage()
{
    // Only the single-byte Windows pages: a byte of any other page is not one character.
    const bool singleByte = number == 874 || (number >= 1250 && number <= 1258);
    if (!singleByte || number == 1252)
        return;
    QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(number)).constData());
    if (!decoder.isValid())
        return;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char single = char(byte);
        const QString decoded = decoder.decode(QByteArrayView(&single, 1));
        m_high[byte - 0x80] = decoded.size() == 1 ? decoded.at(0).unicode() : char16_t(0xFFFD);
        decoder.resetState();
    }
}
