#pragma once

#include "exchangelistener.h"
#include "transmissionrunner.h"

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
// The transmission runs on a thread of its own and reports here through signals, so the
// window repaints and answers throughout; while it runs, Trasmetti and Esci are disabled,
// the busy pointer shows over the window and closing it is refused, so the sequence always
// reaches its end (marking, or the failure line).
class TransferWindow final : public QWidget {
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

    // For settings such as the wait; only while nothing runs.
    Transmission &transmission() { return m_runner.transmission(); }
    bool transmitting() const { return m_runner.running(); }
    Transmission::Outcome lastOutcome() const { return m_lastOutcome; }

signals:
    // A transmission started with Trasmetti has ended; lastOutcome() tells how.
    void transmissionFinished();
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

    void transmissionEnded(Transmission::Outcome outcome);
    void clearLines();
    void appendLine(const QString &line);
    void selectLastLine();
    void showMessage(const InternetMessage &message);
    void showProgress(bool visible);
    void RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds);
    void showWait(const QString &text, int secondsLeft, int secondsTotal);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    TransmissionRunner m_runner;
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
