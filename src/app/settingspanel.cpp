/*
 * Edits the agent's settings row: enterprise, agent and season codes with their names, first order
 * number, transfer options, language and backup folder. LeggiSettaggi reads the row through
 * SettingsStore into the shared Globali state and the boxes, and loadNames fills the name boxes
 * from the master data. Editing is gated by setEditable: Modifica snapshots the current values
 * into m_saved, Annulla puts them back, and Salva checks the three codes in m_state before
 * SalvaSettaggi writes the row. The code choosers go through the LookupOpener, and closeRequested
 * tells the holder the panel is done.
 */
#include "settingspanel.h"

#include "captiontable.h"
#include "compactor.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "lookupopener.h"
#include "messages.h"
#include "mnemonics.h"
#include "settingsnames.h"
#include "settingsstore.h"
#include "sizerunswindow.h"
#include "sqlfunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Passed to every code chooser as its sizeTwips.
const QSize chooserSize(8025, 5355);

QLabel *fieldLabel(const QString &text, const char *name, int tag, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name, tag);
    // The minimum width lines up the field column across rows.
    label->setMinimumWidth(150);
    return label;
}

} // namespace

SettingsPanel::SettingsPanel(const DataFolder &folder, Globali &state, Messages &messages,
                             LookupOpener &lookup, QWidget *parent)
    : QGroupBox(QStringLiteral(" Settaggi "), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_lookup(lookup)
{
    setObjectName(QStringLiteral("frmSettaggi"));
    setProperty(tagProperty, QStringLiteral("300"));
    buildForm();
    setEditable(false);
}

void SettingsPanel::buildForm()
{
    m_txtDitta = named(new QLineEdit(this), "txtDitta");
    m_txtAgente = named(new QLineEdit(this), "txtAgente");
    m_txtStagione = named(new QLineEdit(this), "txtStagione");
    m_txtPrimoNumero = named(new QLineEdit(this), "txtPrimoNumero");
    m_txtCartellaBackup = named(new QLineEdit(this), "txtCartellaBackup");
    // The name boxes are filled only by the choosers and loadNames; click focus keeps them out of
    // the Tab order.
    for (QLineEdit *name : {m_txtDitta, m_txtAgente, m_txtStagione, m_txtCartellaBackup}) {
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::ClickFocus);
    }
    m_txtPrimoNumero->setMaximumWidth(120);
    // Up to six digits, or nothing at all.
    m_txtPrimoNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), this));

    m_cmdDitta = named(new FlatButton(QStringLiteral("..."), this), "cmdDitta");
    m_cmdAgente = named(new FlatButton(QStringLiteral("..."), this), "cmdAgente");
    m_cmdStagione = named(new FlatButton(QStringLiteral("..."), this), "cmdStagione");
    m_cmdCartellaBackup = named(new FlatButton(QStringLiteral("..."), this), "cmdCartellaBackup");
    connect(m_cmdDitta, &FlatButton::clicked, this, &SettingsPanel::cmdDitta_Click);
    connect(m_cmdAgente, &FlatButton::clicked, this, &SettingsPanel::cmdAgente_Click);
    connect(m_cmdStagione, &FlatButton::clicked, this, &SettingsPanel::cmdStagione_Click);
    connect(m_cmdCartellaBackup, &FlatButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QString(), m_txtCartellaBackup->text());
        // A cancelled dialog gives an empty string, so the box keeps its folder.
        if (!chosen.isEmpty())
            m_txtCartellaBackup->setText(chosen);
    });

    auto *codes = new QGridLayout;
    codes->setHorizontalSpacing(10);
    codes->setVerticalSpacing(10);
    const auto addRow = [&](int row, QLabel *label, QWidget *field, QWidget *button) {
        codes->addWidget(label, row, 0);
        codes->addWidget(field, row, 1);
        if (button)
            codes->addWidget(button, row, 2);
    };
    addRow(0, fieldLabel(QStringLiteral("Ditta"), "lblDitta", 301, this), m_txtDitta, m_cmdDitta);
    addRow(1, fieldLabel(QStringLiteral("Agente"), "lblAgente", 302, this), m_txtAgente,
           m_cmdAgente);
    addRow(2, fieldLabel(QStringLiteral("Stagione"), "lblStagioneSettaggi", 303, this),
           m_txtStagione, m_cmdStagione);
    addRow(3, fieldLabel(QStringLiteral("N° primo ordine"), "lblPrimoNumero", 304, this),
           m_txtPrimoNumero, nullptr);
    QLabel *backupLabel =
        fieldLabel(QStringLiteral("Cartella backup"), "lblCartellaBackup", 0, this);
    backupLabel->setProperty(englishTextProperty, QStringLiteral("Backup folder"));
    addRow(4, backupLabel, m_txtCartellaBackup, m_cmdCartellaBackup);
    // Only the field column takes extra width.
    codes->setColumnStretch(1, 1);

    auto *transfer = named(new QGroupBox(QStringLiteral("Tipo Aggiornamento"), this),
                           "frmTipoAggiornamento", 310);
    m_option1 = named(new QRadioButton(QStringLiteral("Anagrafica"), transfer), "Option1", 311);
    m_option2 = named(new QRadioButton(QStringLiteral("Ordini"), transfer), "Option2", 312);
    m_option3 = named(new QRadioButton(QStringLiteral("Entrambi"), transfer), "Option3", 313);
    // Entrambi stays chosen until a row's update type says otherwise.
    m_option3->setChecked(true);
    m_chkCompatta = named(new QCheckBox(QStringLiteral("Compatta Anagrafica sul Server"), transfer),
                          "chkCompattaAnagrafica", 314);
    m_chkAttendi =
        named(new QCheckBox(QStringLiteral("Attendi creazione Anagrafica sul Server"), transfer),
              "chkAttendiCreazioneAnagrafica", 315);
    m_chkNonCancella =
        named(new QCheckBox(QStringLiteral("Non cancellare file (cab e mdb) su Server"), transfer),
              "chkNonCancellaSuServer", 316);
    auto *options = new QHBoxLayout;
    options->addWidget(m_option1);
    options->addWidget(m_option2);
    options->addWidget(m_option3);
    options->addStretch(1);
    auto *transferLayout = new QVBoxLayout(transfer);
    transferLayout->addLayout(options);
    transferLayout->addWidget(m_chkCompatta);
    transferLayout->addWidget(m_chkAttendi);
    transferLayout->addWidget(m_chkNonCancella);

    auto *language = named(new QGroupBox(QStringLiteral("Lingua"), this), "frmLingua", 317);
    m_chkLingua[0] = named(new QCheckBox(QStringLiteral("Italiano"), language), "chkLingua_0");
    m_chkLingua[1] = named(new QCheckBox(QStringLiteral("English"), language), "chkLingua_1");
    auto *languageLayout = new QHBoxLayout(language);
    // The language boxes are check boxes, not radio buttons; clicked fires only on a user's click,
    // so the setChecked calls in showLanguage and restoreSaved do not run chkLingua_Click.
    for (int index = 0; index < 2; ++index) {
        languageLayout->addWidget(m_chkLingua[index]);
        connect(m_chkLingua[index], &QCheckBox::clicked, this,
                [this, index] { chkLingua_Click(index); });
    }
    languageLayout->addStretch(1);

    auto *compact =
        named(new FlatButton(QStringLiteral("Recupero spazio DB"), this), "Command2", 306);
    m_cmdModifica =
        named(new FlatButton(QStringLiteral("Modifica"), this), "cmdModificaSettaggi", 308);
    m_cmdSalva = named(new FlatButton(QStringLiteral("Salva"), this), "cmdSalvaSettaggi", 309);
    auto *cancel =
        named(new FlatButton(QStringLiteral("Annulla"), this), "cmdAnnullaSettaggi", 307);
    auto *sizeRuns =
        named(new FlatButton(QStringLiteral("Serie taglie"), this), "cmdSerieTaglie", 2607);
    // Alt+letter presses each button of the panel.
    Mnemonics::assign(compact, u'D', u'D');
    Mnemonics::assign(sizeRuns, u'R', u'R');
    Mnemonics::assign(m_cmdModifica, u'M', u'E');
    Mnemonics::assign(m_cmdSalva, u'S', u'S');
    Mnemonics::assign(cancel, u'A', u'C');
    connect(compact, &FlatButton::clicked, this, &SettingsPanel::Command2_Click);
    connect(sizeRuns, &FlatButton::clicked, this, &SettingsPanel::cmdSerieTaglie_Click);
    connect(m_cmdModifica, &FlatButton::clicked, this, &SettingsPanel::cmdModificaSettaggi_Click);
    connect(m_cmdSalva, &FlatButton::clicked, this, &SettingsPanel::cmdSalvaSettaggi_Click);
    connect(cancel, &FlatButton::clicked, this, &SettingsPanel::cmdAnnullaSettaggi_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(compact);
    buttons->addWidget(sizeRuns);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdModifica);
    buttons->addWidget(m_cmdSalva);
    buttons->addWidget(cancel);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addLayout(codes, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(transfer);
    right->addWidget(language);
    right->addStretch(1);
    columns->addLayout(right, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 20);
    layout->addLayout(columns);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// Any kind other than "settaggi" only refreshes the name boxes from the codes already in m_state.
// For "settaggi", a failed read gives Failed, a read with no row gives NoRow and sets firstRun,
// and a row without an agent gives NoAgent once its enterprise, season, first number and language
// are taken.
SettingsPanel::LoadResult SettingsPanel::LeggiSettaggi(const QString &kind)
{
    if (kind != u"settaggi") {
        loadNames();
        return LoadResult::Loaded;
    }
    const auto read = SettingsStore::read(m_folder.ordiniPath(), m_state.language);
    if (!read) {
        m_messages.warn(
            QStringLiteral("Errore connessione database (Operazione: lettura settaggi) "),
            QStringLiteral("Database Connection Error  (Operation: settings read) "));
        return LoadResult::Failed;
    }
    if (!read->has_value()) {
        // Windows and messages speak the language in memory, Italian unless chosen.
        m_messages.setLanguage(m_state.language);
        m_messages.info(
            QStringLiteral("E' necessario impostare i settaggi personali prima di procedere."),
            QStringLiteral("Please set personal options before proceeding."));
        m_state.firstRun = true;
        return LoadResult::NoRow;
    }
    const Settings &settings = **read;
    m_state.enterprise = settings.enterprise;
    m_state.season = settings.season;
    m_txtPrimoNumero->setText(settings.firstOrderNumber);
    // A row whose first run did not finish keeps its language too: the first-run window and
    // its messages speak it, and it is the language the first save keeps.
    showLanguage(settings.language);
    if (!settings.agent)
        return LoadResult::NoAgent;
    // From here on only a row with an agent: on NoAgent the option boxes, update type and backup
    // folder keep what they showed.
    m_state.agent = *settings.agent;
    m_chkCompatta->setChecked(settings.compactMasterData);
    m_chkAttendi->setChecked(settings.waitForMasterData);
    m_chkNonCancella->setChecked(settings.keepFilesOnServer);
    setTypeCode(settings.updateType);
    m_txtCartellaBackup->setText(settings.backupFolder);
    return LoadResult::Loaded;
}

void SettingsPanel::showLanguage(const QString &language)
{
    // Only "IN" counts as English; any other value, empty included, ticks Italiano and stores
    // "IT".
    const bool english = language == u"IN";
    m_chkLingua[1]->setChecked(english);
    m_chkLingua[0]->setChecked(!english);
    m_state.language = english ? QStringLiteral("IN") : QStringLiteral("IT");
    m_messages.setLanguage(m_state.language);
}

void SettingsPanel::loadNames()
{
    // An empty code (a new installation) has no name to look for.
    const SettingsNames names(m_folder.anagraficaPath());
    // Each lookup may fail or may find no name; both clear the box and warn with the kind word. An
    // empty code clears the box with no lookup and no warning.
    const auto fill = [this](const QString &kind, const QString &code, QLineEdit *box,
                             const auto &lookup) {
        if (code.isEmpty()) {
            box->clear();
            return;
        }
        const auto name = lookup();
        if (!name || !name->has_value()) {
            box->clear();
            showLoadingError(kind);
            return;
        }
        box->setText(**name);
    };
    fill(QStringLiteral("ditta"), m_state.enterprise, m_txtDitta,
         [&] { return names.enterprise(m_state.enterprise); });
    // Agent and season names are looked up within the current enterprise.
    fill(QStringLiteral("agente"), m_state.agent, m_txtAgente,
         [&] { return names.agent(m_state.enterprise, m_state.agent); });
    fill(QStringLiteral("stagione"), m_state.season, m_txtStagione,
         [&] { return names.season(m_state.enterprise, m_state.season); });
    // Emitted once after all three boxes, even when some lookups failed.
    emit namesChanged();
}

void SettingsPanel::showLoadingError(const QString &kind)
{
    m_messages.warn(u"Errore caricamento " + kind + u" !", u"Loading Error " + kind + u"!");
}

QString SettingsPanel::agentName() const
{
    // The spaced dash is appended even when no agent name is shown.
    return m_txtAgente->text() + QStringLiteral("   -  ");
}

QString SettingsPanel::seasonName() const
{
    return m_txtStagione->text();
}

void SettingsPanel::setChoicesEnabled(bool enabled)
{
    // Everything a user may change except the enterprise chooser and the first order number box,
    // which setEditable handles on its own.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_cmdAgente, m_cmdStagione, m_chkCompatta, m_chkAttendi, m_chkNonCancella, m_option1,
             m_option2, m_option3, m_chkLingua[0], m_chkLingua[1], m_cmdCartellaBackup})
        widget->setEnabled(enabled);
}

void SettingsPanel::setEditable(bool editable)
{
    m_cmdDitta->setEnabled(editable);
    // Without an enterprise only its chooser can be used.
    setChoicesEnabled(editable && !m_state.enterprise.isEmpty());
    m_txtPrimoNumero->setReadOnly(!editable);
    m_cmdSalva->setEnabled(editable);
    // Modifica and Salva are never enabled together.
    m_cmdModifica->setEnabled(!editable);
}

void SettingsPanel::flbSettaggi_Click()
{
    // Opening the panel drops any unfinished edit without restoring it and returns to read-only.
    m_saved.reset();
    setEditable(false);
    // The numbering fills in an empty first order number when it proposes the first order.
    if (const auto read = SettingsStore::read(m_folder.ordiniPath(), m_state.language);
        read && *read)
        m_txtPrimoNumero->setText((*read)->firstOrderNumber);
    loadNames();
}

void SettingsPanel::cmdModificaSettaggi_Click()
{
    // On the first run the codes and names stay empty in the snapshot, and restoreSaved skips
    // empty copies, so Annulla keeps what was chosen in the meantime.
    Saved saved;
    // On the first run there is nothing worth going back to for the codes.
    if (!m_state.firstRun) {
        saved.enterprise = m_state.enterprise;
        saved.agent = m_state.agent;
        saved.season = m_state.season;
        saved.firstNumber = m_txtPrimoNumero->text();
        saved.enterpriseName = m_txtDitta->text();
        saved.agentName = m_txtAgente->text();
        saved.seasonName = m_txtStagione->text();
    }
    // The options, language boxes and backup folder are always snapshotted.
    saved.compactMasterData = m_chkCompatta->isChecked();
    saved.waitForMasterData = m_chkAttendi->isChecked();
    saved.keepFilesOnServer = m_chkNonCancella->isChecked();
    saved.updateType = typeCode();
    saved.italian = m_chkLingua[0]->isChecked();
    saved.english = m_chkLingua[1]->isChecked();
    saved.backupFolder = m_txtCartellaBackup->text();
    m_saved = saved;
    setEditable(true);
    m_txtPrimoNumero->setFocus();
}

LookupRequest SettingsPanel::chooserRequest(const QString &heading, const QString &english) const
{
    // Only the headings and size are set here; each caller adds its own accept callback.
    LookupRequest request;
    request.heading = heading;
    request.headingEnglish = english;
    request.sizeTwips = chooserSize;
    return request;
}

void SettingsPanel::clearShownSeason()
{
    // Clearing only when a season is shown leaves m_state.season untouched while the box is empty.
    if (!m_txtStagione->text().isEmpty()) {
        m_state.season.clear();
        m_txtStagione->clear();
    }
}

void SettingsPanel::cmdDitta_Click()
{
    LookupRequest request = chooserRequest(QStringLiteral("  Ditta"), QStringLiteral("Enterprise"));
    // Accepting an enterprise sets its name box, clears any shown agent and season and enables the
    // remaining choices; focus moves to the agent chooser only when open returns true.
    request.accept = [this](const LookupChoice &choice) {
        m_txtDitta->setText(choice.value);
        // Agents and seasons belong to an enterprise: a new one clears both.
        if (!m_txtAgente->text().isEmpty()) {
            m_state.agent.clear();
            m_txtAgente->clear();
        }
        clearShownSeason();
        setChoicesEnabled(true);
        return true;
    };
    // Keyboard users go on to the next choice.
    if (m_lookup.open(request))
        m_cmdAgente->setFocus();
}

void SettingsPanel::cmdAgente_Click()
{
    LookupRequest request = chooserRequest(QStringLiteral("  Agente"), QStringLiteral("Agent"));
    // A new agent clears any shown season and enables the remaining choices.
    request.accept = [this](const LookupChoice &choice) {
        m_txtAgente->setText(choice.value);
        clearShownSeason();
        setChoicesEnabled(true);
        return true;
    };
    if (m_lookup.open(request))
        m_cmdStagione->setFocus();
}

void SettingsPanel::cmdStagione_Click()
{
    // The checks read the codes in m_state, not the name boxes.
    if (m_state.enterprise.isEmpty()) {
        m_messages.info(QStringLiteral("Prima di procedere alla selezione della Stagione è "
                                       "necessario selezionare una Ditta valida"),
                        QStringLiteral("Before selecting a season please select a valid "
                                       "Enterprise code"));
        m_cmdDitta->setFocus();
        return;
    }
    if (m_state.agent.isEmpty()) {
        m_messages.info(QStringLiteral("Prima di procedere alla selezione della Stagione è "
                                       "necessario selezionare Agente valido"),
                        QStringLiteral("Before selecting a season please select a valid Agent "
                                       "code"));
        m_cmdAgente->setFocus();
        return;
    }
    LookupRequest request = chooserRequest(QStringLiteral("  Stagione"), QStringLiteral("Season"));
    // A season choice sets only its name box and clears nothing.
    request.accept = [this](const LookupChoice &choice) {
        m_txtStagione->setText(choice.value);
        return true;
    };
    if (m_lookup.open(request))
        m_cmdSalva->setFocus();
}

void SettingsPanel::chkLingua_Click(int index)
{
    // The two boxes exclude each other, but both may be left unticked.
    if (m_chkLingua[index]->isChecked())
        m_chkLingua[1 - index]->setChecked(false);
}

// The three codes are checked in order, enterprise, agent, season; the first missing one shows its
// message, takes focus to its chooser, and nothing is written.
void SettingsPanel::cmdSalvaSettaggi_Click()
{
    if (m_state.enterprise.isEmpty()) {
        m_messages.info(QStringLiteral("Prima di procedere al salvataggio delle impostazioni è "
                                       "necessario selezionare una Ditta valida"),
                        QStringLiteral("Before saving the settings please select a valid "
                                       "Enterprise code"));
        m_cmdDitta->setFocus();
        return;
    }
    if (m_state.agent.isEmpty()) {
        m_messages.info(QStringLiteral("Prima di procedere al salvataggio delle impostazioni è "
                                       "necessario selezionare Agente valido"),
                        QStringLiteral("Before saving the settings please select aq valid Agent"));
        m_cmdAgente->setFocus();
        return;
    }
    if (m_state.season.isEmpty()) {
        m_messages.info(QStringLiteral("Prima di procedere al salvataggio delle impostazioni è "
                                       "necessario selezionare una Stagione valida"),
                        QStringLiteral("Before saving the settings please select a valid Season"));
        m_cmdStagione->setFocus();
        return;
    }
    // Sent before the write, so listeners hear of the names even when saving then fails.
    emit namesChanged();
    if (!SalvaSettaggi())
        return;
    // A language change takes effect at the next start, so the message keeps today's.
    m_messages.info(QStringLiteral("Riavviare Lorvane per rendere effettive le modifiche."),
                    QStringLiteral("Please restart Lorvane to activate the updates ."));
    // Only a successful save ends the first run, drops the snapshot and closes the panel.
    m_state.firstRun = false;
    m_saved.reset();
    setEditable(false);
    emit closeRequested();
}

QString SettingsPanel::typeCode() const
{
    // Option1 gives "A", Option2 "O", and anything else, Option3 included, "E".
    if (m_option1->isChecked())
        return QStringLiteral("A");
    if (m_option2->isChecked())
        return QStringLiteral("O");
    return QStringLiteral("E");
}

void SettingsPanel::setTypeCode(const QString &code)
{
    // An unknown code leaves the radio buttons as they were.
    if (code == u"A")
        m_option1->setChecked(true);
    else if (code == u"O")
        m_option2->setChecked(true);
    else if (code == u"E")
        m_option3->setChecked(true);
}

bool SettingsPanel::SalvaSettaggi()
{
    Settings settings;
    settings.enterprise = m_state.enterprise;
    settings.agent = m_state.agent;
    settings.season = m_state.season;
    // An empty box stays empty, so the first order still starts from 1.
    const QString typed = m_txtPrimoNumero->text().trimmed();
    // The typed digits go through jetVal and qint64 and back to text, and after a successful save
    // the box shows that stored form.
    settings.firstOrderNumber =
        typed.isEmpty() ? QString() : QString::number(qint64(jetVal(typed)));
    settings.compactMasterData = m_chkCompatta->isChecked();
    settings.waitForMasterData = m_chkAttendi->isChecked();
    settings.keepFilesOnServer = m_chkNonCancella->isChecked();
    settings.updateType = typeCode();
    // "IT" only when Italiano is ticked; with English ticked, or neither, the row gets "IN".
    settings.language = m_chkLingua[0]->isChecked() ? QStringLiteral("IT") : QStringLiteral("IN");
    settings.backupFolder = m_txtCartellaBackup->text();
    // On failure the store's message is added to both texts, and the boxes keep what was typed.
    if (const auto saved = SettingsStore::save(m_folder.ordiniPath(), settings); !saved) {
        m_messages.warn(u"Errore connessione database (Operazione: salvataggio settaggi) \n" +
                            saved.error().message,
                        u"Database connection error (Operation: settings save) \n" +
                            saved.error().message);
        return false;
    }
    m_txtPrimoNumero->setText(settings.firstOrderNumber);
    return true;
}

void SettingsPanel::restoreSaved(const Saved &saved)
{
    // Empty copies are skipped, so a code or name missing from the snapshot keeps its current
    // value instead of being blanked.
    const auto restore = [](QString &target, const QString &copy) {
        if (!copy.isEmpty())
            target = copy;
    };
    restore(m_state.agent, saved.agent);
    restore(m_state.enterprise, saved.enterprise);
    restore(m_state.season, saved.season);
    const auto restoreBox = [](QLineEdit *box, const QString &copy) {
        if (!copy.isEmpty())
            box->setText(copy);
    };
    restoreBox(m_txtPrimoNumero, saved.firstNumber);
    restoreBox(m_txtDitta, saved.enterpriseName);
    restoreBox(m_txtAgente, saved.agentName);
    restoreBox(m_txtStagione, saved.seasonName);
    // The options, update type, language boxes and backup folder are set from the snapshot
    // whatever it holds.
    m_chkCompatta->setChecked(saved.compactMasterData);
    m_chkAttendi->setChecked(saved.waitForMasterData);
    m_chkNonCancella->setChecked(saved.keepFilesOnServer);
    setTypeCode(saved.updateType);
    m_chkLingua[0]->setChecked(saved.italian);
    m_chkLingua[1]->setChecked(saved.english);
    m_txtCartellaBackup->setText(saved.backupFolder);
}

void SettingsPanel::cmdAnnullaSettaggi_Click()
{
    // Without a snapshot (no Modifica since the panel opened) nothing is put back, and the checks
    // below run on the current state.
    if (m_saved)
        restoreSaved(*m_saved);

    // Each missing code keeps the panel open with its message.
    if (m_state.enterprise.isEmpty()) {
        m_messages.info(QStringLiteral("E' necessario selezionare una ditta"),
                        QStringLiteral("Please select an enterprise code"));
        return;
    }
    if (m_state.agent.isEmpty()) {
        m_messages.info(QStringLiteral("E' necessario selezionare un'agente"),
                        QStringLiteral("Please select an agent code"));
        return;
    }
    if (m_state.season.isEmpty()) {
        m_messages.info(QStringLiteral("E' necessario selezionare una stagione"),
                        QStringLiteral("Please select a season code"));
        return;
    }
    // The panel closes when the snapshot held all three codes or this is not the first run; on a
    // first run with an incomplete snapshot the agent must save instead.
    const bool everythingSaved = m_saved && !m_saved->enterprise.isEmpty() &&
                                 !m_saved->agent.isEmpty() && !m_saved->season.isEmpty();
    if (everythingSaved || !m_state.firstRun) {
        m_saved.reset();
        setEditable(false);
        emit closeRequested();
        return;
    }
    // m_saved stays set here, so a later Annulla restores the same snapshot.
    m_messages.info(QStringLiteral("E' necessario salvare le impostazioni per proseguire"),
                    QStringLiteral("Please save the settings to continue"));
}

void SettingsPanel::cmdSerieTaglie_Click()
{
    // The store, the queries and the window live on the stack, and exec blocks until the window
    // closes, so they outlive its use.
    const SizeRunStore store(m_folder.ordiniPath());
    const MasterDataQueries queries(m_folder.anagraficaPath(), m_state);
    SizeRunsWindow window(store, queries, m_state, m_messages, this);
    window.exec();
}

void SettingsPanel::Command2_Click()
{
    m_messages.info(QStringLiteral("Premere OK per avvio operazioni"),
                    QStringLiteral("Press OK to start"));
    // The wait cursor is removed before any message, on success and on failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto compacted = Compactor::compact(m_folder.ordiniPath());
    QApplication::restoreOverrideCursor();
    // On failure the warning carries the compactor's own message.
    if (!compacted) {
        m_messages.warn(u"Recupero spazio non riuscito: il database non è stato modificato.\n" +
                            compacted.error().message,
                        u"Compaction failed: the database was left unchanged.\n" +
                            compacted.error().message);
        return;
    }
    m_messages.info(QStringLiteral("Operazione terminata!"),
                    QStringLiteral("Operation completed!"));
}
