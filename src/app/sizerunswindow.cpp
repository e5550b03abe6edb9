/*
 * Lists the current enterprise's size runs from the store in a tree and lets the user add one,
 * rename the selected one or delete it. A new run comes from a dialog that builds one quantity
 * spin box for each non-empty label of the chosen size set. Every change goes through the store,
 * and only on success does reload read the runs again, keeping the selection at the same row,
 * clamped to the new count. m_runs and the tree rows are filled in the same order, so currentRun
 * maps the tree's current row to m_runs by index. Store failures become one bilingual warning
 * through reportFailure.
 */
#include "sizerunswindow.h"

#include "captiontable.h"
#include "flatbutton.h"
#include "globali.h"
#include "messages.h"
#include "sizerundialogs.h"
#include "windowplacement.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The new run's size set, name and a quantity for each label of the set.
class NewRunDialog final : public QDialog {
public:
    // Each combo entry shows the set name, three spaces, then its non-empty labels joined by
    // spaces: set "A" with labels "38", "" and "40" reads "A   38 40". Combo index and m_sets
    // index stay equal, which run() and showSizes rely on.
    NewRunDialog(const QList<SizeSetLabels> &sets, bool english, QWidget *parent)
        : QDialog(parent)
        , m_sets(sets)
    {
        setObjectName(QStringLiteral("frmNuovaSerie"));
        setWindowTitle(english ? QStringLiteral("New size run") : QStringLiteral("Nuova serie"));
        m_set = named(new QComboBox(this), "cboTipoTaglia");
        for (const SizeSetLabels &set : sets) {
            QStringList labels;
            for (const QString &label : set.labels)
                if (!label.isEmpty())
                    labels << label;
            m_set->addItem(set.sizeSet + QStringLiteral("   ") + labels.join(u' '));
        }
        m_name = named(new QLineEdit(this), "txtNomeSerie");
        m_name->setMaxLength(SizeRun::longestName);
        m_sizes = new QGridLayout;
        auto *form = new QFormLayout;
        form->addRow(english ? QStringLiteral("&Size set") : QStringLiteral("&Taglie"), m_set);
        form->addRow(english ? QStringLiteral("&Name") : QStringLiteral("&Nome"), m_name);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)
            ->setText(english ? QStringLiteral("Cancel") : QStringLiteral("Annulla"));
        m_ok = buttons->button(QDialogButtonBox::Ok);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_name, &QLineEdit::textChanged, this, &NewRunDialog::updateOk);
        // Connected only after the combo is filled, so adding the items fires nothing; hence the
        // explicit showSizes(0) at the end to build the first set's boxes and set the OK state.
        connect(m_set, &QComboBox::currentIndexChanged, this, &NewRunDialog::showSizes);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(m_sizes);
        layout->addWidget(buttons);
        showSizes(0);
    }

    // Positions whose label is empty have no box and give quantity 0. An index out of range makes
    // QList::value return a default SizeSetLabels, so sizeSet comes back empty.
    SizeRun run() const
    {
        SizeRun made;
        made.sizeSet = m_sets.value(m_set->currentIndex()).sizeSet;
        made.name = m_name->text().trimmed();
        for (std::size_t position = 0; position < m_boxes.size(); ++position)
            made.quantities[position] = m_boxes.at(position) ? m_boxes.at(position)->value() : 0;
        return made;
    }

private:
    // Old boxes are deleted and their slots nulled first, then every item left in the grid is
    // taken out and deleted with its widget. This leaves the grid empty before the new set is laid
    // out.
    void showSizes(int index)
    {
        for (QSpinBox *&box : m_boxes) {
            delete box;
            box = nullptr;
        }
        while (QLayoutItem *item = m_sizes->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // An invalid index, such as -1 from an empty combo, leaves the grid empty with every slot
        // of m_boxes null.
        if (index < 0 || index >= m_sets.size())
            return;
        int column = 0;
        QWidget *previous = m_name; // Tab goes from the name through the sizes to OK
        // The column advances only for labels that get a box, while m_boxes keeps the label's
        // position. With labels "38", "" and "40", the boxes sit in grid columns 0 and 1, but in
        // m_boxes slots 0 and 2, named spnQta1 and spnQta3.
        for (std::size_t position = 0; position < m_boxes.size(); ++position) {
            const QString label = m_sets.at(index).labels.at(position);
            if (label.isEmpty())
                continue;
            auto *box = new QSpinBox(this);
            box->setObjectName(QStringLiteral("spnQta%1").arg(position + 1));
            box->setRange(0, 999);
            box->setAlignment(Qt::AlignRight);
            connect(box, &QSpinBox::valueChanged, this, &NewRunDialog::updateOk);
            m_sizes->addWidget(new QLabel(label, this), 0, column, Qt::AlignHCenter);
            m_sizes->addWidget(box, 1, column);
            m_boxes[position] = box;
            setTabOrder(previous, box);
            previous = box;
            ++column;
        }
        setTabOrder(previous, m_ok);
        updateOk();
    }

    // OK needs a trimmed name that is not empty and at least one quantity above zero. A name of
    // only spaces keeps it disabled whatever the quantities.
    void updateOk()
    {
        const SizeRun made = run();
        const bool anyQuantity =
            std::ranges::any_of(made.quantities, [](int quantity) { return quantity > 0; });
        m_ok->setEnabled(!made.name.isEmpty() && anyQuantity);
    }

    QList<SizeSetLabels> m_sets;
    QComboBox *m_set;
    QLineEdit *m_name;
    QGridLayout *m_sizes;
    QPushButton *m_ok;
    // Indexed by label position; null where the current set's label is empty.
    std::array<QSpinBox *, SizeRun::sizeCount> m_boxes{};
};

} // namespace

SizeRunsWindow::SizeRunsWindow(const SizeRunStore &store, const MasterDataQueries &queries,
                               const Globali &state, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_state(state)
    , m_messages(messages)
{
    const bool english = state.english();
    setObjectName(QStringLiteral("frmSerieTaglie"));
    setWindowTitle(english ? QStringLiteral("Size runs") : QStringLiteral("Serie taglie"));
    WindowPlacement::setPreferredSize(this, {640, 420});

    m_list = named(new QTreeWidget(this), "lstSerie");
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(english
                                ? QStringList{QStringLiteral("Size set"), QStringLiteral("Name"),
                                              QStringLiteral("Quantities")}
                                : QStringList{QStringLiteral("Taglie"), QStringLiteral("Nome"),
                                              QStringLiteral("Quantità")});
    m_list->header()->setStretchLastSection(true);

    auto *create =
        named(new FlatButton(english ? QStringLiteral("&New") : QStringLiteral("&Nuova"), this),
              "cmdNuovaSerie", 2603);
    auto *rename = named(
        new FlatButton(english ? QStringLiteral("&Rename (F2)") : QStringLiteral("&Rinomina (F2)"),
                       this),
        "cmdRinominaSerie", 2604);
    auto *remove = named(new FlatButton(english ? QStringLiteral("&Delete (Del)")
                                                : QStringLiteral("&Elimina (Canc)"),
                                        this),
                         "cmdEliminaSerie", 2605);
    auto *close =
        named(new FlatButton(english ? QStringLiteral("&Close") : QStringLiteral("&Chiudi"), this),
              "cmdChiudiSerie", 2606);
    connect(create, &QPushButton::clicked, this, &SizeRunsWindow::createRun);
    connect(rename, &QPushButton::clicked, this, &SizeRunsWindow::renameRun);
    connect(remove, &QPushButton::clicked, this, &SizeRunsWindow::deleteRun);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // F2 and Delete call the same slots as the Rename and Delete buttons.
    connect(new QShortcut(Qt::Key_F2, this), &QShortcut::activated, this,
            &SizeRunsWindow::renameRun);
    connect(new QShortcut(QKeySequence::Delete, m_list), &QShortcut::activated, this,
            &SizeRunsWindow::deleteRun);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(rename);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // If the size-set query fails, m_sizeSets stays empty after the warning. The window still
    // opens and lists the runs, whose descriptions then get empty labels from labelsOf, and
    // createRun refuses with a message.
    if (auto sets = queries.sizeSets(); sets)
        m_sizeSets = *sets;
    else
        m_messages.warn(sets.error().italian, sets.error().english);
    reload();
    m_list->setFocus();
}

// Returns the labels of the first set with that name; an unknown name gives an array of empty
// strings.
std::array<QString, SizeRun::sizeCount> SizeRunsWindow::labelsOf(const QString &sizeSet) const
{
    for (const SizeSetLabels &set : m_sizeSets)
        if (set.sizeSet == sizeSet)
            return set.labels;
    return {};
}

// The row is taken before clear(), which drops the selection. After deleting the last of five rows
// (row 4), four remain and the clamp selects row 3. If the read fails, the warning is shown and
// the tree is left empty.
void SizeRunsWindow::reload()
{
    const int current = m_list->currentIndex().row();
    m_list->clear();
    const auto runs = m_store.allRuns(m_state.enterprise);
    if (!runs) {
        reportFailure(std::unexpected(runs.error()));
        return;
    }
    m_runs = *runs;
    for (const SizeRun &run : std::as_const(m_runs))
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {run.sizeSet, run.name, SizeRunDialogs::describe(run, labelsOf(run.sizeSet))}));
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(
            m_list->topLevelItem(std::clamp(current, 0, m_list->topLevelItemCount() - 1)));
}

// The pointer points into m_runs and stays valid only until the next reload replaces the list. It
// is null when no row is current.
const SizeRun *SizeRunsWindow::currentRun() const
{
    const int row = m_list->currentIndex().row();
    return row >= 0 && row < m_runs.size() ? &m_runs.at(row) : nullptr;
}

// Returns true when the operation failed, so callers reload only on success. Read errors whose
// expected value has another type are wrapped in std::unexpected to come through here.
bool SizeRunsWindow::reportFailure(const std::expected<void, DbError> &result)
{
    if (result)
        return false;
    m_messages.warn(
        QStringLiteral("Impossibile leggere o scrivere le serie taglie: ") + result.error().message,
        QStringLiteral("The size runs cannot be read or written: ") + result.error().message);
    return true;
}

void SizeRunsWindow::createRun()
{
    if (m_sizeSets.isEmpty()) {
        m_messages.info(QStringLiteral("Nessuna taglia nell'anagrafica della ditta."),
                        QStringLiteral("No size set in the enterprise's master data."));
        return;
    }
    NewRunDialog dialog(m_sizeSets, m_state.english(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SizeRun run = dialog.run();
    // The enterprise comes from the shared state, not from the dialog.
    run.enterprise = m_state.enterprise;
    const auto taken = m_store.exists(run.enterprise, run.sizeSet, run.name);
    if (!taken) {
        reportFailure(std::unexpected(taken.error()));
        return;
    }
    // A run with the same enterprise, size set and name already exists. Declining leaves the store
    // untouched; accepting goes on to save, which the prompt presents as a replacement.
    if (*taken && !m_messages.ask(QStringLiteral("La serie %1 esiste già per le taglie %2: "
                                                 "sostituirla?")
                                      .arg(run.name, run.sizeSet),
                                  QStringLiteral("Run %1 already exists for size set %2: "
                                                 "replace it?")
                                      .arg(run.name, run.sizeSet)))
        return;
    if (!reportFailure(m_store.save(run)))
        reload();
}

void SizeRunsWindow::renameRun()
{
    const SizeRun *run = currentRun();
    if (!run)
        return;
    SizeRunDialogs prompts(this, m_state);
    const std::optional<QString> name = prompts.runName();
    // A cancelled prompt or an unchanged name does nothing.
    if (!name || *name == run->name)
        return;
    const auto taken = m_store.exists(run->enterprise, run->sizeSet, *name);
    if (!taken) {
        reportFailure(std::unexpected(taken.error()));
        return;
    }
    // Unlike creation, renaming onto a taken name within the same size set is refused outright,
    // with no offer to replace.
    if (*taken) {
        m_messages.info(
            QStringLiteral("Il nome %1 è già usato per le taglie %2.").arg(*name, run->sizeSet),
            QStringLiteral("The name %1 is already used for size set %2.")
                .arg(*name, run->sizeSet));
        return;
    }
    if (!reportFailure(m_store.rename(*run, *name)))
        reload();
}

void SizeRunsWindow::deleteRun()
{
    const SizeRun *run = currentRun();
    if (!run)
        return;
    // Nothing is removed unless the user confirms the named run and size set.
    if (!m_messages.ask(
            QStringLiteral("Eliminare la serie %1 (taglie %2)?").arg(run->name, run->sizeSet),
            QStringLiteral("Delete run %1 (size set %2)?").arg(run->name, run->sizeSet)))
        return;
    if (!reportFailure(m_store.remove(*run)))
        reload();
}
