/*
 * Answers the SizeRunPrompts questions with modal dialogs that are built afresh on each call.
 * smallDialog gives a named, titled dialog owned by a unique_ptr, okCancel adds buttons wired to
 * accept and reject, and ask lays the widgets out and runs the dialog. Each method reads its
 * answer from the dialog's child widgets after exec returns and before the unique_ptr deletes the
 * dialog. Captions are picked by choose from the language flag at the moment of the call.
 */
#include "sizerundialogs.h"

#include "captiontable.h"
#include "globali.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// A list where a digit chooses the run at that position at once.
class RunList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // A digit from 1 to 9 selects row digit−1 and emits itemActivated, which chooseRun connects to
    // accept. For example, typing 3 with five runs chooses row 2 at once. A digit beyond the list
    // is swallowed, while 0 and every other key go to QListWidget.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString typed = event->text();
        if (typed.size() == 1 && typed.at(0) >= u'1' && typed.at(0) <= u'9') {
            const int row = typed.at(0).digitValue() - 1;
            if (row < count()) {
                setCurrentRow(row);
                emit itemActivated(item(row));
            }
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

std::unique_ptr<QDialog> smallDialog(QWidget *parent, const QString &title, const char *name)
{
    std::unique_ptr<QDialog> dialog(named(new QDialog(parent), name));
    dialog->setWindowTitle(title);
    return dialog;
}

QDialogButtonBox *okCancel(QDialog *dialog, bool english)
{
    // Only Cancel is renamed; OK keeps the text Qt gives it.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(english ? QStringLiteral("Cancel") : QStringLiteral("Annulla"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Lays out a question (its text, the box that answers it, OK and Cancel), puts the focus
// in the box and waits for the agent: true for OK.
bool ask(QDialog &dialog, QLabel *text, QWidget *answer, QDialogButtonBox *buttons)
{
    // Constructing the layout on the dialog installs it there, so ask must run once per dialog.
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(answer);
    layout->addWidget(buttons);
    answer->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

SizeRunDialogs::SizeRunDialogs(QWidget *parent, const Globali &state)
    : m_parent(parent)
    , m_state(state)
{}

QString SizeRunDialogs::choose(const char *italian, const char *english) const
{
    // The flag is read at every call, so each dialog opens in the language in force at that
    // moment.
    return QString::fromUtf8(m_state.english() ? english : italian);
}

QString SizeRunDialogs::describe(const SizeRun &run,
                                 const std::array<QString, SizeRun::sizeCount> &labels)
{
    QStringList parts;
    for (std::size_t position = 0; position < run.quantities.size(); ++position) {
        // Sizes with a quantity of zero or less are left out, and an unlabelled position shows its
        // 1-based number. For example, labels S, (empty), L with quantities 1, 2, 0 give "S 1 · 2
        // 2".
        if (run.quantities.at(position) <= 0)
            continue;
        const QString label =
            labels.at(position).isEmpty() ? QString::number(position + 1) : labels.at(position);
        parts << label + u' ' + QString::number(run.quantities.at(position));
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<int> SizeRunDialogs::chooseRun(const QList<SizeRun> &runs, const ArticleSizes &sizes)
{
    const auto dialog =
        smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmSerieTaglie");
    auto *heading = named(new QLabel(choose("Scegliere la serie (numero o frecce, Invio):",
                                            "Choose the run (number or arrows, Enter):"),
                                     dialog.get()),
                          "lblScegliSerie");
    auto *list = named(new RunList(dialog.get()), "lstSerie");
    for (int index = 0; index < runs.size(); ++index) {
        const SizeRun &run = runs.at(index);
        // The leading number is index+1, the same as the digit RunList maps to that row, so only
        // the first nine runs can be picked by number.
        list->addItem(QStringLiteral("%1  %2    %3")
                          .arg(index + 1)
                          .arg(run.name, describe(run, sizes.labels)));
    }
    // Enter on an untouched list chooses the first run. With an empty list the current row stays
    // −1, and the result is nullopt.
    list->setCurrentRow(0);
    // The list is as wide as its widest entry plus a 40-pixel margin.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
    // Double-click, Enter on a row or a digit all accept the dialog through itemActivated.
    QObject::connect(list, &QListWidget::itemActivated, dialog.get(), &QDialog::accept);
    const bool chosen = ask(*dialog, heading, list, okCancel(dialog.get(), m_state.english()));
    const int row = list->currentRow();
    // The row is read after exec, while the dialog is still alive; a cancelled dialog gives
    // nullopt whatever row is current.
    return chosen && row >= 0 ? std::optional<int>(row) : std::nullopt;
}

std::optional<int> SizeRunDialogs::cartons()
{
    const auto dialog = smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmCartoni");
    auto *label = named(
        new QLabel(choose("Numero di cartoni:", "Number of cartons:"), dialog.get()), "lblCartoni");
    auto *count = named(new QSpinBox(dialog.get()), "spnCartoni");
    // The range guarantees the answer is between 1 and 999.
    count->setRange(1, 999);
    count->setValue(1);
    label->setBuddy(count);
    // The offered 1 is selected, so typing a number replaces it.
    count->selectAll();
    const bool accepted = ask(*dialog, label, count, okCancel(dialog.get(), m_state.english()));
    return accepted ? std::optional<int>(count->value()) : std::nullopt;
}

std::optional<QString> SizeRunDialogs::runName()
{
    const auto dialog = smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmNomeSerie");
    auto *label = named(new QLabel(choose("Nome della nuova serie (al massimo 10 caratteri):",
                                          "Name of the new run (at most 10 characters):"),
                                   dialog.get()),
                        "lblNomeSerie");
    auto *name = named(new QLineEdit(dialog.get()), "txtNomeSerie");
    name->setMaxLength(SizeRun::longestName);
    label->setBuddy(name);
    auto *buttons = okCancel(dialog.get(), m_state.english());
    auto *ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until the box holds a non-blank name; the lambda re-checks it on every
    // edit.
    ok->setEnabled(false);
    QObject::connect(name, &QLineEdit::textChanged, ok,
                     [ok](const QString &text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    const bool accepted = ask(*dialog, label, name, buttons);
    const QString text = name->text().trimmed();
    // The name comes back trimmed, and a blank name gives nullopt even when the dialog was
    // accepted.
    return accepted && !text.isEmpty() ? std::optional<QString>(text) : std::nullopt;
}
