#include "mainwindow.h"

#include "archivewindow.h"
#include "consultationpanel.h"
#include "datafolder.h"
#include "globali.h"
#include "languageswitch.h"
#include "messages.h"
#include "navigationpanel.h"
#include "orderentry.h"
#include "printpanel.h"
#include "resizeedges.h"
#include "settingspanel.h"
#include "titlebar.h"
#include "transferwindow.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString navigationPanel = QStringLiteral("frmMostraMenu");
} // namespace

MainWindow::MainWindow(const DataFolder &folder, Globali &state, Messages &messages,
                       LookupOpener &lookup, const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_titleBar(new TitleBar(this))
    , m_settings(new SettingsPanel(folder, state, messages, lookup, this))
    , m_archive(new ArchiveWindow(folder, state, messages, clock, this))
    , m_orders(new OrderEntry(folder, state, messages, lookup, clock, this))
    , m_transfer(new TransferWindow(folder, state, messages, clock, this))
    , m_panels(new QStackedWidget(this))
    , m_navigation(new NavigationPanel(this))
    , m_print(new PrintPanel(folder, state, messages, this))
{
    setObjectName(QStringLiteral("frmMenu"));
    setAttribute(Qt::WA_StyledBackground);
    // The program ends through Esci only. Otherwise the last visible window closing ends it:
    // a message box closed while the main window hides behind the archive, for one.
    QApplication::setQuitOnLastWindowClosed(false);
    setWindowTitle(QString());
    WindowPlacement::setPreferredSize(this, {1180, 760});
    new ResizeEdges(this);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    // Kept tight so that a whole order fits the 650 pixels a small laptop screen leaves.
    bodyLayout->setContentsMargins(20, 10, 20, 12);
    bodyLayout->setSpacing(4);
    bodyLayout->addWidget(m_panels, 1);
    bodyLayout->addWidget(m_orders->navigationBar());
    bodyLayout->addWidget(m_orders->statusLine());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(body, 1);

    addPanel(m_navigation);
    connect(m_settings, &SettingsPanel::closeRequested, this,
            [this] { showPanel(navigationPanel); });
    connect(m_settings, &SettingsPanel::namesChanged, this, &MainWindow::showAgentAndSeason);
    addPanel(m_settings);
    auto *consultation =
        new ConsultationPanel(folder.anagraficaPath(), state, messages, lookup, this);
    connect(consultation, &ConsultationPanel::closeRequested, this,
            [this] { showPanel(navigationPanel); });
    addPanel(consultation);
    for (QWidget *orderPanel : m_orders->panels())
        addPanel(orderPanel);
    m_print->setOrderButtons(m_orders->navigationBar());
    addPanel(m_print);

    connect(m_titleBar, &TitleBar::minimiseRequested, this, &MainWindow::Command1_Click);
    connectNavigation();
    connectOrders();
    showPanel(navigationPanel);
}

bool MainWindow::Form_Load(const LanguageSwitch &languages)
{
    showPanel(navigationPanel);
    setWindowTitle(QString());
    InizializzaGlobali();
    return loadSettings(languages);
}

bool MainWindow::loadSettings(const LanguageSwitch &languages)
{
    const SettingsPanel::LoadResult loaded = m_settings->LeggiSettaggi(QStringLiteral("settaggi"));
    if (loaded == SettingsPanel::LoadResult::NoRow || loaded == SettingsPanel::LoadResult::NoAgent)
        return false;
    if (m_state.english())
        languages.ImpostaLingua(QStringLiteral("tutti"));
    m_settings->LeggiSettaggi(QStringLiteral("agente"));
    // Asked once the window is on screen: an order left open when the program stopped.
    QTimer::singleShot(0, m_orders, &OrderEntry::offerUnfinishedOrder);
    return true;
}

void MainWindow::InizializzaGlobali()
{
    m_state = Globali();
}

void MainWindow::showAgentAndSeason()
{
    m_titleBar->agentLabel()->setText(m_settings->agentName());
    m_titleBar->seasonLabel()->setText(m_settings->seasonName());
}

void MainWindow::addPanel(QWidget *panel)
{
    m_panels->addWidget(panel);
    m_panelsByName.insert(panel->objectName(), panel);
}

void MainWindow::connectNavigation()
{
    connect(m_navigation, &NavigationPanel::flbNuovo_Click, m_orders, &OrderEntry::flbNuovo_Click);
    // While the archive is shown the main window is hidden, and the reverse.
    connect(m_navigation, &NavigationPanel::flbMostra_Click, this, [this] {
        m_archive->flbMostra_Click();
        WindowPlacement::centreOn(m_archive, this);
        hide();
    });
    connect(m_archive, &ArchiveWindow::closed, this, &MainWindow::showInPlace);
    connect(m_navigation, &NavigationPanel::flbStatistiche_Click, this, [this] {
        m_archive->flbStatistiche_Click();
        WindowPlacement::centreOn(m_archive, this);
        hide();
    });
    connect(m_navigation, &NavigationPanel::flbConsulta_Click, this,
            [this] { showPanel(QStringLiteral("frmConsulta")); });
    connect(m_navigation, &NavigationPanel::flbAggiorna_Click, this,
            [this] { openTransfer(&TransferWindow::flbAggiorna_Click); });
    connect(m_navigation, &NavigationPanel::flbBackup_Click, this,
            [this] { openTransfer(&TransferWindow::flbBackup_Click); });
    connect(m_transfer, &TransferWindow::closed, this, &MainWindow::showInPlace);
    // The restored database brings its own settings: agent, season, enterprise, options.
    connect(m_transfer, &TransferWindow::restored, this, [this] {
        if (m_settings->LeggiSettaggi(QStringLiteral("settaggi")) ==
            SettingsPanel::LoadResult::Loaded)
            m_settings->LeggiSettaggi(QStringLiteral("agente"));
    });
    connect(m_navigation, &NavigationPanel::flbSettaggi_Click, this, [this] {
        m_settings->flbSettaggi_Click();
        showPanel(QStringLiteral("frmSettaggi"));
    });
    connect(m_navigation, &NavigationPanel::flbEsci_Click, this, &MainWindow::flbEsci_Click);
}

void MainWindow::openTransfer(void (TransferWindow::*face)())
{
    // The transfer window takes the main window's place until it is left.
    (m_transfer->*face)();
    WindowPlacement::centreOn(m_transfer, this);
    hide();
}

void MainWindow::showInPlace()
{
    // Back where it was when it gave way to another window, all of it on the screen.
    WindowPlacement::keepOnScreen(this);
    show();
}

void MainWindow::connectOrders()
{
    // Direct connections: the line grid can take the focus only once its panel is visible.
    connect(m_orders, &OrderEntry::panelRequested, this, &MainWindow::showPanel,
            Qt::DirectConnection);
    connect(m_orders, &OrderEntry::orderClosed, this, [this] { showPanel(navigationPanel); });
    // The print frame shows in front of the order panel and gives it back when closed.
    connect(m_orders, &OrderEntry::printRequested, this, [this](const QString &number) {
        m_panelBeforePrint = visiblePanel();
        showPanel(m_print->objectName());
        m_print->cmdStampa_Click(number);
    });
    connect(m_print, &PrintPanel::closeRequested, this, [this] { showPanel(m_panelBeforePrint); });
    connect(m_archive, &ArchiveWindow::detailsRequested, this, [this](const QString &number) {
        if (m_orders->showArchivedOrder(number))
            showInPlace();
        else
            // The archive hides itself once it has asked; it comes back after that, or no
            // window would be left to the user.
            QMetaObject::invokeMethod(m_archive, &ArchiveWindow::flbMostra_Click,
                                      Qt::QueuedConnection);
    });
}

void MainWindow::showPanel(const QString &name)
{
    if (QWidget *target = m_panelsByName.value(name))
        m_panels->setCurrentWidget(target);
}

QWidget *MainWindow::panel(const QString &name) const
{
    return m_panelsByName.value(name);
}

QString MainWindow::visiblePanel() const
{
    return m_panels->currentWidget()->objectName();
}

void MainWindow::registerWindows(LanguageSwitch &languages)
{
    languages.registerWindow(QStringLiteral("frmMenu"), [this] { return this; });
    languages.registerWindow(QStringLiteral("frmVisualizzaOrd"), [this] { return m_archive; });
    languages.registerWindow(QStringLiteral("frmAggiorna"), [this] { return m_transfer; });
}

void MainWindow::Command1_Click()
{
    // While minimised the taskbar shows the program's name; restored, the window has no
    // title again.
    m_minimising = true;
    setWindowTitle(QStringLiteral("Lorvane"));
    showMinimized();
    m_minimising = false;
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && !m_minimising &&
        !(windowState() & Qt::WindowMinimized))
        setWindowTitle(QString());
    QWidget::changeEvent(event);
}

void MainWindow::flbEsci_Click()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An open order is left through its own exit first; its question may keep it open, and
    // the program running.
    if (!m_orders->navigationBar()->isHidden()) {
        m_orders->cmdEsci_Click();
        if (!m_orders->navigationBar()->isHidden()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    m_archive->close();
    m_transfer->hide();
    QCoreApplication::quit();
}
