/*
 * Runs first-time setup: the user picks an agent from the master data, then Continua keeps only
 * that agent's rows, records the agent and language in the settings, and emits installed. Whether
 * Anagrafica.mdb exists is checked on construction, on each show and before the agent lookup
 * opens, so the notice follows the folder as it is now. The window ends either with installed
 * after a full Continua, or with quitRequested from Esci or from a close before that; m_finished
 * tells closeEvent which case applies.
 */
#include "installwindow.h"

#include "agentinstall.h"
#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "languageswitch.h"
#include "layoutminimum.h"
#include "lookupopener.h"
#include "messages.h"
#include "messagetext.h"
#include "settingsstore.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// What a new installation without master data is told, in plain words.
MessageText missingMasterData(const QString &folder)
{
    // Native separators make the path read as the system shows it, e.g. C:/Dati becomes C:\Dati on
    // Windows. The demo command quotes the path, so a folder with spaces still works when pasted.
    const QString shown = QDir::toNativeSeparators(folder);
    const QString demo = u"    lorvane demo --data-dir \"" + shown + u'"';
    // The same folder and demo command appear in both texts; only the words around them change.
    return {u"Manca il file dei dati anagrafici Anagrafica.mdb (agenti, clienti, articoli).\n"
            u"Copiarlo nella cartella dei dati\n    " +
                shown +
                u"\ne poi scegliere l'agente.\n"
                u"Per provare il programma con dati dimostrativi:\n" +
                demo,
            u"The master data file Anagrafica.mdb (agents, customers, articles) is missing.\n"
            u"Copy it into the data folder\n    " +
                shown +
                u"\nand then choose the agent.\n"
                u"To try the program with demo data:\n" +
                demo};
}

} // namespace

InstallWindow::InstallWindow(const DataFolder &folder, Globali &state, Messages &messages,
                             LookupOpener &lookup, const LanguageSwitch &languages, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_languages(languages)
    , m_txtAgente(new QLineEdit(this))
    , m_lblAnagraficaMancante(new QLabel(this))
    , m_cmdLingua(named(new FlatButton(QStringLiteral("English"), this), "cmdLingua"))
{
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(QStringLiteral("Install Lorvane"));
    WindowPlacement::setPreferredSize(this, {660, 300});

    auto *heading = new QLabel(QStringLiteral("Install Lorvane"), this);
    heading->setObjectName(QStringLiteral("lblIntestazione"));
    auto *caption = named(new QLabel(QStringLiteral("Inserimento Agente"), this), "lblTitolo", 550);
    auto *prompt =
        named(new QLabel(QStringLiteral("Selezionare l'agente"), this), "lblSeleziona", 551);
    auto *agentLabel = named(new QLabel(QStringLiteral("Agente"), this), "lblAgente", 552);
    auto *notice = named(
        new QLabel(QStringLiteral("Dopo la conferma i dati non saranno più modificabili"), this),
        "lblAvviso", 553);
    // The English text is kept in the label's englishTextProperty beside the Italian text shown,
    // and the label is made selectable so the path and command can be copied.
    const MessageText missing = missingMasterData(folder.path());
    m_lblAnagraficaMancante->setObjectName(QStringLiteral("lblAnagraficaMancante"));
    m_lblAnagraficaMancante->setText(missing.italian);
    m_lblAnagraficaMancante->setProperty(englishTextProperty, missing.english);
    m_lblAnagraficaMancante->setWordWrap(true);
    m_lblAnagraficaMancante->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_txtAgente->setObjectName(QStringLiteral("txtAgente"));
    // The box is read-only, so the agent can come only from the lookup opened by the ... button.
    m_txtAgente->setReadOnly(true);
    auto *cmdAgente = new FlatButton(QStringLiteral("..."), this);
    cmdAgente->setObjectName(QStringLiteral("cmdAgente"));
    cmdAgente->setToolTip(QStringLiteral("Click for Details"));
    auto *cmdEsci = named(new FlatButton(QStringLiteral("Esci"), this), "cmdEsci", 554);
    auto *cmdContinua = named(new FlatButton(QStringLiteral("Continua"), this), "cmdContinua", 555);
    cmdContinua->setDefault(true);
    connect(cmdAgente, &FlatButton::clicked, this, &InstallWindow::cmdAgente_Click);
    connect(m_cmdLingua, &FlatButton::clicked, this, &InstallWindow::cmdLingua_Click);
    connect(cmdContinua, &FlatButton::clicked, this, &InstallWindow::cmdContinua_Click);
    connect(cmdEsci, &FlatButton::clicked, this, &InstallWindow::cmdEsci_Click);

    // Tab goes as the eye reads: the agent, its button, then the buttons from left to right.
    setTabOrder(m_txtAgente, cmdAgente);
    setTabOrder(cmdAgente, m_cmdLingua);
    setTabOrder(m_cmdLingua, cmdEsci);
    setTabOrder(cmdEsci, cmdContinua);

    auto *agentRow = new QHBoxLayout;
    agentRow->addWidget(agentLabel);
    agentRow->addWidget(m_txtAgente, 1);
    agentRow->addWidget(cmdAgente);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdLingua);
    buttons->addStretch(1);
    buttons->addWidget(cmdEsci);
    buttons->addWidget(cmdContinua);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(caption);
    layout->addWidget(prompt);
    layout->addLayout(agentRow);
    layout->addWidget(notice);
    layout->addWidget(m_lblAnagraficaMancante);
    layout->addStretch(1);
    layout->addLayout(buttons);
    heading->hide();
    // The notice of missing master data wraps onto more lines as the window narrows.
    LayoutMinimum::follow(this);
    showWhetherMasterDataIsMissing();
    showLanguageButton();
}

bool InstallWindow::showWhetherMasterDataIsMissing()
{
    // This checks the file itself, so a folder that exists but is empty still counts as missing.
    const bool missing = !QFileInfo::exists(m_folder.anagraficaPath());
    m_lblAnagraficaMancante->setVisible(missing);
    return missing;
}

void InstallWindow::showLanguageButton()
{
    const bool english = m_state.english();
    m_cmdLingua->setEnabled(!english);
    m_cmdLingua->setToolTip(english ? QStringLiteral("The window is in English")
                                    : QStringLiteral("Show this window in English"));
}

void InstallWindow::showEvent(QShowEvent *event)
{
    // Checking again on each show catches a file copied in while the window was hidden, and keeps
    // the language button in step with the state.
    showWhetherMasterDataIsMissing();
    showLanguageButton();
    QWidget::showEvent(event);
}

void InstallWindow::cmdAgente_Click()
{
    // Without master data there are no agents to list, and a database error would not say
    // what to do.
    if (showWhetherMasterDataIsMissing()) {
        // The same text as the notice is raised as a warning at the moment the user needs it.
        const MessageText missing = missingMasterData(m_folder.path());
        m_messages.warn(missing.italian, missing.english);
        return;
    }
    LookupRequest request;
    request.heading = QStringLiteral("  Agente");
    request.headingEnglish = QStringLiteral("Agent");
    // At 15 twips per pixel at 96 dots per inch, this is about 535 by 357 pixels.
    request.sizeTwips = QSize(8025, 5355);
    // Returning true accepts the choice. Only the box's text is set here; Continua also needs the
    // agent held in the shared state.
    request.accept = [this](const LookupChoice &choice) {
        m_txtAgente->setText(choice.value);
        return true;
    };
    // Keyboard users go on with Enter.
    if (m_lookup.open(request))
        findChild<FlatButton *>(QStringLiteral("cmdContinua"))->setFocus();
}

void InstallWindow::cmdLingua_Click()
{
    // The language lives in memory until the settings are saved.
    m_state.language = QStringLiteral("IN");
    // Messages switch language at once, but only frmInstall is retitled now; the other windows
    // follow once Continua succeeds.
    m_messages.setLanguage(m_state.language);
    m_languages.ImpostaLingua(QStringLiteral("frmInstall"));
    showLanguageButton();
    // The focus leaves the greyed button for the one that goes on.
    findChild<FlatButton *>(QStringLiteral("cmdContinua"))->setFocus();
}

void InstallWindow::cmdContinua_Click()
{
    // Both the state's agent and the box must be filled, and spaces alone count as empty.
    if (m_state.agent.trimmed().isEmpty() || m_txtAgente->text().trimmed().isEmpty()) {
        m_messages.info(QStringLiteral("Selezionare un agente prima di procedere"),
                        QStringLiteral("Please select an agent to continue "));
        return;
    }
    // A failed call and a false result end in the same warning, and nothing is saved.
    const auto kept = AgentInstall::keepOnlyAgent(m_folder.anagraficaPath(), m_state.agent);
    if (!kept || !*kept) {
        m_messages.warn(QStringLiteral("Errore nella ricerca dei dati agente (Fase di install)!"),
                        QStringLiteral("Error in looking for the agent data (Install fase)!"));
        return;
    }
    // The agent is saved only after the master data has been cut down to that agent, so a failed
    // cut records no agent.
    if (const auto saved =
            SettingsStore::saveAgent(m_folder.ordiniPath(), m_state.agent, m_state.language);
        !saved) {
        m_messages.warn(u"Errore connessione database (Operazione: salvataggio settaggi) \n" +
                            saved.error().message,
                        u"Database connection error (Operation: settings save) \n" +
                            saved.error().message);
        return;
    }
    if (m_state.english())
        m_languages.ImpostaLingua(QStringLiteral("tutti"));
    // This is set before hide and the signal, so a later close of this window no longer emits
    // quitRequested.
    m_finished = true;
    hide();
    emit installed();
}

void InstallWindow::cmdEsci_Click()
{
    // hide does not run closeEvent, so quitRequested is emitted only once here.
    hide();
    emit quitRequested();
}

void InstallWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window before the agent is recorded ends the program.
    QWidget::closeEvent(event);
    // The base handler accepts the close; the signal follows only while no agent has been
    // recorded.
    if (!m_finished)
        emit quitRequested();
}
