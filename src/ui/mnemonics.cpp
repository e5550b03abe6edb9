#include "mnemonics.h"

#include <QAbstractButton>
#include <QVariant>

namespace Mnemonics {

void assign(QAbstractButton *button, QChar italian, QChar english)
{
    button->setProperty(italianProperty, QString(italian));
    button->setProperty(englishProperty, QString(english));
    button->setText(mark(button->text(), italian));
}

QString mark(const QString &caption, QChar letter)
{
    if (letter.isNull())
        return caption;
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at < 0)
        return caption;
    // A caption's own ampersands are text, not markers.
    QString marked = caption;
    marked.replace(u'&', QStringLiteral("&&"));
    return marked.insert(at + caption.left(at).count(u'&'), u'&');
}

QString plain(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" is one ampersand of the text; a lone '&' is the marker.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

} // namespace Mnemonics
