#pragma once

#include <QHash>
#include <QWidget>

class ArchiveWindow;
class Clock;
class DataFolder;
class LanguageSwitch;
class LookupOpener;
class Messages;
class NavigationPanel;
class OrderEntry;
class PrintPanel;
class QStackedWidget;
class SettingsPanel;
class TitleBar;
class TransferWindow;
struct Globali;

// The main window (frmMenu): a frameless window whose work panels are shown one at a time,
// the navigation panel first.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(const DataFolder &folder, Globali &state, Messages &messages, LookupOpener &lookup,
               const Clock &clock, QWidget *parent = nullptr);

    // Resets the shared state and reads the settings. False when the first-run window must
    // be shown instead of this one (no settings row, or no agent in it).
    bool Form_Load(const LanguageSwitch &languages);
    // Reads the settings into the shared state, the panel and the captions, keeping the rest
    // of the shared state (the first-run flag): after the first run, the row it wrote.
    bool loadSettings(const LanguageSwitch &languages);

    // Makes one panel the visible one.
    void showPanel(const QString &name);
    QWidget *panel(const QString &name) const;
    QString visiblePanel() const;

    ArchiveWindow *archive() const { return m_archive; }
    OrderEntry *orders() const { return m_orders; }
    PrintPanel *print() const { return m_print; }
    TransferWindow *transfer() const { return m_transfer; }

    // Windows the language switch may translate.
    void registerWindows(LanguageSwitch &languages);

    // Shows the window again where it was, inside the screen.
    void showInPlace();

    void Command1_Click();
    // Ends the program, through the same questions as closing the window.
    void flbEsci_Click();

protected:
    void changeEvent(QEvent *event) override;
    // Esci, the window manager's close button and Alt+F4 all end the program here.
    void closeEvent(QCloseEvent *event) override;

private:
    void InizializzaGlobali();
    void showAgentAndSeason();
    void addPanel(QWidget *panel);
    void connectNavigation();
    void connectOrders();
    // face: the transfer window's update or backup opening.
    void openTransfer(void (TransferWindow::*face)());

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    TitleBar *m_titleBar;
    SettingsPanel *m_settings;
    ArchiveWindow *m_archive;
    OrderEntry *m_orders;
    TransferWindow *m_transfer;
    QStackedWidget *m_panels;
    NavigationPanel *m_navigation;
    PrintPanel *m_print;
    QString m_panelBeforePrint;
    QHash<QString, QWidget *> m_panelsByName;
    bool m_minimising = false;
};
