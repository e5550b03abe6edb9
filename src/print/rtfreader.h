#pragma once

#include "rtfpicture.h"

#include <QByteArray>
#include <QList>
#include <memory>

class QTextDocument;

// Reads rich text in RTF into a QTextDocument: paragraphs and their alignment, indents,
// spacing and tab stops; bold, italic, underline, strike-through, font face and size,
// colours; line breaks, "\'hh" (in the document's 8-bit code page) and "\uN" escapes;
// PNG and JPEG pictures, sized and cropped as written; tables with their columns, borders,
// padding, shading and merged cells (a table nested in a cell is read as its text).
// Destinations it does not show (style sheet, document info, fields' instructions, a
// picture's fallback copy, anything else marked "\*") are skipped.
//
// Any input gives a document: damaged or truncated files yield what could be read, extra or
// missing braces are tolerated, and the work is linear in the input's length.
namespace RtfReader {

// Pictures that cannot be shown are left out; each is added to skipped when given.
std::unique_ptr<QTextDocument> read(const QByteArray &rtf,
                                    QList<RtfPicture::Skipped> *skipped = nullptr);

// True when the bytes start like an RTF file ("{\rtf", after any blanks).
bool looksLikeRtf(const QByteArray &bytes);

} // namespace RtfReader
