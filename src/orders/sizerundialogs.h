#pragma once

#include "sizerunprompts.h"

class QWidget;
struct Globali;

// The size-run questions as small keyboard dialogs: the runs of the line's size set in a
// list (arrows or the run's number, Enter chooses, Esc leaves), the cartons in a spin box
// (Enter accepts 1), the name of a new run in a box of ten characters.
class SizeRunDialogs final : public SizeRunPrompts {
public:
    // The dialogs speak the language in force when they open.
    SizeRunDialogs(QWidget *parent, const Globali &state);

    std::optional<int> chooseRun(const QList<SizeRun> &runs, const ArticleSizes &sizes) override;
    std::optional<int> cartons() override;
    std::optional<QString> runName() override;

    // "S 1 · M 2 · L 2 · XL 1": the run's quantities under the set's labels.
    static QString describe(const SizeRun &run,
                            const std::array<QString, SizeRun::sizeCount> &labels);

private:
    QString choose(const char *italian, const char *english) const;

    QWidget *m_parent;
    const Globali &m_state;
};
