/*
 * Builds the home panel as a two-column grid of flat buttons, each with a hint label under it, and
 * re-emits each button's click as the panel's signal passed for it. The order of the addEntry
 * calls in the constructor fixes where each entry lands, and entryLetters gives each button its
 * Alt letters by object name.
 */
#include "navigationpanel.h"

#include "captiontable.h"
#include "flatbutton.h"
#include "mnemonics.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The Alt letters of the entries, in Italian and in English.
const QHash<QString, std::pair<char, char>> entryLetters = {
    {QStringLiteral("flbNuovo"), {'N', 'N'}},       {QStringLiteral("flbMostra"), {'M', 'O'}},
    {QStringLiteral("flbStatistiche"), {'S', 'S'}}, {QStringLiteral("flbConsulta"), {'C', 'C'}},
    {QStringLiteral("flbAggiorna"), {'A', 'U'}},    {QStringLiteral("flbBackup"), {'B', 'B'}},
    {QStringLiteral("flbSettaggi"), {'T', 'T'}},    {QStringLiteral("flbEsci"), {'E', 'E'}},
};

} // namespace

NavigationPanel::NavigationPanel(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("frmMostraMenu"));
    setAttribute(Qt::WA_StyledBackground);

    m_grid->setHorizontalSpacing(28);
    m_grid->setVerticalSpacing(6);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(64, 40, 64, 40);
    // Stretch 1 above and 2 below sets the grid higher than the middle of the panel.
    outer->addStretch(1);
    outer->addLayout(m_grid);
    outer->addStretch(2);
    setLayout(outer);

    addEntry(QStringLiteral("flbNuovo"), QStringLiteral("Nuovo Ordine"), 101,
             QStringLiteral("Inserisce un nuovo ordine"), &NavigationPanel::flbNuovo_Click);
    addEntry(QStringLiteral("flbMostra"), QStringLiteral("Mostra Ordine"), 103,
             QStringLiteral("Mostra gli ordini registrati"), &NavigationPanel::flbMostra_Click);
    addEntry(QStringLiteral("flbStatistiche"), QStringLiteral("Statistiche"), 113,
             QStringLiteral("Mostra le statistiche di vendita"),
             &NavigationPanel::flbStatistiche_Click);
    addEntry(QStringLiteral("flbConsulta"), QStringLiteral("Consulta"), 107,
             QStringLiteral("Consulta articoli, clienti, colori e listini"),
             &NavigationPanel::flbConsulta_Click);
    addEntry(QStringLiteral("flbAggiorna"), QStringLiteral("Aggiorna"), 109,
             QStringLiteral("Invia gli ordini e aggiorna i dati dal server"),
             &NavigationPanel::flbAggiorna_Click);
    addEntry(QStringLiteral("flbBackup"), QStringLiteral("Backup"), 111,
             QStringLiteral("Crea o ripristina una copia degli ordini"),
             &NavigationPanel::flbBackup_Click);
    addEntry(QStringLiteral("flbSettaggi"), QStringLiteral("Settaggi"), 105,
             QStringLiteral("Imposta ditta, agente, stagione e opzioni"),
             &NavigationPanel::flbSettaggi_Click);
    addEntry(QStringLiteral("flbEsci"), QStringLiteral("Esci"), 115,
             QStringLiteral("Chiude Lorvane"), &NavigationPanel::flbEsci_Click);
}

void NavigationPanel::addEntry(const QString &name, const QString &text, int tag,
                               const QString &description, void (NavigationPanel::*clicked)())
{
    // Entries fill the grid in pairs, and each pair takes two rows, buttons over hints. The third
    // entry (m_entries 2) goes to row 2, column 0, its hint to row 3; so Nuovo and Mostra share
    // row 0, and Settaggi and Esci row 6.
    const int row = (m_entries / 2) * 2;
    const int column = m_entries % 2;
    ++m_entries;

    auto *button = new FlatButton(text, this);
    button->setObjectName(name);
    button->setProperty("nav", true);
    button->setProperty(tagProperty, QString::number(tag));
    if (const auto letters = entryLetters.constFind(name); letters != entryLetters.cend())
        Mnemonics::assign(button, QLatin1Char(letters->first), QLatin1Char(letters->second));
    button->setMinimumSize(320, 56);
    // The click is forwarded to the signal named by the member pointer, so the panel holds no
    // handlers of its own.
    connect(button, &FlatButton::clicked, this, clicked);

    auto *hint = new QLabel(description, this);
    hint->setObjectName(name + QStringLiteral("Descrizione"));
    hint->setProperty("navHint", true);
    // The hint carries tag + 1, so a button's tag and its hint's follow one another.
    hint->setProperty(tagProperty, QString::number(tag + 1));

    m_grid->addWidget(button, row, column);
    m_grid->addWidget(hint, row + 1, column, Qt::AlignTop);
    // Keeps each hint row at least 34 pixels high.
    m_grid->setRowMinimumHeight(row + 1, 34);
}
