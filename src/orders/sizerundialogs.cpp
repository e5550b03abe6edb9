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

namespace {

// A list where a digit chooses the run at that position at once.
class RunList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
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

QDialog *smallDialog(QWidget *parent, const QString &title, const char *name)
{
    auto *dialog = named(new QDialog(parent), name);
    dialog->setWindowTitle(title);
    return dialog;
}

QDialogButtonBox *okCancel(QDialog *dialog, bool english)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(english ? QStringLiteral("Cancel") : QStringLiteral("Annulla"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

SizeRunDialogs::SizeRunDialogs(QWidget *parent, const Globali &state)
    : m_parent(parent)
    , m_state(state)
{}

QString SizeRunDialogs::choose(const char *italian, const char *english) const
{
    return QString::fromUtf8(m_state.english() ? english : italian);
}

QString SizeRunDialogs::describe(const SizeRun &run,
                                 const std::array<QString, SizeRun::sizeCount> &labels)
{
    QStringList parts;
    for (std::size_t position = 0; position < run.quantities.size(); ++position) {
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
    QDialog *dialog = smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmSerieTaglie");
    auto *heading = named(new QLabel(choose("Scegliere la serie (numero o frecce, Invio):",
                                            "Choose the run (number or arrows, Enter):"),
                                     dialog),
                          "lblScegliSerie");
    auto *list = named(new RunList(dialog), "lstSerie");
    for (int index = 0; index < runs.size(); ++index) {
        const SizeRun &run = runs.at(index);
        list->addItem(QStringLiteral("%1  %2    %3")
                          .arg(index + 1)
                          .arg(run.name, describe(run, sizes.labels)));
    }
    list->setCurrentRow(0);
    list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
    QObject::connect(list, &QListWidget::itemActivated, dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(list);
    layout->addWidget(okCancel(dialog, m_state.english()));
    list->setFocus();
    const bool chosen = dialog->exec() == QDialog::Accepted && list->currentRow() >= 0;
    const int row = list->currentRow();
    delete dialog;
    return chosen ? std::optional<int>(row) : std::nullopt;
}

std::optional<int> SizeRunDialogs::cartons()
{
    QDialog *dialog = smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmCartoni");
    auto *label =
        named(new QLabel(choose("Numero di cartoni:", "Number of cartons:"), dialog), "lblCartoni");
    auto *count = named(new QSpinBox(dialog), "spnCartoni");
    count->setRange(1, 999);
    count->setValue(1);
    label->setBuddy(count);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(count);
    layout->addWidget(okCancel(dialog, m_state.english()));
    count->setFocus();
    count->selectAll();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const int value = count->value();
    delete dialog;
    return accepted ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> SizeRunDialogs::runName()
{
    QDialog *dialog = smallDialog(m_parent, choose("Serie taglie", "Size runs"), "frmNomeSerie");
    auto *label = named(new QLabel(choose("Nome della nuova serie (al massimo 10 caratteri):",
                                          "Name of the new run (at most 10 characters):"),
                                   dialog),
                        "lblNomeSerie");
    auto *name = named(new QLineEdit(dialog), "txtNomeSerie");
    name->setMaxLength(SizeRun::longestName);
    label->setBuddy(name);
    auto *buttons = okCancel(dialog, m_state.english());
    auto *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    QObject::connect(name, &QLineEdit::textChanged, ok,
                     [ok](const QString &text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(buttons);
    name->setFocus();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString text = name->text().trimmed();
    delete dialog;
    return accepted && !text.isEmpty() ? std::optional<QString>(text) : std::nullopt;
}
