/*
 * Holds numbered English captions and writes them into windows. The table starts from a built-in
 * resource, with an installed file's entries laid over it, each read from number-tab-text lines.
 * apply visits a window and all its descendants, setting each tagged control's text from the
 * table, or its own englishText, and swapping known Italian placeholders.
 */
#include "captiontable.h"

#include "flatbutton.h"
#include "mnemonics.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

const CaptionTable &CaptionTable::english()
{
    // Built once, on first call: when no application object exists yet, the path is empty and the
    // built-in table alone serves for the rest of the run.
    static const CaptionTable table =
        load(QCoreApplication::instance()
                 ? QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral(LORVANE_SHARE_FROM_BINDIR "/captions_en.tsv"))
                 : QString());
    return table;
}

CaptionTable CaptionTable::load(const QString &installedPath)
{
    QFile builtIn(QStringLiteral(":/captions/captions_en.tsv"));
    if (!builtIn.open(QIODevice::ReadOnly))
        qFatal("caption table missing from the resources");
    // Merge example: built-in {1: Open, 2: Close} with installed {2: Exit} gives {1: Open, 2:
    // Exit}.
    CaptionTable table = parse(QString::fromUtf8(builtIn.readAll()));
    // An installed text takes the place of the built-in one with its number; a number the
    // installed file lacks keeps its built-in text rather than going blank.
    if (QFile file(installedPath); !installedPath.isEmpty() && file.open(QIODevice::ReadOnly))
        table.m_texts.insert(parse(QString::fromUtf8(file.readAll())).m_texts);
    return table;
}

CaptionTable CaptionTable::parse(const QString &content)
{
    CaptionTable table;
    const QStringList lines = content.split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line without a tab (index -1) or beginning with one is dropped; everything after the
        // first tab is the text, so "105\tSave\tAll" stores "Save\tAll". A repeated number keeps
        // its last line.
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        if (tab > 0 && ok)
            table.m_texts.insert(number, line.mid(tab + 1));
    }
    return table;
}

namespace {
// The hints that text boxes show while empty, by their Italian text.
const QHash<QString, QString> englishHints = {
    {QStringLiteral("gg/mm/aaaa"), QStringLiteral("dd/mm/yyyy")},
};

// Like reading a number from the start of the tag: "105" and " 105 " both give 105.
int tagNumber(const QVariant &tag)
{
    // toInt gives 0 for a tag that is not wholly a number after trimming.
    return tag.toString().trimmed().toInt();
}

QChar englishMnemonic(const QAbstractButton &button)
{
    const QString letter = button.property(Mnemonics::englishProperty).toString();
    return letter.isEmpty() ? QChar() : letter.front();
}

void applyTo(QWidget *widget, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(Mnemonics::mark(text, englishMnemonic(*button)));
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        frame->setTitle(text);
    // A tagged control of any other type keeps its text.
}
} // namespace

void CaptionTable::apply(QWidget *window) const
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        const QVariant tag = widget->property(tagProperty);
        // A tag whose number the table lacks sets the empty text; an empty or all-blank tag falls
        // through to the englishText property.
        if (tag.isValid() && !tag.toString().trimmed().isEmpty())
            applyTo(widget, text(tagNumber(tag)));
        else if (const QVariant own = widget->property(englishTextProperty); own.isValid())
            applyTo(widget, own.toString());
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (const auto english = englishHints.constFind(edit->placeholderText());
                english != englishHints.cend())
                edit->setPlaceholderText(*english);
        }
    }
}
