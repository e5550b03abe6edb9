#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class QWidget;

// The English texts of the windows, numbered. Each translatable control carries the
// number of its text in its "tag" property; controls without a tag are never changed.
class CaptionTable final {
public:
    // The table installed with the program beside its templates (so a corrected text needs
    // no new build), or the built-in one, as in the build folder.
    static const CaptionTable &english();
    // The built-in table with the texts of the file at installedPath in place of its own;
    // the built-in one alone when that file is missing or unreadable.
    static CaptionTable load(const QString &installedPath);
    // Reads "number<TAB>text" lines; lines starting with '#' are comments.
    static CaptionTable parse(const QString &content);

    // The text of an entry; an entry that is missing gives an empty text.
    QString text(int number) const { return m_texts.value(number); }
    qsizetype size() const { return m_texts.size(); }

    // Sets the text of every tagged control of the window (the window included), and of
    // the controls that carry their own English text; box hints the program writes itself
    // (the date format) follow too.
    void apply(QWidget *window) const;

private:
    QHash<int, QString> m_texts;
};

// The property name that holds a control's caption number.
inline constexpr char tagProperty[] = "tag";
// Controls of our own that the numbered table does not know carry their English text here.
inline constexpr char englishTextProperty[] = "englishText";

// Gives a control its name (the one the windows and tests know it by) and, when tag is not 0,
// the number of its English caption.
template <typename Widget> Widget *named(Widget *widget, const char *name, int tag = 0)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (tag > 0)
        widget->setProperty(tagProperty, QString::number(tag));
    return widget;
}
