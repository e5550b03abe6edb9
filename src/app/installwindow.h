#pragma once

#include <QWidget>

class DataFolder;
class FlatButton;
class LanguageSwitch;
class LookupOpener;
class Messages;
class QLabel;
class QLineEdit;
struct Globali;

// The first-run window (frmInstall): on a new installation the agent picks himself from the
// master data; the program keeps only his rows and records him in the settings.
class InstallWindow final : public QWidget {
    Q_OBJECT
public:
    InstallWindow(const DataFolder &folder, Globali &state, Messages &messages,
                  LookupOpener &lookup, const LanguageSwitch &languages, QWidget *parent = nullptr);

    void cmdAgente_Click();
    void cmdLingua_Click();
    void cmdContinua_Click();
    void cmdEsci_Click();

signals:
    // The agent is recorded: the main window takes over.
    void installed();
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Shows the notice when Anagrafica.mdb is missing; true when it is.
    bool showWhetherMasterDataIsMissing();
    // The language button keeps its name "English" (the caption table would make it a second
    // "Next"); once the window is in English it is greyed: the switch is one-way.
    void showLanguageButton();

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    const LanguageSwitch &m_languages;
    QLineEdit *m_txtAgente;
    QLabel *m_lblAnagraficaMancante;
    FlatButton *m_cmdLingua;
    bool m_finished = false;
};
