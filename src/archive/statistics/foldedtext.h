#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstring>

// Text keys of the order and master data, whose text columns compare without letter case.
namespace FoldedText {

// The text columns compare without letter case, as the tables declare them.
inline QByteArray folded(QByteArray text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Compares like the NOCASE columns do: ASCII letters without case, the rest byte by byte.
inline int compareFolded(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y || x == '\0')
            return static_cast<unsigned char>(x) - static_cast<unsigned char>(y);
    }
}

// A lookup key for a text column without copying it when it has no small letters.
inline QByteArray lookupKey(const char *text, QByteArray &scratch)
{
    const qsizetype length = qsizetype(std::strlen(text));
    if (std::none_of(text, text + length, [](char c) { return c >= 'a' && c <= 'z'; }))
        return QByteArray::fromRawData(text, length);
    scratch = folded(QByteArray(text, length));
    return scratch;
}

} // namespace FoldedText
