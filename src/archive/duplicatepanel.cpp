/*
 * Builds and runs the duplication frame of the archive window. The constructor lays the fields of
 * the order to copy and of the new order in one grid and turns the two button clicks into the
 * startRequested and closeRequested signals. open fills the frame for a copy and puts the cursor
 * on the new number. input hands back the typed text unchecked, and setNumbers, setDate and the
 * focus methods let the window write back checked values and point at a wrong field. While the
 * note is edited, limitNote cuts any text past ArchiveRules::noteLimit.
 */
#include "duplicatepanel.h"

#include "archiverules.h"
#include "captiontable.h"
#include "flatbutton.h"
#include "storeddate.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel *caption(const QString &italian, const char *tag, QWidget *parent)
{
    auto *label = new QLabel(italian, parent);
    label->setProperty(tagProperty, QString::fromLatin1(tag));
    return label;
}

// A width of 0 leaves the field unfixed, so it takes the space its grid column gives it.
QLineEdit *field(const char *name, int width, bool readOnly, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(readOnly);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

} // namespace

DuplicatePanel::DuplicatePanel(QWidget *parent)
    : QGroupBox(QStringLiteral(" Duplica Ordine "), parent)
{
    setObjectName(QStringLiteral("frmDuplicaOrdine"));
    setProperty(tagProperty, QStringLiteral("735"));

    // Each width is the measured width of a sample of digits in the current font plus 24, so the
    // widths follow the font.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 24;
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 24;
    const int codeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 24;

    m_txtOrdineEsistente = field("txtOrdineEsistente", numberWidth, true, this);
    m_text3 = field("Text3", dateWidth, true, this);
    m_text5 = field("Text5", codeWidth, true, this);
    m_text2 = field("Text2", 0, true, this);

    // The new order's fields are the only editable ones, and nothing here checks their contents.
    // The date validator accepts any mix of digits and slashes, and the window must still check
    // the form.
    m_txtOrdineNuovo = field("txtOrdineNuovo", numberWidth, false, this);
    m_txtOrdineNuovo->setMaxLength(6);
    m_txtDataOrdineCopia = field("txtDataOrdineCopia", dateWidth, false, this);
    m_txtDataOrdineCopia->setMaxLength(10);
    m_txtDataOrdineCopia->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    m_txtDataOrdineCopia->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9/]*")), m_txtDataOrdineCopia));
    // The copy always keeps the customer of the order copied: shown, never typed.
    m_text6 = field("Text6", codeWidth, true, this);
    m_text4 = field("Text4", 0, true, this);
    // The customer fields take no focus, so Tab moves from the date to the note without stopping
    // on them.
    for (QLineEdit *shown : {m_text6, m_text4})
        shown->setFocusPolicy(Qt::NoFocus);

    m_txtNote = named(new QPlainTextEdit(this), "txtNote");
    // Tab moves to the buttons instead of putting a tab in the note. The height fits three lines.
    m_txtNote->setTabChangesFocus(true);
    m_txtNote->setFixedHeight(m_txtNote->fontMetrics().lineSpacing() * 3 + 16);
    // Each edit of the note, whether typed, pasted or removed, reaches limitNote with its position
    // and added length. The removed length is not used.
    connect(m_txtNote->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitNote(position, added); });

    m_cmdAvviaDuplica = named(new FlatButton(QStringLiteral("Duplica"), this), "cmdAvviaDuplica");
    m_cmdAvviaDuplica->setProperty(tagProperty, QStringLiteral("745"));
    m_cmdAvviaDuplica->setProperty("primary", true);
    m_cmdEsciDuplicaOrdine =
        named(new FlatButton(QStringLiteral("Esci"), this), "cmdEsciDuplicaOrdine");
    m_cmdEsciDuplicaOrdine->setProperty(tagProperty, QStringLiteral("744"));
    for (FlatButton *button : {m_cmdAvviaDuplica, m_cmdEsciDuplicaOrdine})
        button->setMinimumWidth(110);
    connect(m_cmdAvviaDuplica, &FlatButton::clicked, this, &DuplicatePanel::startRequested);
    connect(m_cmdEsciDuplicaOrdine, &FlatButton::clicked, this, &DuplicatePanel::closeRequested);

    // The order to copy and the new order share one grid, so their fields line up.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(caption(QStringLiteral("N° Ordine da copiare"), "736", this), 0, 0);
    grid->addWidget(m_txtOrdineEsistente, 0, 1);
    grid->addWidget(caption(QStringLiteral("Data"), "737", this), 0, 2);
    grid->addWidget(m_text3, 0, 3);
    grid->addWidget(caption(QStringLiteral("Rag.Soc."), "738", this), 0, 4);
    grid->addWidget(m_text5, 0, 5);
    grid->addWidget(m_text2, 0, 6);

    auto *section = new QHBoxLayout;
    section->setSpacing(8);
    auto *sectionCaption =
        named(caption(QStringLiteral("Dati Nuovo Ordine "), "739", this), "lblDatiNuovoOrdine");
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName(QStringLiteral("sectionRule"));
    section->addWidget(sectionCaption);
    section->addWidget(rule, 1);
    // The section caption and its rule span all seven columns of row 1, between the two rows of
    // fields.
    grid->addLayout(section, 1, 0, 1, 7);

    grid->addWidget(caption(QStringLiteral("N° Ordine "), "740", this), 2, 0);
    grid->addWidget(m_txtOrdineNuovo, 2, 1);
    grid->addWidget(caption(QStringLiteral("Data"), "741", this), 2, 2);
    grid->addWidget(m_txtDataOrdineCopia, 2, 3);
    grid->addWidget(caption(QStringLiteral("Rag.Soc."), "742", this), 2, 4);
    grid->addWidget(m_text6, 2, 5);
    grid->addWidget(m_text4, 2, 6);
    auto *noteCaption = caption(QStringLiteral("Note (ordine nuovo)"), "743", this);
    noteCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noteCaption->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(noteCaption, 3, 0);
    grid->addWidget(m_txtNote, 3, 1, 1, 6);
    // Column 6 holds the customer names, so it takes the spare width.
    grid->setColumnStretch(6, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdAvviaDuplica);
    buttons->addWidget(m_cmdEsciDuplicaOrdine);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Tab goes from new number to date, note, Duplica and Esci, skipping the read-only fields.
    setTabOrder(m_txtOrdineNuovo, m_txtDataOrdineCopia);
    setTabOrder(m_txtDataOrdineCopia, m_txtNote);
    setTabOrder(m_txtNote, m_cmdAvviaDuplica);
    setTabOrder(m_cmdAvviaDuplica, m_cmdEsciDuplicaOrdine);
}

void DuplicatePanel::open(const DuplicateSource &source, const QString &proposedNumber,
                          const QDate &today)
{
    m_txtOrdineEsistente->setText(source.number);
    m_text3->setText(source.date);
    m_text5->setText(source.customer);
    m_text6->setText(source.customer);
    m_text2->setText(source.customerName);
    m_text4->setText(source.customerName);
    // Today's date is shown in the displayed form, and setDate later replaces it with the checked
    // value.
    m_txtDataOrdineCopia->setText(StoredDate::formatShown(today));
    m_txtNote->clear();
    m_txtOrdineNuovo->setText(proposedNumber);
    // The proposed number is selected, so typing replaces it at once.
    focusNewNumber();
}

DuplicateInput DuplicatePanel::input() const
{
    // Returns the raw texts, so the checks on numbers, date and note length stay with the caller.
    return {m_txtOrdineEsistente->text(), m_txtOrdineNuovo->text(), m_txtDataOrdineCopia->text(),
            m_txtNote->toPlainText()};
}

void DuplicatePanel::setNumbers(const QString &sourceNumber, const QString &newNumber)
{
    m_txtOrdineEsistente->setText(sourceNumber);
    m_txtOrdineNuovo->setText(newNumber);
}

void DuplicatePanel::setDate(const QString &date)
{
    m_txtDataOrdineCopia->setText(date);
}

void DuplicatePanel::focusSourceNumber()
{
    // The field is read-only but can still take focus, so the window can point at it.
    m_txtOrdineEsistente->setFocus();
}

void DuplicatePanel::focusNewNumber()
{
    // Selecting before focusing lets a retyped value replace the wrong one.
    m_txtOrdineNuovo->selectAll();
    m_txtOrdineNuovo->setFocus();
}

void DuplicatePanel::focusDate()
{
    m_txtDataOrdineCopia->selectAll();
    m_txtDataOrdineCopia->setFocus();
}

void DuplicatePanel::limitNote(int position, int added)
{
    const qsizetype excess = m_txtNote->toPlainText().size() - ArchiveRules::noteLimit;
    // Changes that only remove text never trigger a cut. The cut below is itself such a change, so
    // it does not call back into this method again.
    if (excess <= 0 || added <= 0)
        return;
    // Drops the end of what was just typed or pasted, so the text around it stays whole.
    QTextDocument *document = m_txtNote->document();
    // characterCount counts a final paragraph separator, so last is the position after the final
    // real character. Clamping keeps the cursor inside the text.
    const int last = document->characterCount() - 1;
    const int end = std::clamp(position + added, 0, last);
    // With a limit of 100, 95 characters present and 10 pasted at position 20, excess is 5, end is
    // 30 and start is 25. The last 5 pasted characters go and the text after them stays.
    const int start = std::clamp(end - static_cast<int>(excess), 0, end);
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
