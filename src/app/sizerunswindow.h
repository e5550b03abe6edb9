#pragma once

#include "masterdataqueries.h"
#include "sizerunstore.h"

#include <QDialog>

class Messages;
class QTreeWidget;
struct Globali;

// The agent's size runs of the current enterprise: listed by size set and name, created
// from a size set's labels, renamed and deleted, all by keyboard (N new, F2 rename, Del
// delete, Esc close).
class SizeRunsWindow final : public QDialog {
    Q_OBJECT
public:
    SizeRunsWindow(const SizeRunStore &store, const MasterDataQueries &queries,
                   const Globali &state, Messages &messages, QWidget *parent = nullptr);

    void createRun();
    void renameRun();
    void deleteRun();

private:
    void reload();
    const SizeRun *currentRun() const;
    std::array<QString, SizeRun::sizeCount> labelsOf(const QString &sizeSet) const;
    bool reportFailure(const std::expected<void, DbError> &result);

    const SizeRunStore &m_store;
    const Globali &m_state;
    Messages &m_messages;
    QList<SizeSetLabels> m_sizeSets;
    QList<SizeRun> m_runs;
    QTreeWidget *m_list;
};
