/*
 * Builds the Consulta panel as a grid whose rows each hold a button in column 0 and a line in
 * column 1 saying what it does. Clicks become requests to the shared lookup opener. Articles,
 * customers and price lists open fixed requests. The colours request is built by m_lists from the
 * two boxes under the Colori row, and any error it reports goes to Messages in Italian and
 * English. m_rows is the next free grid row, so rows appear in the order the constructor adds
 * them.
 */
#include "consultationpanel.h"

#include "captiontable.h"
#include "flatbutton.h"
#include "lookupopener.h"
#include "messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The price list box starts filled with 0006, so a user needs to type only the article to see its
// colours.
ConsultationPanel::ConsultationPanel(const QString &anagraficaPath, const Globali &state,
                                     Messages &messages, LookupOpener &lookup, QWidget *parent)
    : QGroupBox(QStringLiteral(" Consulta "), parent)
    , m_lists(anagraficaPath, state)
    , m_messages(messages)
    , m_lookup(lookup)
    , m_grid(new QGridLayout)
    , m_txtConsulta_ArtxCol(named(new QLineEdit(this), "txtConsulta_ArtxCol"))
    , m_txtConsulta_ListinoxColore(
          named(new QLineEdit(QStringLiteral("0006"), this), "txtConsulta_ListinoxColore"))
{
    named(this, "frmConsulta", 400);
    m_grid->setHorizontalSpacing(28);
    m_grid->setVerticalSpacing(10);
    // Column 1 holds the descriptions and the article boxes, so only that column takes spare
    // width; the buttons keep their minimum size.
    m_grid->setColumnStretch(1, 1);

    // The rows follow m_rows: Articoli at 0, Clienti at 1, Listini at 2 and Colori at 3, then the
    // boxes at 4, an empty row at 5 and Esci at 6.
    connect(addEntry("fltConsulta_Art", QStringLiteral("Articoli"), 401,
                     QStringLiteral("Mostra le informazioni sugli articoli"), 402),
            &FlatButton::clicked, this, &ConsultationPanel::fltConsulta_Art_Click);
    connect(addEntry("fltConsulta_Cli", QStringLiteral("Clienti"), 403,
                     QStringLiteral("Mostra le informazioni sui clienti"), 404),
            &FlatButton::clicked, this, &ConsultationPanel::fltConsulta_Cli_Click);
    connect(addEntry("fltConsulta_Lis", QStringLiteral("Listini"), 408,
                     QStringLiteral("Mostra le informazioni sui listini"), 409),
            &FlatButton::clicked, this, &ConsultationPanel::fltConsulta_Lis_Click);
    connect(addEntry("fltConsulta_Col", QStringLiteral("Colori"), 405,
                     QStringLiteral("Mostra i colori dell'articolo scritto qui sotto"), 412),
            &FlatButton::clicked, this, &ConsultationPanel::fltConsulta_Col_Click);

    // The article whose colours are shown, and the price list its price is read from.
    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(6, 0, 0, 0);
    boxes->setSpacing(8);
    auto *article = named(new QLabel(QStringLiteral("Articolo"), this), "lblConsulta_Art", 406);
    auto *priceList = named(new QLabel(QStringLiteral("Listino"), this), "lblConsulta_Lis", 407);
    article->setBuddy(m_txtConsulta_ArtxCol);
    priceList->setBuddy(m_txtConsulta_ListinoxColore);
    m_txtConsulta_ArtxCol->setMinimumWidth(160);
    m_txtConsulta_ListinoxColore->setMinimumWidth(90);
    boxes->addWidget(article);
    boxes->addWidget(m_txtConsulta_ArtxCol);
    boxes->addSpacing(16);
    boxes->addWidget(priceList);
    boxes->addWidget(m_txtConsulta_ListinoxColore);
    boxes->addStretch(1);
    // The boxes go only in column 1, under the Colori description, so column 0 of that row stays
    // empty. The next line reserves an 18 pixel gap row before Esci.
    m_grid->addLayout(boxes, m_rows++, 1);
    m_grid->setRowMinimumHeight(m_rows++, 18);
    // Enter in either box shows the colours, as the button does.
    connect(m_txtConsulta_ArtxCol, &QLineEdit::returnPressed, this,
            &ConsultationPanel::fltConsulta_Col_Click);
    connect(m_txtConsulta_ListinoxColore, &QLineEdit::returnPressed, this,
            &ConsultationPanel::fltConsulta_Col_Click);

    connect(addEntry("fltConsulta_Esci", QStringLiteral("Esci"), 410,
                     QStringLiteral("Esce dalla consultazione"), 411),
            &FlatButton::clicked, this, &ConsultationPanel::closeRequested);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 28, 48, 28);
    // With stretch 1 above and 2 below, the grid sits a third of the way down the spare height
    // rather than in the middle.
    outer->addStretch(1);
    outer->addLayout(m_grid);
    outer->addStretch(2);
}

FlatButton *ConsultationPanel::addEntry(const char *name, const QString &text, int tag,
                                        const QString &description, int descriptionTag)
{
    // The navigation panel's buttons: only the one under the pointer lights up.
    auto *button = named(new FlatButton(text, this), name, tag);
    button->setProperty("nav", true);
    button->setMinimumSize(240, 48);
    // The hint is named after its button with Descrizione appended, e.g.
    // fltConsulta_ArtDescrizione. The temporary QByteArray stays valid for the whole call to
    // named.
    auto *hint = named(new QLabel(description, this),
                       QByteArray(QByteArray(name) + "Descrizione").constData(), descriptionTag);
    hint->setProperty("navHint", true);
    m_grid->addWidget(button, m_rows, 0);
    m_grid->addWidget(hint, m_rows, 1);
    ++m_rows;
    return button;
}

void ConsultationPanel::fltConsulta_Art_Click()
{
    // This needs no input, because the request comes from a static of ConsultationLists and not
    // from m_lists.
    m_lookup.open(ConsultationLists::articles());
}

void ConsultationPanel::fltConsulta_Cli_Click()
{
    m_lookup.open(ConsultationLists::customers());
}

void ConsultationPanel::fltConsulta_Lis_Click()
{
    m_lookup.open(ConsultationLists::priceLists());
}

void ConsultationPanel::fltConsulta_Col_Click()
{
    // Both boxes are read as typed; checking them is left to colours, whose failure carries its
    // own text in both languages.
    const auto colours =
        m_lists.colours(m_txtConsulta_ArtxCol->text(), m_txtConsulta_ListinoxColore->text());
    if (!colours) {
        m_messages.info(colours.error().italian, colours.error().english);
        m_txtConsulta_ArtxCol->setFocus();
        return;
    }
    // A price problem does not stop the lookup: the warning shows first, and then the colours
    // still open.
    if (colours->priceError)
        m_messages.warn(colours->priceError->italian, colours->priceError->english);
    m_lookup.open(colours->request);
}
