#pragma once

#include "exchangelistener.h"
#include "transmission.h"

#include <QWidget>
#include <functional>
#include <memory>

class Clock;
class DataFolder;
class FlatButton;
class Messages;
class QLabel;
class QListWidget;
class QProgressBar;
struct Globali;

// The transfer window (frmAggiorna). Its update face (frmTrasmetti) runs the transmission
// and shows its lines and progress; its backup face (frmBackup) backs up and restores the
// orders through a folder.
// The transmission runs on this thread and yields to the event loop between steps, so the
// window repaints; while it runs, Trasmetti and Esci are disabled and closing the window is
// refused, so the sequence always reaches its end (marking, or the failure line).
class TransferWindow final : public QWidget, private ExchangeListener {
    Q_OBJECT
public:
    TransferWindow(const DataFolder &folder, Globali &state, Messages &messages, const Clock &clock,
                   QWidget *parent = nullptr);
    ~TransferWindow() override;

    // The two ways in from the main window: the update face and the backup face.
    void flbAggiorna_Click();
    void flbBackup_Click();
    void cmdTrasmetti_Click();
    void cmdEsci_Click();
    void cmdEsporta_Click();
    void cmdImporta_Click();

    // Asks the agent for the backup folder when the settings name none or a missing one
    // (a folder dialog unless replaced); an empty answer gives up.
    using FolderChooser = std::function<QString(const QString &current)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    Transmission &transmission() { return m_transmission; }
    Transmission::Outcome lastOutcome() const { return m_lastOutcome; }

signals:
    // The window was left with Esci (or closed); the main window shows itself again.
    void closed();
    // A restore replaced the order database: whoever holds its settings reads them again.
    void restored();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildUpdateFace();
    QWidget *buildBackupFace();
    void showFace(bool update);
    // The backup folder from the settings, asked for and remembered when it is not usable.
    QString backupFolder();
    void runBackup(bool restore);

    void clearLines() override;
    void appendLine(const QString &line) override;
    void selectLastLine() override;
    void showMessage(const InternetMessage &message) override;
    bool ask(const QString &question) override;
    void showProgress(bool visible) override;
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds) override;
    void yield() override;
    void pause(int milliseconds) override;

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    Transmission m_transmission;
    Transmission::Outcome m_lastOutcome = Transmission::Outcome::Failed;
    std::unique_ptr<ExchangeListener> m_backupLines; // List2
    FolderChooser m_chooseFolder;

    QLabel *m_heading = nullptr;
    QWidget *m_frmTrasmetti = nullptr;
    QWidget *m_frmBackup = nullptr;
    QListWidget *m_List1 = nullptr;
    QListWidget *m_List2 = nullptr;
    QProgressBar *m_imgprogress = nullptr;
    QLabel *m_lblPerc = nullptr;
    QLabel *m_lblSize = nullptr;
    FlatButton *m_cmdTrasmetti = nullptr;
    FlatButton *m_cmdEsci = nullptr;
    FlatButton *m_cmdEsporta = nullptr;
    FlatButton *m_cmdImporta = nullptr;
};
