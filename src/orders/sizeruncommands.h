#pragma once

#include "sizerunstore.h"

#include <QString>
#include <QStringList>
#include <optional>

class LineRules;
class Messages;
class SizeRunPrompts;
class WorkingLinesModel;
struct Globali;

// F6 and Shift+F6 on an order line: a size run chosen from the line's size set fills the
// sizes (times the cartons), and the line's sizes are kept as a new run. Every refusal and
// question goes through Messages; the answers only the agent has come from SizeRunPrompts.
class SizeRunCommands final {
public:
    struct Applied {
        QStringList skipped; // labels of the run's sizes the article is not sold in
    };

    SizeRunCommands(WorkingLinesModel &lines, LineRules &rules, const SizeRunStore &store,
                    const Globali &state, Messages &messages, SizeRunPrompts &prompts);

    // F6: the line's sizes replaced by run × cartons and its totals written, as if typed;
    // nullopt when refused or left.
    std::optional<Applied> apply(int row);
    // Shift+F6: true when the line's quantities were stored as a run.
    bool keep(int row);

private:
    // True when the line's article and colour are valid and its sizes are loaded into the
    // rules; otherwise the reason is reported.
    bool lineReady(int row, const char *italianCommand, const char *englishCommand);
    bool hasQuantities(int row) const;
    void reportStoreError(const DbError &error);

    WorkingLinesModel &m_lines;
    LineRules &m_rules;
    const SizeRunStore &m_store;
    const Globali &m_state;
    Messages &m_messages;
    SizeRunPrompts &m_prompts;
};
