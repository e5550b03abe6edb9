#pragma once

#include <QChar>
#include <array>

// The 8-bit code page of an RTF document ("\ansicpgN"): turns a byte of "\'hh" or of plain
// text into its character. Windows-1252 unless the document names another one this system
// knows; an unknown page falls back to 1252.
class RtfCodePage final {
public:
    RtfCodePage();
    explicit RtfCodePage(int number);

    QChar decode(unsigned char byte) const
    {
        return byte < 0x80 ? QChar(char16_t(byte)) : QChar(m_high[byte - 0x80]);
    }

private:
    std::array<char16_t, 128> m_high{};
};
