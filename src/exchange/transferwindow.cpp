/*
 * Provides the window with two faces, transfer and backup, in one body, with showFace keeping
 * exactly one of them visible. The transfer runs in a TransmissionRunner: cmdTrasmetti_Click reads
 * the request and starts it. The runner's signals then fill List1, move the progress bar and show
 * waits, until finished re-enables the buttons and emits transmissionFinished. The backup and
 * restore run synchronously in runBackup. A ListLines object passes their lines to List2 and keeps
 * the window painting by processing events. Closing never destroys the window: Esci and the title
 * bar both hide it, and neither acts while a transfer runs.
 */
#include "transferwindow.h"

#include "backupjob.h"
#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "layoutminimum.h"
#include "messages.h"
#include "mnemonics.h"
#include "settingsstore.h"
#include "transferformat.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Selectors match the object names given by named() and the dynamic properties set by hint()
// ("hint") and on the Trasmetti button ("primary").
const char *const windowStyle = R"(
QWidget#frmAggiorna { background: #f3f5f8; }
QLabel#lblTitolo { background: #1f3a5f; color: white; font-size: 13pt; font-weight: 600;
    padding: 10px 18px; }
QGroupBox { background: #ffffff; border: 1px solid #d5dce4; border-radius: 8px;
    margin-top: 14px; padding: 18px 14px 14px 14px; font-weight: 600; color: #1f3a5f; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }
QLabel[hint="true"] { color: #3b4856; font-weight: normal; }
QListWidget { background: #ffffff; border: 1px solid #c3ccd7; font-family: "DejaVu Sans Mono";
    font-weight: normal; }
QProgressBar { border: 1px solid #c3ccd7; border-radius: 4px; background: #eef1f5;
    max-height: 12px; }
QProgressBar::chunk { background: #2a7da8; border-radius: 3px; }
QLabel#lblPerc, QLabel#lblSize { color: #1f3a5f; font-weight: normal; }
FlatButton[primary="true"] { background: #2a7da8; border-color: #2a7da8; color: white;
    font-weight: 600; }
FlatButton[primary="true"]:hover { background: #1f6a90; }
FlatButton[primary="true"]:disabled { background: #a9c8da; border-color: #a9c8da; }
)";

// Every command button gets the same minimum width, so the buttons line up.
FlatButton *button(const QString &italian, const char *name, int tag, QWidget *parent)
{
    auto *flat = named(new FlatButton(italian, parent), name, tag);
    flat->setAutoDefault(false);
    flat->setMinimumWidth(130);
    return flat;
}

// The "hint" property selects the hint style in windowStyle. Word wrap lets the text follow the
// face's width.
QLabel *hint(const QString &italian, const char *name, int tag, QWidget *parent)
{
    auto *label = named(new QLabel(italian, parent), name, tag);
    label->setProperty("hint", true);
    label->setWordWrap(true);
    return label;
}

// A list of the steps of a transfer or a backup. Long lines (a certificate's issuer and dates,
// a server's reply) wrap at the list's width rather than run past its edge.
QListWidget *stepList(const char *name, QWidget *parent)
{
    // Adjust lays the items out again whenever the list is resized, so wrapped lines follow its
    // new width.
    auto *list = named(new QListWidget(parent), name);
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    return list;
}

// The backup face's list: lines of the backup and restore, their boxes and questions.
class ListLines final : public ExchangeListener {
public:
    ListLines(QListWidget &list, Messages &messages)
        : m_list(list)
        , m_messages(messages)
    {}

    void clearLines() override { m_list.clear(); }
    void appendLine(const QString &line) override
    {
        // Scrolls after each line, so the newest step stays in view.
        m_list.addItem(line);
        m_list.scrollToBottom();
    }
    void selectLastLine() override { m_list.setCurrentRow(m_list.count() - 1); }
    void showMessage(const InternetMessage &message) override
    {
        m_messages.infoText(message.text, message.title);
    }
    // The backup's questions say "premere OK": OK and Cancel.
    bool ask(const QString &question) override { return m_messages.confirmOk(question, question); }
    void showProgress(bool) override {}
    void RefreshSize(qint64, qint64, double) override {}
    // The backup runs on the GUI thread, so this is what lets its lines appear while it works.
    void yield() override { QCoreApplication::processEvents(); }
    void pause(int) override {}

private:
    QListWidget &m_list;
    Messages &m_messages;
};

} // namespace

// The runner gets the clock and two callbacks: one shows its messages, the other asks its
// questions with the same text for both languages. m_chooseFolder keeps the folder dialog behind a
// callable, which backupFolder calls when no folder is stored.
TransferWindow::TransferWindow(const DataFolder &folder, Globali &state, Messages &messages,
                               const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_runner(
          clock, [this](const InternetMessage &message) { showMessage(message); },
          [this](const QString &question) { return m_messages.ask(question, question); })
    , m_chooseFolder([this](const QString &current) {
        return QFileDialog::getExistingDirectory(this, QString(), current);
    })
{
    setObjectName(QStringLiteral("frmAggiorna"));
    setWindowTitle(QStringLiteral("Lorvane"));
    setAttribute(Qt::WA_StyledBackground);
    // The style text is plain ASCII, so Latin-1 reads it unchanged.
    setStyleSheet(QString::fromLatin1(windowStyle));
    // Built before the connections and showFace, which use the widgets made here.
    buildUi();
    connect(&m_runner, &TransmissionRunner::linesCleared, this, &TransferWindow::clearLines);
    connect(&m_runner, &TransmissionRunner::lineAppended, this, &TransferWindow::appendLine);
    connect(&m_runner, &TransmissionRunner::lastLineSelected, this,
            &TransferWindow::selectLastLine);
    connect(&m_runner, &TransmissionRunner::progressShown, this, &TransferWindow::showProgress);
    connect(&m_runner, &TransmissionRunner::progressReported, this, &TransferWindow::RefreshSize);
    connect(&m_runner, &TransmissionRunner::waitShown, this, &TransferWindow::showWait);
    connect(&m_runner, &TransmissionRunner::finished, this, &TransferWindow::transmissionEnded);
    // The progress row, shown during a transfer, may need more than the floor.
    LayoutMinimum::follow(this, QSize(640, 520));
    // The preferred size is larger than the floor given to LayoutMinimum above.
    WindowPlacement::setPreferredSize(this, {760, 600});
    // The window starts on the transfer face.
    showFace(true);
}

TransferWindow::~TransferWindow() = default;

void TransferWindow::buildUi()
{
    // The switch writes the table's update heading; opening a face writes its own.
    m_heading = named(new QLabel(this), "lblTitolo", 6);
    // Both faces are added to the same body. Only visibility decides which one is seen.
    m_frmTrasmetti = buildUpdateFace();
    m_frmBackup = buildBackupFace();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 8, 18, 18);
    body->addWidget(m_frmTrasmetti);
    body->addWidget(m_frmBackup);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    // The stretch of 1 gives the body all height left under the heading.
    layout->addLayout(body, 1);
}

QWidget *TransferWindow::buildUpdateFace()
{
    auto *face = named(new QGroupBox(QStringLiteral(" Operazioni"), this), "frmTrasmetti", 3);
    m_List1 = stepList("List1", face);
    m_imgprogress = named(new QProgressBar(face), "imgprogress");
    // The range equals progressWidth, so Progress.width can be set as the value directly.
    m_imgprogress->setRange(0, TransferFormat::progressWidth);
    m_imgprogress->setTextVisible(false);
    m_lblPerc = named(new QLabel(face), "lblPerc");
    m_lblPerc->setMinimumWidth(48);
    m_lblPerc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblSize = named(new QLabel(face), "lblSize");
    m_lblSize->setMinimumWidth(190);
    m_cmdTrasmetti = button(QStringLiteral("Trasmetti"), "cmdTrasmetti", 2, face);
    // Sets the "primary" property that the stylesheet's FlatButton rules select.
    m_cmdTrasmetti->setProperty("primary", true);
    m_cmdEsci = button(QStringLiteral("Esci"), "cmdEsci", 1, face);
    Mnemonics::assign(m_cmdTrasmetti, u'T', u'S');
    Mnemonics::assign(m_cmdEsci, u'E', u'E');
    connect(m_cmdTrasmetti, &QPushButton::clicked, this, &TransferWindow::cmdTrasmetti_Click);
    connect(m_cmdEsci, &QPushButton::clicked, this, &TransferWindow::cmdEsci_Click);

    auto *progress = new QHBoxLayout;
    progress->addWidget(m_imgprogress, 1);
    progress->addWidget(m_lblPerc);
    progress->addWidget(m_lblSize);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdTrasmetti);
    buttons->addWidget(m_cmdEsci);

    auto *layout = new QVBoxLayout(face);
    layout->setSpacing(10);
    layout->addWidget(hint(QStringLiteral("Premere Trasmetti per iniziare l'operazione di "
                                          "trasferimento ordini e aggiornamento anagrafica"),
                           "lblIstruzioni", 4, face));
    // The stretch of 1 lets the step list take the height the hints and rows leave.
    layout->addWidget(m_List1, 1);
    layout->addWidget(hint(QStringLiteral("Nella griglia sono mostrate le operazioni in corso."),
                           "lblGriglia", 5, face));
    layout->addLayout(progress);
    layout->addLayout(buttons);
    return face;
}

QWidget *TransferWindow::buildBackupFace()
{
    auto *face = named(new QGroupBox(QStringLiteral(" Operazioni"), this), "frmBackup", 7);
    m_List2 = stepList("List2", face);
    // Needs List2 to exist. The listener keeps a reference to it and to m_messages for as long as
    // it lives.
    m_backupLines = std::make_unique<ListLines>(*m_List2, m_messages);
    m_cmdEsporta = button(QStringLiteral("Crea Backup"), "cmdEsporta", 8, face);
    m_cmdImporta = button(QStringLiteral("Importa dati"), "cmdImporta", 10, face);
    auto *cmdEsciBackup = button(QStringLiteral("Esci"), "cmdEsciBackup", 12, face);
    Mnemonics::assign(m_cmdEsporta, u'C', u'M');
    Mnemonics::assign(m_cmdImporta, u'I', u'I');
    Mnemonics::assign(cmdEsciBackup, u'E', u'E');
    connect(m_cmdEsporta, &QPushButton::clicked, this, &TransferWindow::cmdEsporta_Click);
    connect(m_cmdImporta, &QPushButton::clicked, this, &TransferWindow::cmdImporta_Click);
    // The backup face's Esci leads to the same handler, so it obeys the same rule while a transfer
    // runs.
    connect(cmdEsciBackup, &QPushButton::clicked, this, &TransferWindow::cmdEsci_Click);

    auto *commands = new QGridLayout;
    commands->setHorizontalSpacing(14);
    commands->setVerticalSpacing(8);
    commands->addWidget(m_cmdEsporta, 0, 0);
    commands->addWidget(
        hint(QStringLiteral("Crea una copia dell'archivio ordini."), "lblBackup", 9, face), 0, 1);
    commands->addWidget(m_cmdImporta, 1, 0);
    commands->addWidget(hint(QStringLiteral("Ripristina l'archivio ordini da una copia."),
                             "lblRipristino", 11, face),
                        1, 1);
    // The hint column takes the spare width, and the button column stays at the buttons' width.
    commands->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdEsciBackup);

    auto *layout = new QVBoxLayout(face);
    layout->setSpacing(10);
    layout->addLayout(commands);
    layout->addWidget(m_List2, 1);
    layout->addLayout(buttons);
    return face;
}

void TransferWindow::showFace(bool update)
{
    // Always opposite visibility, so exactly one face shows.
    m_frmTrasmetti->setVisible(update);
    m_frmBackup->setVisible(!update);
}

void TransferWindow::flbAggiorna_Click()
{
    show();
    showFace(true);
    m_List1->clear();
    // Only this heading follows the language. The backup heading is the same in both.
    m_heading->setText(m_state.english() ? QStringLiteral(" - Update")
                                         : QStringLiteral(" - Aggiorna"));
    // The progress row stays hidden until the runner shows it.
    showProgress(false);
    raise();
    activateWindow();
    // Enter starts the transfer, as the window's text asks.
    m_cmdTrasmetti->setFocus();
    // Paints the window before the click handler returns.
    QCoreApplication::processEvents();
}

void TransferWindow::flbBackup_Click()
{
    show();
    showFace(false);
    m_List2->clear();
    m_heading->setText(QStringLiteral(" - Backup"));
    raise();
    activateWindow();
    // Focus goes to Crea Backup, so Enter starts a backup.
    m_cmdEsporta->setFocus();
    QCoreApplication::processEvents();
}

void TransferWindow::cmdTrasmetti_Click()
{
    // A second click during a run is ignored.
    if (m_runner.running())
        return;
    auto request = TransmissionRequest::read(m_folder.path());
    // On failure the request's own Italian and English texts are shown, and nothing is disabled.
    if (!request) {
        m_messages.warn(request.error().italian, request.error().english);
        return;
    }
    // Codes and options as the settings row stores them (an edit in the settings panel
    // counts once saved); the lines in the language the windows show.
    request->english = m_state.english();

    // Both buttons stay disabled until transmissionEnded, so no second run and no exit can start
    // from them meanwhile.
    m_cmdTrasmetti->setEnabled(false);
    m_cmdEsci->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_runner.start(*request);
}

void TransferWindow::transmissionEnded(Transmission::Outcome outcome)
{
    // The outcome is kept in the window after the run.
    m_lastOutcome = outcome;
    unsetCursor();
    m_cmdTrasmetti->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    // The keyboard comes back where the agent goes next: a failed run is tried again with
    // Enter, a finished one is left with it.
    (outcome == Transmission::Outcome::Failed ? m_cmdTrasmetti : m_cmdEsci)->setFocus();
    // Emitted after the buttons are usable again.
    emit transmissionFinished();
}

void TransferWindow::cmdEsporta_Click()
{
    runBackup(false);
}

void TransferWindow::cmdImporta_Click()
{
    runBackup(true);
}

// The job runs to completion inside this call, and the buttons are disabled for its whole length.
// The && means only a restore calls cmdImporta. For example, an export leaves replaced false, and
// a restore that returns false emits nothing.
void TransferWindow::runBackup(bool restore)
{
    const QString folder = backupFolder();
    // No folder means nothing was started, and the buttons were never disabled.
    if (folder.isEmpty())
        return;
    m_cmdEsporta->setEnabled(false);
    m_cmdImporta->setEnabled(false);
    // Each run builds a fresh job on the shared List2 listener, in the current language.
    BackupJob job(*m_backupLines, m_state.english());
    const bool replaced = restore && job.cmdImporta(m_folder.path(), folder);
    if (!restore)
        job.cmdEsporta(m_folder.path(), folder);
    m_cmdEsporta->setEnabled(true);
    m_cmdImporta->setEnabled(true);
    // Disabled buttons lost the keyboard: it goes back to the command just run.
    (restore ? m_cmdImporta : m_cmdEsporta)->setFocus();
    if (replaced)
        emit restored();
}

QString TransferWindow::backupFolder()
{
    // A failed read and a read that yields no row both lead to the same warning.
    auto settings = SettingsStore::read(m_folder.ordiniPath(), m_state.language);
    if (!settings || !*settings) {
        m_messages.warn(QStringLiteral("E' necessario impostare i settaggi personali prima di "
                                       "procedere."),
                        QStringLiteral("Please set personal options before proceeding."));
        return {};
    }
    // A copy, so the folder chosen below can be saved with the row's other values unchanged.
    Settings row = **settings;
    // A stored folder stays the backup folder even while its stick is not plugged in (the
    // job asks for it); only the settings change it.
    if (!row.backupFolder.isEmpty())
        return row.backupFolder;
    // Reached only when no folder is stored, so the dialog opens with an empty starting folder.
    const QString chosen = m_chooseFolder(row.backupFolder);
    if (chosen.isEmpty()) {
        // The cancellation shows only in the list, replacing whatever it showed.
        m_backupLines->clearLines();
        m_backupLines->appendLine(
            m_state.english() ? QStringLiteral("No backup folder chosen: operation canceled!")
                              : QStringLiteral("Nessuna cartella di backup scelta: "
                                               "operazione annullata!"));
        return {};
    }
    row.backupFolder = chosen;
    // A failed save is reported, but the chosen folder is still returned and the backup goes
    // ahead. The same question comes again next time.
    if (const auto saved = SettingsStore::save(m_folder.ordiniPath(), row); !saved)
        m_messages.warn(u"Errore connessione database (Operazione: salvataggio settaggi) " +
                            saved.error().message,
                        u"Database Connection Error  (Operation: settings save) " +
                            saved.error().message);
    return chosen;
}

void TransferWindow::cmdEsci_Click()
{
    // Refuses while a transfer runs, which also blocks the title bar's close.
    if (m_runner.running())
        return;
    // Hiding keeps the window and its state. The closed signal tells whoever opened it.
    hide();
    emit closed();
}

void TransferWindow::closeEvent(QCloseEvent *event)
{
    // Ignored, so the window is never destroyed by closing. The Esci handler decides whether it
    // hides.
    event->ignore();
    cmdEsci_Click();
}

void TransferWindow::clearLines()
{
    // A cleared list is shown again, whatever hid it.
    m_List1->setVisible(true);
    m_List1->clear();
}

void TransferWindow::appendLine(const QString &line)
{
    m_List1->addItem(line);
    m_List1->scrollToBottom();
}

void TransferWindow::selectLastLine()
{
    // Guarded, because an empty list has no last row to select.
    if (m_List1->count() > 0)
        m_List1->setCurrentRow(m_List1->count() - 1);
}

void TransferWindow::showMessage(const InternetMessage &message)
{
    // Anything but Information becomes a warning, with the one text given for both languages.
    if (message.icon == InternetMessage::Icon::Information)
        m_messages.infoText(message.text, message.title);
    else
        m_messages.warn(message.text, message.text, message.title);
}

void TransferWindow::showProgress(bool visible)
{
    m_imgprogress->setVisible(visible);
    m_lblPerc->setVisible(visible);
    m_lblSize->setVisible(visible);
    // A newly shown row starts empty, and never with the previous transfer's numbers.
    if (visible) {
        m_imgprogress->setValue(0);
        m_lblPerc->clear();
        m_lblSize->clear();
    }
}

void TransferWindow::RefreshSize(qint64 bytesDone, qint64 totalBytes, double elapsedSeconds)
{
    // All arithmetic is in TransferFormat. This slot only places its three results.
    const TransferFormat::Progress progress =
        TransferFormat::RefreshSize(bytesDone, totalBytes, elapsedSeconds);
    m_lblPerc->setText(progress.percent);
    m_lblSize->setText(progress.size);
    m_imgprogress->setValue(progress.width);
}

void TransferWindow::showWait(const QString &text, int secondsLeft, int secondsTotal)
{
    // An empty text ends the wait. The labels are cleared, but the bar keeps its value and stays
    // visible.
    if (text.isEmpty()) {
        m_lblSize->clear();
        m_lblPerc->clear();
        return;
    }
    m_imgprogress->setVisible(true);
    m_lblPerc->setVisible(true);
    m_lblSize->setVisible(true);
    // The bar fills as the wait runs out.
    const int spent = std::max(0, secondsTotal - secondsLeft);
    // Integer division. For example, 30 s in all with 20 s left gives 10 * 283 / 30 = 94. A total
    // of 0 shows a full bar, and more time left than the total counts as nothing spent.
    m_imgprogress->setValue(secondsTotal > 0 ? spent * TransferFormat::progressWidth / secondsTotal
                                             : TransferFormat::progressWidth);
    m_lblPerc->clear();
    // The wait's text takes the place of the size, and the percent stays empty.
    m_lblSize->setText(text);
}
