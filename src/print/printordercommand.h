#pragma once

#include <QStringList>

class QTextStream;

// "lorvane print-order NUMBER --pdf FILE [--data-dir DIR] [--lang it|en]": writes the
// confirmation of a stored order as a PDF, without a display. The language is the
// settings' one unless --lang says otherwise. Needs a QGuiApplication (fonts); the
// offscreen platform will do.
//
// arguments are those after "print-order". Returns the exit code: 0 written (warnings
// about left-out parts go to err), 1 failed, 2 wrong arguments.
int runPrintOrderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
