#include "programwindows.h"

#include "archivewindow.h"
#include "datafolder.h"
#include "globali.h"
#include "transferwindow.h"
#include "windowplacement.h"

#include <QCoreApplication>

ProgramWindows::ProgramWindows(const DataFolder &folder, Globali &state, Messages &messages,
                               const Clock &clock)
    : m_state(state)
    , m_placements(folder.filePath(QStringLiteral("windows.ini")))
    , m_lookup(folder.anagraficaPath(), state, messages)
    , m_main(folder, state, messages, m_lookup, clock)
    , m_install(folder, state, messages, m_lookup, m_languages)
{
    m_main.registerWindows(m_languages);
    m_placements.watch(&m_main);
    // The archive and the transfer window open centred on the main window, at the size the
    // agent last gave them.
    for (QWidget *child : std::initializer_list<QWidget *>{m_main.archive(), m_main.transfer()}) {
        m_placements.restore(child, WindowMemory::Part::Size);
        m_placements.watch(child);
    }
    m_languages.registerWindow(QStringLiteral("frmInstall"), [this] { return &m_install; });
    m_languages.registerWindow(QStringLiteral("frmZoom"), [this] { return &m_lookup; });
    // The main window starts from the row the first run wrote: the agent, and the language
    // chosen there, ticked in the settings.
    QObject::connect(&m_install, &InstallWindow::installed, &m_main, [this] {
        if (!m_main.loadSettings(m_languages))
            return;
        if (!m_placements.restore(&m_main))
            WindowPlacement::centreOn(&m_main, &m_install);
        m_main.show();
    });
    QObject::connect(&m_install, &InstallWindow::quitRequested, &m_main, &QCoreApplication::quit);
}

QWidget *ProgramWindows::firstWindow()
{
    if (m_main.Form_Load(m_languages))
        return &m_main;
    // A row left by an unfinished first run may hold English.
    if (m_state.english())
        m_languages.ImpostaLingua(QStringLiteral("frmInstall"));
    return &m_install;
}

void ProgramWindows::showFirst(QWidget *first)
{
    if (!m_placements.restore(first))
        WindowPlacement::centreOnScreen(first, first->screen());
    first->show();
}
