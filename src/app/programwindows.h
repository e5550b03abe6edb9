#pragma once

#include "installwindow.h"
#include "languageswitch.h"
#include "lookupwindow.h"
#include "mainwindow.h"
#include "windowmemory.h"

class Clock;
class DataFolder;
class Messages;
struct Globali;

// The five windows of the program, made once at start and known to the language switch by
// their keys, so any of them can be switched before it is first shown.
class ProgramWindows final {
public:
    ProgramWindows(const DataFolder &folder, Globali &state, Messages &messages,
                   const Clock &clock);

    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    // Loads the main window; with no settings (or no agent in them) the first-run window
    // replaces it. Gives the window to show first.
    QWidget *firstWindow();

    // Shows the first window where the main window was last left, when its screen still
    // shows the whole of it, else centred on the screen.
    void showFirst(QWidget *first);

    LanguageSwitch &languages() { return m_languages; }
    LookupWindow &lookup() { return m_lookup; }
    MainWindow &main() { return m_main; }
    InstallWindow &install() { return m_install; }

private:
    const Globali &m_state;
    WindowMemory m_placements;
    LanguageSwitch m_languages;
    LookupWindow m_lookup;
    MainWindow m_main;
    InstallWindow m_install;
};
