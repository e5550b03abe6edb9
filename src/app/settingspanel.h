#pragma once

#include "lookuprequest.h"

#include <QGroupBox>
#include <optional>

class DataFolder;
class FlatButton;
class LookupOpener;
class Messages;
class QCheckBox;
class QLineEdit;
class QRadioButton;
struct Globali;

// The settings panel (" Settaggi "): enterprise, agent and season chosen through the lookup,
// the first order number, the transfer options, the language and the backup folder. It
// opens read-only; "Modifica" unlocks it; "Salva" checks and stores the row; "Annulla"
// restores what was there.
class SettingsPanel final : public QGroupBox {
    Q_OBJECT
public:
    enum class LoadResult { Loaded, NoRow, NoAgent, Failed };

    SettingsPanel(const DataFolder &folder, Globali &state, Messages &messages,
                  LookupOpener &lookup, QWidget *parent = nullptr);

    // Reads the settings row into the shared state and the panel ("settaggi"), or one of the
    // three names ("ditta", "agente", "stagione").
    LoadResult LeggiSettaggi(const QString &kind);

    void flbSettaggi_Click();
    void cmdModificaSettaggi_Click();
    void cmdSalvaSettaggi_Click();
    void cmdAnnullaSettaggi_Click();
    void cmdDitta_Click();
    void cmdAgente_Click();
    void cmdStagione_Click();
    void Command2_Click();
    // The agent's size runs: listed, created, renamed and deleted in a window of their own.
    void cmdSerieTaglie_Click();

    // The agent's name and the season's description as the title bar shows them.
    QString agentName() const;
    QString seasonName() const;

signals:
    void closeRequested();
    void namesChanged();

private:
    // What "Annulla" puts back: the panel as "Modifica" found it. Kept only during an edit,
    // so a cancel after a save (or without an edit) never brings older values back.
    struct Saved {
        QString enterprise, agent, season, firstNumber;
        QString enterpriseName, agentName, seasonName;
        bool compactMasterData = false, waitForMasterData = false, keepFilesOnServer = false;
        QString updateType;
        bool italian = false, english = false;
        QString backupFolder;
    };

    void buildForm();
    LookupRequest chooserRequest(const QString &heading, const QString &english) const;
    void clearShownSeason();
    void setEditable(bool editable);
    void setChoicesEnabled(bool enabled);
    void chkLingua_Click(int index);
    // Ticks the box of the stored language and makes it the one in force.
    void showLanguage(const QString &language);
    bool SalvaSettaggi();
    QString typeCode() const;
    void setTypeCode(const QString &code);
    void restoreSaved(const Saved &saved);
    void loadNames();
    void showLoadingError(const QString &kind);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;

    QLineEdit *m_txtDitta = nullptr;
    QLineEdit *m_txtAgente = nullptr;
    QLineEdit *m_txtStagione = nullptr;
    QLineEdit *m_txtPrimoNumero = nullptr;
    QLineEdit *m_txtCartellaBackup = nullptr;
    FlatButton *m_cmdDitta = nullptr;
    FlatButton *m_cmdAgente = nullptr;
    FlatButton *m_cmdStagione = nullptr;
    FlatButton *m_cmdCartellaBackup = nullptr;
    FlatButton *m_cmdModifica = nullptr;
    FlatButton *m_cmdSalva = nullptr;
    QCheckBox *m_chkCompatta = nullptr;
    QCheckBox *m_chkAttendi = nullptr;
    QCheckBox *m_chkNonCancella = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QRadioButton *m_option3 = nullptr;
    QCheckBox *m_chkLingua[2] = {nullptr, nullptr};

    std::optional<Saved> m_saved;
};
