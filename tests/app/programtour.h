#pragma once

#include "datafolder.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class ProgramWindows;
class QWidget;
class RecordingMessages;

// Called at each stop of the tour with the stop's name and the window showing it.
using TourStop = std::function<void(const QString &name, QWidget *window)>;

// Opens every window and face of the program as a user would, over data with at least one
// stored order, and stops at each while it shows. The main window must be the first window.
void tourTheProgram(ProgramWindows &windows, const RecordingMessages &messages,
                    const TourStop &stopAt);

// A data folder of demo data in a temporary folder, for tests that open the whole program on
// it. Both calls report through QTest.
class DemoFolder final {
public:
    void prepare();
    // Stores the language the program starts in: "IT" or "IN".
    void setLanguage(const QString &language);
    const DataFolder &folder() const { return *m_folder; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DataFolder> m_folder;
};

// The controls of a window itself, the window first; its own windows are left out.
QList<QWidget *> controlsOf(QWidget *window);
// Where a control sits: its name, or its kind and place among its parent's children.
QString pathOf(const QWidget *widget, const QWidget *window);
