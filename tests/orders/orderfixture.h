#pragma once

#include "datafolder.h"
#include "dbconnection.h"
#include "fixedclock.h"
#include "globali.h"
#include "masterfixture.h"
#include "masterschema.h"
#include "orderentry.h"
#include "recordingmessages.h"
#include "scriptedlookup.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// A small master-data file and an empty order database in a temporary folder.
//
// Articles of enterprise D1, season E24, price list L1:
//   AB12 "Giacca lana"   sizes 40 42 44 46 48 (set T1, no restriction), 12.50, colours 000005
//                        Rosso and 000012 Blu
//   CD34 "Pantalone"     set T2 (S M L XL) restricted to S and L, 20.00, colour 000005 Rosso
//   EF56 "Camicia"       set T1, not in the price list, colour 000007 Verde
//   GH78 "Gilet"         set T1 restricted to 42 and 46 (no first size), 8.00, colour
//                        000005 Rosso
//   NS99 "Senza taglie"  a size set that does not exist, colour 000001 Nero
//   XL20 "Maglia"        20 sizes "1".."20" (set T3), 30.00, colour 000005 Rosso
// Customers C00001 (recipients S01, S02) and C00002 (recipient S03); delivery terms
// "Entro fine mese" with the reference date 31/03/2024.
namespace OrderFixture {

inline QVariantList sizeSet(const QString &code, const QStringList &labels)
{
    QVariantList row = {QStringLiteral("D1"), code};
    for (int size = 0; size < 20; ++size)
        row << (size < labels.size() ? QVariant(labels.at(size)) : QVariant());
    return row << QVariant(code);
}

inline QVariantList restriction(const QString &article, const QList<int> &allowed)
{
    QVariantList row = {QStringLiteral("D1"), article};
    for (int size = 1; size <= 20; ++size)
        row << (allowed.contains(size) ? 1 : 0);
    return row;
}

inline QVariantList customer(const QString &code, const QString &name, const QString &town)
{
    return {"D1",          "A01",        code,
            name,          "Via Roma 1", town,
            "20100",       "Nord",       "MI",
            "IT",          "RB30",       "Ri.Ba. 30 gg",
            "01234567890", "Franco",     "Corriere Uno",
            "Banca Una",   "02 123",     "02 124",
            "03069",       "01600",      "RSSMRA70A01F205X"};
}

// Creates both databases; false (with a test failure) when something could not be written.
inline void create(const QTemporaryDir &dir)
{
    const DataFolder folder(dir.path());
    QVERIFY_OK(folder.prepare());
    auto connection = DbConnection::create(folder.anagraficaPath());
    QVERIFY_OK(connection);
    const QSqlDatabase db = connection->database();
    QVERIFY_OK(createTables(db, MasterSchema::all()));

    const QList<std::pair<QString, QVariantList>> rows = {
        {QStringLiteral("Stagione"), {"D1", "E24", "Estate 2024"}},
        {QStringLiteral("clienti"), customer("C00001", "Rossi Abbigliamento", "Milano")},
        {QStringLiteral("clienti"), customer("C00002", "Bianchi Moda", "Torino")},
        {QStringLiteral("Inviomerce"),
         {"D1", "C00001", "S01", "Rossi Magazzino", "Via Po 2", "Milano", "MI", "IT"}},
        {QStringLiteral("Inviomerce"),
         {"D1", "C00001", "S02", "Rossi Negozio", "Corso Como 3", "Milano", "MI", "IT"}},
        {QStringLiteral("Inviomerce"),
         {"D1", "C00002", "S03", "Bianchi Deposito", "Via Nizza 4", "Torino", "TO", "IT"}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "AB12", 12.5}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "CD34", 20.0}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "NS99", 5.0}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "XL20", 30.0}},
        {QStringLiteral("Articoli"), {"D1", "E24", "XL20", "Maglia", "Maglie", "T3"}},
        {QStringLiteral("Taglie"),
         sizeSet("T3", {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"})},
        {QStringLiteral("VariantiTessuti"), {"D1", "XL20", "000005", "E24"}},
        {QStringLiteral("Colori"), {"D1", "XL20", "000005", "Rosso"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "AB12", "Giacca lana", "Giacche", "T1"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "CD34", "Pantalone", "Pantaloni", "T2"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "EF56", "Camicia", "Camicie", "T1"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "NS99", "Senza taglie", "Varie", "TX"}},
        {QStringLiteral("Taglie"), sizeSet("T1", {"40", "42", "44", "46", "48"})},
        {QStringLiteral("Taglie"), sizeSet("T2", {"S", "M", "L", "XL"})},
        {QStringLiteral("ArticoliTaglie"), restriction("CD34", {1, 3})},
        {QStringLiteral("Articoli"), {"D1", "E24", "GH78", "Gilet", "Gilet", "T1"}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "GH78", 8.0}},
        {QStringLiteral("ArticoliTaglie"), restriction("GH78", {2, 4})},
        {QStringLiteral("VariantiTessuti"), {"D1", "GH78", "000005", "E24"}},
        {QStringLiteral("Colori"), {"D1", "GH78", "000005", "Rosso"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "AB12", "000005", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "AB12", "000012", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "CD34", "000005", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "EF56", "000007", "E24"}},
        {QStringLiteral("VariantiTessuti"), {"D1", "NS99", "000001", "E24"}},
        {QStringLiteral("Colori"), {"D1", "AB12", "000005", "Rosso"}},
        {QStringLiteral("Colori"), {"D1", "AB12", "000012", "Blu"}},
        {QStringLiteral("Colori"), {"D1", "CD34", "000005", "Rosso"}},
        {QStringLiteral("Colori"), {"D1", "EF56", "000007", "Verde"}},
        {QStringLiteral("Colori"), {"D1", "NS99", "000001", "Nero"}},
        {QStringLiteral("consegna"), {"01", "Entro fine mese", "31/03/2024"}},
    };
    for (const auto &[table, values] : rows)
        QVERIFY_OK(insertRow(db, table, values));
}

inline void setCodes(Globali &state)
{
    state = Globali{};
    state.enterprise = QStringLiteral("D1");
    state.agent = QStringLiteral("A01");
    state.season = QStringLiteral("E24");
}

// The value of one field of every row of a table, in the working table's order.
inline QStringList column(const QString &ordiniPath, const QString &table, const QString &field)
{
    QStringList values;
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return {QStringLiteral("<no connection>")};
    // Line tables in the working table's order, headers by number, notes by row number.
    const QString order =
        table.compare(u"ORDNETT", Qt::CaseInsensitive) == 0
            ? QStringLiteral(" ORDER BY NETT_RIFORDINE, rowid")
        : table.compare(u"ORDNETN", Qt::CaseInsensitive) == 0
            ? QStringLiteral(" ORDER BY NETT_RIFORDINE, NETN_PROGRESSIVO, rowid")
            : QStringLiteral(" ORDER BY NETT_RIFORDINE, (NETC_PROGRESSIVO IS NULL OR "
                             "NETC_PROGRESSIVO = ''), NETC_PROGRESSIVO, rowid");
    auto query = Sql::exec(connection->database(), QStringLiteral("SELECT ") + field +
                                                       QStringLiteral(" FROM ") + table + order);
    if (!query)
        return {query.error().message};
    while (query->next())
        values << (query->value(0).isNull() ? QStringLiteral("<null>")
                                            : query->value(0).toString());
    return values;
}

inline int count(const QString &ordiniPath, const QString &table)
{
    auto connection = DbConnection::open(ordiniPath);
    if (!connection)
        return -1;
    auto value =
        Sql::scalar(connection->database(), QStringLiteral("SELECT count(*) FROM ") + table);
    return value ? value->toInt() : -1;
}

// Answers one lookup as the real window does: the code of a kind with a program-wide code
// goes into the shared state when the row is checked, then the choice is handed over.
inline void choose(ScriptedLookup &lookup, Globali &state, LookupKind kind, const QString &code,
                   const QString &value, const QString &description = {})
{
    lookup.answerNext([&state, kind, code, value, description](const LookupRequest &) {
        if (kind == LookupKind::Clienti)
            state.customer = code;
        else if (kind == LookupKind::Listino)
            state.priceList = code;
        else if (kind == LookupKind::Consegna)
            state.deliveryTerms = code;
        return std::optional<LookupChoice>(LookupChoice{kind, code, value, description});
    });
}

} // namespace OrderFixture

// Holds the order panels in a stack, as the main window does, and shows the one asked for.
class OrderHost final : public QWidget {
public:
    explicit OrderHost(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_stack(new QStackedWidget(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_stack, 1);
        resize(1180, 720);
    }

    template <typename Entry> void hold(Entry &entry)
    {
        for (QWidget *panel : entry.panels())
            m_stack->addWidget(panel);
        auto *menu = new QWidget(m_stack);
        menu->setObjectName(QStringLiteral("frmMostraMenu"));
        m_stack->addWidget(menu);
        layout()->addWidget(entry.navigationBar());
        QObject::connect(&entry, &Entry::panelRequested, this, [this](const QString &name) {
            if (QWidget *panel = m_stack->findChild<QWidget *>(name))
                m_stack->setCurrentWidget(panel);
        });
        QObject::connect(&entry, &Entry::orderClosed, this, [this] {
            m_stack->setCurrentWidget(
                m_stack->findChild<QWidget *>(QStringLiteral("frmMostraMenu")));
        });
    }

    QString visiblePanel() const { return m_stack->currentWidget()->objectName(); }

private:
    QStackedWidget *m_stack;
};

// One order screen over the fixture, as the main window holds it, shown and active so the
// keyboard can drive it.
struct OrderScreen {
    QTemporaryDir dir;
    Globali state;
    RecordingMessages messages;
    ScriptedLookup lookup;
    FixedClock clock{QDateTime(QDate(2024, 3, 4), QTime(9, 30))};
    std::unique_ptr<DataFolder> folder;
    std::unique_ptr<OrderHost> host;
    OrderEntry *entry = nullptr; // owned by the host

    void start(const QString &language = QStringLiteral("IT"))
    {
        OrderFixture::create(dir);
        OrderFixture::setCodes(state);
        state.language = language;
        messages.setLanguage(language);
        folder = std::make_unique<DataFolder>(dir.path());
        host = std::make_unique<OrderHost>();
        entry = new OrderEntry(*folder, state, messages, lookup, clock, host.get());
        host->hold(*entry);
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
    }

    QString ordini() const { return folder->ordiniPath(); }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        return host->findChild<T *>(name);
    }
    QLineEdit *box(const QString &name) const { return find<QLineEdit>(name); }
    QString focusName() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Keys go where the user's keys would: to the widget that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }
    void type(const QString &text) const
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, c.toLatin1());
        }
    }

    // New order with the header filled through the lookups.
    void fillHeader(const QString &customer = QStringLiteral("C00001"),
                    const QString &recipient = QStringLiteral("S01"))
    {
        entry->flbNuovo_Click();
        using OrderFixture::choose;
        choose(lookup, state, LookupKind::Consegna, QStringLiteral("01"),
               QStringLiteral("Entro fine mese"));
        choose(lookup, state, LookupKind::Clienti, customer, QStringLiteral("Cliente ") + customer);
        choose(lookup, state, LookupKind::Listino, QStringLiteral("L1"),
               QStringLiteral("Listino Base"));
        choose(lookup, state, LookupKind::InvioMerce, recipient, recipient);
        for (const char *name : {"txtDescConsegna", "txtCliente", "txtListino", "txtInvioMerce"}) {
            box(QString::fromLatin1(name))->setFocus();
            press(Qt::Key_F10);
        }
    }

    // Types one line on the new-row line as an agent would: article, colour 5, the quantities
    // from the first size on, each with Enter; F1 then goes back to the new-row line.
    void typeLine(const QString &article, const QStringList &quantities) const
    {
        type(article);
        press(Qt::Key_Return);
        type(QStringLiteral("5"));
        press(Qt::Key_Return);
        for (const QString &quantity : quantities) {
            type(quantity);
            press(Qt::Key_Return);
        }
        press(Qt::Key_F1);
    }

    // A new order on its lines panel, the cursor on the new-row line.
    void openLines()
    {
        fillHeader();
        entry->cmdOrdine_Click();
        QCOMPARE(host->visiblePanel(), QStringLiteral("frmOrdineCorpo"));
    }
};
