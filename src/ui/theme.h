#pragma once

#include <QColor>

class QApplication;

// The one look of the program: palette, font and style sheet.
namespace Theme {

inline const QColor ink = QColor(0x1d, 0x27, 0x33);
inline const QColor navy = QColor(0x1f, 0x3a, 0x5f);
inline const QColor accent = QColor(0x2a, 0x7d, 0xa8);
inline const QColor canvas = QColor(0xf3, 0xf5, 0xf8);
inline const QColor surface = QColor(0xff, 0xff, 0xff);
inline const QColor line = QColor(0xd5, 0xdc, 0xe4);
inline const QColor disabledText = QColor(0x9a, 0xa6, 0xb2);
inline const QColor readOnlyField = QColor(0xee, 0xf1, 0xf5);

void apply(QApplication &application);

} // namespace Theme
