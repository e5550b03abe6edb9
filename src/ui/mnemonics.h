#pragma once

#include <QChar>
#include <QString>

class QAbstractButton;

// Alt+letter presses a button wherever it is visible and enabled; the letter is underlined
// in the caption. A button keeps a letter per language, so the caption table's texts stay as
// they are and the marker is added when a caption is shown.
namespace Mnemonics {

inline constexpr char italianProperty[] = "mnemonicItalian";
inline constexpr char englishProperty[] = "mnemonicEnglish";

// Gives the button its letters and marks its present (Italian) caption.
void assign(QAbstractButton *button, QChar italian, QChar english);
// The caption with the marker before the first occurrence of letter (in either case);
// unchanged when the letter is null or absent.
QString mark(const QString &caption, QChar letter);
// The caption as the caption table has it: the marker taken away.
QString plain(const QString &caption);

} // namespace Mnemonics
