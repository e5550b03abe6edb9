#pragma once

#include <QByteArray>
#include <memory>

class QTextDocument;

// Reads rich text in RTF into a QTextDocument: paragraphs and their alignment, indents and
// spacing; bold, italic, underline, strike-through, font face and size, colours; tabs, line
// breaks, "\'hh" (Windows-1252) and "\uN" escapes. Destinations it does not show (style
// sheet, document info, pictures, fields' instructions, anything marked "\*") are skipped.
//
// Any input gives a document: damaged or truncated files yield what could be read, extra or
// missing braces are tolerated, and the work is linear in the input's length.
namespace RtfReader {

std::unique_ptr<QTextDocument> read(const QByteArray &rtf);

// True when the bytes start like an RTF file ("{\rtf", after any blanks).
bool looksLikeRtf(const QByteArray &bytes);

} // namespace RtfReader
