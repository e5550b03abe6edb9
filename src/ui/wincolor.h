#pragma once

#include <QColor>

// Colours stored as numbers in the 00BBGGRR order (8433583 is red 175, green 175, blue 128).
inline QColor colorFromNumber(quint32 number)
{
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

inline quint32 numberFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
