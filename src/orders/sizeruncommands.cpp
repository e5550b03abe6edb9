/*
 * Carries out F6 and Shift+F6 on one order line. Both commands start with lineReady, which checks
 * the line and loads the article's sizes into LineRules. apply then reads the runs of that size
 * set from the store, asks SizeRunPrompts for a run and a number of cartons, multiplies them
 * through SizeRunFill::fill, asks before overwriting and writes every size cell. keep reads the
 * size cells into a SizeRun, asks for a name and saves it, asking first when the name is taken.
 * Every refusal is shown in Italian and English through Messages, and store failures go through
 * reportStoreError.
 */
#include "sizeruncommands.h"

#include "globali.h"
#include "linerules.h"
#include "messages.h"
#include "sizerunfill.h"
#include "sizerunprompts.h"
#include "workinglinesmodel.h"

using Col = WorkingLinesModel::Column;

SizeRunCommands::SizeRunCommands(WorkingLinesModel &lines, LineRules &rules,
                                 const SizeRunStore &store, const Globali &state,
                                 Messages &messages, SizeRunPrompts &prompts)
    : m_lines(lines)
    , m_rules(rules)
    , m_store(store)
    , m_state(state)
    , m_messages(messages)
    , m_prompts(prompts)
{}

// The line is accepted only when the model is editable, the row is in range and the article,
// colour and colour description are all non-blank; the command names serve only the refusal
// message. A true result means loadSizes answered Loaded, which is what lets apply and keep
// dereference m_rules.sizes() afterwards.
bool SizeRunCommands::lineReady(int row, const char *italianCommand, const char *englishCommand)
{
    const QString article = m_lines.text(row, Col::Articolo).trimmed();
    // A valid colour has its description written when its cell was left.
    const bool valid = m_lines.isEditable() && row >= 0 && row < m_lines.lineCount() &&
                       !article.isEmpty() && !m_lines.text(row, Col::Colore).trimmed().isEmpty() &&
                       !m_lines.text(row, Col::DescCol).trimmed().isEmpty();
    if (!valid) {
        m_messages.info(QStringLiteral("%1: scrivere prima articolo e colore validi della riga.")
                            .arg(QString::fromUtf8(italianCommand)),
                        QStringLiteral("%1: first type a valid article and colour on the line.")
                            .arg(QString::fromUtf8(englishCommand)));
        return false;
    }
    // An article without sizes is reported by the rules themselves.
    return m_rules.loadSizes(article) == LineRules::SizesResult::Loaded;
}

bool SizeRunCommands::hasQuantities(int row) const
{
    for (int column = Col::FirstSize; column <= Col::LastSize; ++column) {
        // A cell counts only when its trimmed text parses as a positive number; empty, zero or
        // non-numeric text parses as 0 and is ignored.
        if (m_lines.text(row, column).trimmed().toLongLong() > 0)
            return true;
    }
    return false;
}

void SizeRunCommands::reportStoreError(const DbError &error)
{
    m_messages.warn(QStringLiteral("Impossibile leggere o scrivere le serie taglie: ") +
                        error.message,
                    QStringLiteral("The size runs cannot be read or written: ") + error.message);
}

std::optional<SizeRunCommands::Applied> SizeRunCommands::apply(int row)
{
    if (!lineReady(row, "Serie taglie", "Size runs"))
        return std::nullopt;
    // Relies on lineReady having just loaded this article's sizes into the rules.
    const ArticleSizes &sizes = *m_rules.sizes();
    // A store failure and an empty list of runs are told apart: the first is reported as an error,
    // the second as a hint on how to create a run.
    const auto runs = m_store.runs(m_state.enterprise, sizes.sizeSet);
    if (!runs) {
        reportStoreError(runs.error());
        return std::nullopt;
    }
    if (runs->isEmpty()) {
        m_messages.info(QStringLiteral("Nessuna serie per le taglie %1: crearla con Maiusc+F6 "
                                       "da una riga o nei settaggi.")
                            .arg(sizes.sizeSet),
                        QStringLiteral("No run for size set %1: create one with Shift+F6 on a "
                                       "line or in the settings.")
                            .arg(sizes.sizeSet));
        return std::nullopt;
    }
    const std::optional<int> chosen = m_prompts.chooseRun(*runs, sizes);
    // An index outside the list is treated like leaving the list, whatever the prompt returns.
    if (!chosen || *chosen < 0 || *chosen >= runs->size())
        return std::nullopt;
    const std::optional<int> cartons = m_prompts.cartons();
    // A count below 1 is refused silently, as if the agent had left.
    if (!cartons || *cartons < 1)
        return std::nullopt;

    // The run is multiplied before the overwrite question, so an oversized quantity refuses with
    // the line untouched. For example, 2 per carton in size M times 600 cartons is 1200, above
    // 999, and the message names M.
    const auto filled = SizeRunFill::fill(runs->at(*chosen), *cartons, sizes);
    if (!filled) {
        m_messages.info(
            QStringLiteral("Quantità %1 troppo grande per la taglia %2 (al massimo %3): "
                           "la riga non cambia.")
                .arg(filled.error().quantity)
                .arg(filled.error().label)
                .arg(SizeRunFill::largestQuantity),
            QStringLiteral("Quantity %1 too large for size %2 (at most %3): the line is not "
                           "changed.")
                .arg(filled.error().quantity)
                .arg(filled.error().label)
                .arg(SizeRunFill::largestQuantity));
        return std::nullopt;
    }
    // The question is asked only when some size cell already holds a positive quantity.
    if (hasQuantities(row) &&
        !m_messages.ask(QStringLiteral("La riga ha già delle quantità: sostituirle con la serie?"),
                        QStringLiteral("The line already has quantities: replace them with the "
                                       "run?")))
        return std::nullopt;

    // Every position is written, and a zero writes empty text, so quantities outside the run are
    // cleared. If a write fails part way, the earlier positions stay written and confirm is not
    // reached.
    for (int position = 0; position < SizeRun::sizeCount; ++position) {
        const int quantity = filled->quantities.at(std::size_t(position));
        if (!m_lines.setText(row, Col::FirstSize + position,
                             quantity > 0 ? QString::number(quantity) : QString()))
            return std::nullopt; // the model has reported the failed write
    }
    // confirm runs once, after all size cells hold their new text.
    m_rules.confirm(row);
    // The labels of sizes the article does not sell go back to the caller to report.
    return Applied{filled->skipped};
}

bool SizeRunCommands::keep(int row)
{
    if (!lineReady(row, "Salva serie", "Keep run"))
        return false;
    SizeRun run;
    run.enterprise = m_state.enterprise;
    run.sizeSet = m_rules.sizes()->sizeSet;
    // Each cell is parsed as a 64-bit number and narrowed to int; blank or non-numeric text gives
    // 0.
    for (int position = 0; position < SizeRun::sizeCount; ++position)
        run.quantities[std::size_t(position)] =
            int(m_lines.text(row, Col::FirstSize + position).trimmed().toLongLong());
    // A line whose cells are all empty or zero is refused, so no empty run is ever stored.
    if (!hasQuantities(row)) {
        m_messages.info(QStringLiteral("La riga non ha quantità da salvare come serie."),
                        QStringLiteral("The line has no quantities to keep as a run."));
        return false;
    }
    const std::optional<QString> name = m_prompts.runName();
    if (!name)
        return false;
    // The name is cut to longestName even if the prompt returns a longer one.
    run.name = name->left(SizeRun::longestName);
    // A failed lookup is reported and stops the command; a name that is taken needs the agent's
    // consent to be replaced.
    const auto taken = m_store.exists(run.enterprise, run.sizeSet, run.name);
    if (!taken) {
        reportStoreError(taken.error());
        return false;
    }
    if (*taken &&
        !m_messages.ask(QStringLiteral("La serie %1 esiste già per le taglie %2: sostituirla?")
                            .arg(run.name, run.sizeSet),
                        QStringLiteral("Run %1 already exists for size set %2: replace it?")
                            .arg(run.name, run.sizeSet)))
        return false;
    // true is returned only after the store accepted the run.
    if (const auto saved = m_store.save(run); !saved) {
        reportStoreError(saved.error());
        return false;
    }
    return true;
}
