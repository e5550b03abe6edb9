/*
 * Generates the demo master data and writes it in three transactions: organisation (enterprises,
 * seasons, agents, users, delivery windows), catalogue (size sets, articles, colours, variants,
 * prices) and customers with their ship-to addresses. MasterDataWriter::write builds the agents
 * first and keeps them, together with the result being filled, in a Context that each step reads
 * and extends. Each step prepares all its table inserters before inserting anything, returns the
 * first database error it meets, and records row counts only after its last row. Alongside the
 * rows, the catalogue and customer steps gather a DemoCatalogue of the demo agent's articles,
 * prices and customers, which the orders need afterwards.
 */
#include "masterdatawriter.h"

#include "demodatagenerator.h"
#include "demorandom.h"
#include "fiscalcodes.h"
#include "italiannames.h"
#include "masterschema.h"
#include "sql.h"
#include "tableinserter.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

using ItalianNames::CodedName;
using ItalianNames::Town;

namespace {

using Sizes = std::array<bool, MasterSchema::sizeCount>;

// Streams of the random generator, one per part of the data.
enum Stream : quint32 {
    // Separate streams keep the parts apart: drawing more or fewer values while building agents
    // leaves the catalogue and customer generators untouched. Stream 1 builds the agents, and
    // writeOrganisation uses the next one, 2, for its own draws.
    agentStream = 1,
    // Each enterprise takes the next catalogue stream in enterprise order, so 100, 101 and 102.
    catalogueStream = 100,
    // Each agent takes the next customer stream from here, in the order makeAgents returns the
    // agents.
    customerStream = 1000,
};

// A named size scale; label position p is size column p in Taglie and flag p in a restriction, so
// a set may hold at most MasterSchema::sizeCount labels.
struct SizeSet {
    QString code;
    QString description;
    QStringList labels;
};

// Builds count numeric labels counting up by step, each followed by suffix; numbers(42, 2, 10)
// gives 42, 44 and so on up to 60, and numbers(46, 2, 6, "L") gives 46L to 56L.
QStringList numbers(int from, int step, int count, const QString &suffix = {})
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QString::number(from + i * step) + suffix;
    return labels;
}

const QList<SizeSet> &sizeSets()
{
    // ABI joins two ranges into 16 labels, and GIA, with 20, is the longest set.
    static const QList<SizeSet> sets = {
        {"LET", "TAGLIE LETTERE S-XXL", {"S", "M", "L", "XL", "XXL"}},
        {"LEX", "TAGLIE LETTERE XS-4XL", {"XS", "S", "M", "L", "XL", "XXL", "3XL", "4XL"}},
        {"CAM", "CAMICIE COLLO 37-46", numbers(37, 1, 10)},
        {"PAN", "PANTALONI 42-60", numbers(42, 2, 10)},
        {"GIA", "GIACCHE 40-78", numbers(40, 2, 20)},
        {"ABI", "ABITI REGOLARI 44-62 E LUNGHI 46L-56L",
         numbers(44, 2, 10) + numbers(46, 2, 6, QStringLiteral("L"))},
        {"DON", "DONNA 38-52", numbers(38, 2, 8)},
        {"NUM", "NUMERICHE 1-6", numbers(1, 1, 6)},
        {"TES", "TESSUTI PEZZE 1-5", numbers(1, 1, 5)},
    };
    return sets;
}

// Callers pass only codes listed in sizeSets(), since the find_if result is dereferenced directly.
const SizeSet &sizeSet(const QString &code)
{
    const QList<SizeSet> &sets = sizeSets();
    return *std::find_if(sets.cbegin(), sets.cend(),
                         [&code](const SizeSet &set) { return set.code == code; });
}

// One product family: prefix starts its article codes, sizeSets lists the scales an article may
// use, and minPrice to maxPrice bounds the base price; nouns, models and fabrics are the word
// pools of its descriptions.
struct Family {
    QString name;
    QString prefix;
    QStringList sizeSets;
    double minPrice;
    double maxPrice;
    QStringList nouns;
    QStringList models;
    QStringList fabrics;
};

const QList<Family> &families()
{
    // Every size set code here must exist in sizeSets(), and every name used by enterprises() must
    // exist here.
    static const QList<Family> list = {
        {"CAMICIE",
         "CM",
         {"CAM", "LET"},
         29,
         79,
         {"CAMICIA"},
         {"COLLO FRANCESE", "BOTTON DOWN", "COLLO COREANO", "ALL'INGLESE", "COLLO ITALIANO",
          "MANICA CORTA", "DIPLOMATICA"},
         {"POPELINE", "OXFORD", "LINO", "FIL-A-FIL", "TWILL", "CHAMBRAY", "FLANELLA"}},
        {"PANTALONI",
         "PT",
         {"PAN"},
         35,
         95,
         {"PANTALONE"},
         {"CHINO", "CINQUE TASCHE", "CON PINCES", "CARGO", "JOGGER", "CLASSICO"},
         {"GABARDINE", "COTONE STRETCH", "VELLUTO", "LANA FRESCA", "DENIM", "LINO"}},
        {"MAGLIERIA",
         "MG",
         {"LET", "LEX"},
         25,
         129,
         {"MAGLIA", "CARDIGAN", "DOLCEVITA", "GILET", "FELPA", "POLO"},
         {"GIROCOLLO", "SCOLLO V", "MEZZA ZIP", "A TRECCE", "COSTA INGLESE"},
         {"LANA MERINO", "CASHMERE", "COTONE", "ALPACA", "MISTO LANA"}},
        {"GIACCHE",
         "GC",
         {"GIA"},
         89,
         189,
         {"GIACCA"},
         {"MONOPETTO", "DOPPIOPETTO", "SFODERATA", "DA CACCIA", "SAHARIANA", "BLAZER"},
         {"LANA", "FUSTAGNO", "TWEED", "LINO", "VELLUTO", "FLANELLA"}},
        {"ABITI",
         "AB",
         {"ABI", "GIA"},
         139,
         189,
         {"ABITO"},
         {"DUE PEZZI", "TRE PEZZI", "CERIMONIA", "MONOPETTO", "DOPPIOPETTO"},
         {"LANA SUPER 120", "FRESCO LANA", "GESSATO", "PRINCIPE DI GALLES"}},
        {"CAPISPALLA",
         "CP",
         {"LEX", "GIA"},
         99,
         189,
         {"CAPPOTTO", "GIACCONE", "PIUMINO", "TRENCH", "PARKA", "LODEN"},
         {"CORTO", "LUNGO", "CON CAPPUCCIO", "DOPPIOPETTO", "IMBOTTITO"},
         {"LANA COTTA", "NYLON", "GABARDINE", "CASHMERE", "PANNO"}},
        {"GONNE",
         "GN",
         {"DON"},
         29,
         89,
         {"GONNA"},
         {"A PIEGHE", "A TUBINO", "SVASATA", "A PORTAFOGLIO", "LUNGA", "A RUOTA"},
         {"SATIN", "LANA", "JERSEY", "TULLE", "VISCOSA", "DENIM"}},
        {"TESSUTI",
         "TS",
         {"TES", "NUM"},
         12.5,
         38,
         {"TESSUTO"},
         {"FLANELLA", "GABARDINE", "TWEED", "POPELINE", "JERSEY", "VELLUTO A COSTE", "TELA",
          "LODEN"},
         {"H 150 100% LANA", "H 140 COTONE", "H 150 MISTO LINO", "H 280 COTONE", "H 145 VISCOSA"}},
    };
    return list;
}

// The name must be one of those in families(); the found element is dereferenced directly.
const Family &family(const QString &name)
{
    const QList<Family> &list = families();
    return *std::find_if(list.cbegin(), list.cend(),
                         [&name](const Family &f) { return f.name == name; });
}

struct PriceList {
    QString code;
    QString description;
    // Multiplies the article's base price after the season factor.
    double factor;
    int coverage; // percent of the articles the list prices
};

const QList<PriceList> &priceLists()
{
    // Order matters: makeArticles reads the stock-list coverage as priceLists().at(2), and only
    // list 03 is below 100, so only that list skips articles outside the stock list.
    static const QList<PriceList> list = {
        {"01", "LISTINO INGROSSO ITALIA", 1.0, 100},
        {"02", "LISTINO INGROSSO ESTERO", 1.1, 100},
        {"03", "LISTINO STOCK E FINE SERIE", 0.7, 40},
        {"04", "LISTINO GRANDI CLIENTI", 0.92, 100},
    };
    return list;
}

// One head-office firm; its agents, seasons and families decide which rows the three steps write
// for it, and articleCount is how many generated articles it gets before any hand-made one.
struct Enterprise {
    QString code;
    QString name;
    // The digit follows the family prefix in each article code: prefix CM, digit 1 and number 7
    // give CM1007, while the same number under digit 2 gives CM2007.
    int digit; // keeps article codes apart between enterprises
    QStringList agents;
    QStringList seasons;
    int articleCount;
    QStringList families;
};

const QList<Enterprise> &enterprises()
{
    // Family names must exist in families(), and each season needs an entry in seasonDescription()
    // to get a non-empty description.
    static const QList<Enterprise> list = {
        {MasterDataWriter::demoEnterprise,
         "VALDORSA CONFEZIONI S.P.A.",
         1,
         {MasterDataWriter::demoAgent, "003", "005", "018", "021"},
         {"PE26", "AI26", MasterDataWriter::demoSeason},
         230,
         {"CAMICIE", "PANTALONI", "GIACCHE", "ABITI", "CAPISPALLA", "MAGLIERIA"}},
        {"ORS",
         "ORSAVIA MODA DONNA S.R.L.",
         2,
         {"004", "012", "030"},
         {"AI26", "PE27", "AI27"},
         140,
         {"GONNE", "CAMICIE", "MAGLIERIA", "PANTALONI", "CAPISPALLA"}},
        {"TBR",
         "TESSITURA BRENVASCO S.R.L.",
         3,
         {"101", "102", "107"},
         {"CONT", "AI26", "PE27"},
         100,
         {"TESSUTI", "MAGLIERIA"}},
    };
    return list;
}

// The code must be one of those in enterprises(); the found element is dereferenced directly.
const Enterprise &enterpriseByCode(const QString &code)
{
    const QList<Enterprise> &list = enterprises();
    return *std::find_if(list.cbegin(), list.cend(),
                         [&code](const Enterprise &e) { return e.code == code; });
}

QString seasonDescription(const QString &season)
{
    static const QHash<QString, QString> descriptions = {
        {"PE26", "PRIMAVERA/ESTATE 2026"}, {"AI26", "AUTUNNO/INVERNO 2026/27"},
        {"PE27", "PRIMAVERA/ESTATE 2027"}, {"AI27", "AUTUNNO/INVERNO 2027/28"},
        {"CONT", "CONTINUATIVO"},
    };
    // A season missing from the table gets an empty description, as QHash::value returns a default
    // QString.
    return descriptions.value(season);
}

// Older seasons were priced a little lower.
double seasonFactor(const QString &season)
{
    // A base price of 50 becomes 48 in PE26 and 49 in AI26 before the list factor; any other
    // season keeps the full price.
    return season == u"PE26" ? 0.96 : season == u"AI26" ? 0.98 : 1.0;
}

// Head office writes some enterprise codes in other letter cases in some tables; the files
// compare codes without case, and so must every reader.
QString spelled(const QString &enterprise, const QString &table)
{
    static const QHash<QString, QString> spellings = {
        {"VLD/Inviomerce", "Vld"}, {"VLD/ArticoliTaglie", "vld"}, {"ORS/Taglie", "Ors"},
        {"ORS/Listini", "ors"},    {"TBR/Colori", "tbr"},         {"TBR/AgentiStagioni", "Tbr"},
    };
    // The key is enterprise and table joined by a slash; with no entry the code comes back
    // unchanged, so spelled("ORS", "Listini") gives "ors" while spelled("ORS", "Colori") gives
    // "ORS".
    return spellings.value(enterprise + u'/' + table, enterprise);
}

// A delivery window offered for orders; date is the last day of the month the description names.
struct Delivery {
    QString code;
    QString description;
    QDate date;
};

const QList<Delivery> &deliveries()
{
    static const QList<Delivery> list = {
        {"01", "PRONTO", QDate(2026, 11, 30)},      {"02", "DICEMBRE 2026", QDate(2026, 12, 31)},
        {"03", "GENNAIO 2027", QDate(2027, 1, 31)}, {"04", "FEBBRAIO 2027", QDate(2027, 2, 28)},
        {"05", "MARZO 2027", QDate(2027, 3, 31)},   {"06", "APRILE 2027", QDate(2027, 4, 30)},
        {"07", "MAGGIO 2027", QDate(2027, 5, 31)},
    };
    return list;
}

double roundedPrice(double value)
{
    // Rounds to one decimal place: 52.1664 becomes 52.2.
    return std::round(value * 10.0) / 10.0;
}

QString padded(qint64 number, int width)
{
    // Left-pads with zeros to at least width digits; padded(7, 3) gives "007", and a number with
    // more digits than width is not cut.
    return QStringLiteral("%1").arg(number, width, 10, QChar(u'0'));
}

struct Person {
    QString surname;
    QString name;
    bool female = false;
};

// The sex is drawn first so the first name comes from the matching list and a tax code built later
// can use the same sex.
Person person(DemoRandom &rng)
{
    Person p;
    p.female = rng.chance(45);
    p.surname = rng.pick(ItalianNames::surnames());
    p.name = rng.pick(p.female ? ItalianNames::femaleNames() : ItalianNames::maleNames());
    return p;
}

QString address(DemoRandom &rng)
{
    QString number = QString::number(rng.between(1, 180));
    // Now and then the house number gets a letter suffix counted from A, such as 12/B.
    if (rng.chance(8))
        number += u'/' + QString(QChar(u'A' + rng.between(0, 3)));
    return rng.pick(ItalianNames::streetKinds()) + u' ' + rng.pick(ItalianNames::streetNames()) +
           u", " + number;
}

QString phone(DemoRandom &rng, const Town &town)
{
    // Prefix and digits together come to ten characters, so a three-character prefix gets seven
    // digits.
    return town.phonePrefix + u' ' + rng.digits(int(10 - town.phonePrefix.size()));
}

// Collects each region once, in the order its first town appears in the town pool.
QStringList regions()
{
    QStringList names;
    for (const Town &town : ItalianNames::towns()) {
        if (!names.contains(town.region))
            names << town.region;
    }
    return names;
}

// Returns the towns of the given regions in pool order; the result is empty if none of them has a
// town.
QList<Town> townsIn(const QStringList &regionNames)
{
    QList<Town> result;
    for (const Town &town : ItalianNames::towns()) {
        if (regionNames.contains(town.region))
            result << town;
    }
    return result;
}

// One agent of one enterprise; the same list drives the agent, agent-season and user rows and the
// customers each agent gets.
struct Agent {
    QString enterprise;
    QString code;
    Person person;
    Town town;
    QStringList regions;
    QVariantList priceListEntries; // the 20 price-list positions of the agent's user row
};

// An article as generated before writing; restriction, when set, marks the size positions that are
// made, and variants holds a key for each of its seasons.
struct Article {
    QString code;
    QString description;
    QString family;
    QString sizeSet;
    std::optional<Sizes> restriction;
    QStringList seasons;
    QList<qsizetype> colours;                  // indexes into the colour pool
    QHash<QString, QList<qsizetype>> variants; // season -> colours offered in it
    double basePrice = 0;
    // Whether list 03, the stock list, prices this article.
    bool inStockList = false;
};

using Written = std::expected<void, DbError>;

// The running state of one write: where rows go and what the orders need afterwards.
struct Context {
    QSqlDatabase db;
    // Combined with a stream number for every generator in the three steps.
    quint32 seed;
    // How many customers the demo agent gets; other agents get a random number.
    int demoCustomers;
    // Filled as the steps run: row counts per table and the demo catalogue.
    MasterDataResult result;
    // Built once by makeAgents before any step and read by writeOrganisation and writeCustomers.
    QList<Agent> agents;
};

std::expected<TableInserter, DbError> inserter(const Context &context, const QString &table,
                                               const QStringList &columns)
{
    return TableInserter::prepare(context.db, table, columns);
}

// Stores the number of rows the inserter has written, so it is called only after the step's last
// insert.
void record(Context &context, const QString &table, const TableInserter &inserter)
{
    context.result.rows.append({table, inserter.count()});
}

TableDef masterTable(const QString &name)
{
    // Copies the whole schema list on each call and finds the table by name; the name must be in
    // the schema.
    const QList<TableDef> tables = MasterSchema::all();
    return *std::find_if(tables.cbegin(), tables.cend(),
                         [&name](const TableDef &table) { return table.name == name; });
}

QStringList positionColumns(const QString &table, int first, int count)
{
    // Takes count column names from position first on, in schema order, so the inserted names line
    // up with the table's numbered position columns.
    return masterTable(table).columnNames().mid(first, count);
}

// Agents get a person, a home town, the regions they cover and the price lists they may use.
QList<Agent> makeAgents(quint32 seed)
{
    // Agents come out in enterprise order and then in each enterprise's listing order, all drawn
    // from the one agent stream.
    DemoRandom rng(seed, agentStream);
    const QStringList allRegions = regions();
    const QList<PriceList> &lists = priceLists();
    QList<Agent> agents;
    for (const Enterprise &enterprise : enterprises()) {
        for (const QString &code : enterprise.agents) {
            Agent agent;
            agent.enterprise = enterprise.code;
            agent.code = code;
            agent.person = person(rng);
            const bool demo = enterprise.code == MasterDataWriter::demoEnterprise &&
                              code == MasterDataWriter::demoAgent;
            if (demo) {
                // The demo agent's regions are fixed and must all appear in the town pool, since
                // its home town is picked from their towns.
                agent.regions = {"LOMBARDIA", "VENETO", "EMILIA ROMAGNA"};
            } else {
                // One to three distinct regions; because they come from the town pool, townsIn
                // never returns an empty list for them.
                for (qsizetype i : rng.distinct(allRegions.size(), rng.between(1, 3)))
                    agent.regions << allRegions.at(i);
            }
            agent.town = rng.pick(townsIn(agent.regions));

            if (demo) {
                // An empty entry between the lists, as head office leaves them.
                agent.priceListEntries = {"01", emptyText, "04", "03"};
            } else {
                // Each chosen list may be preceded by an empty entry, so there are at most six
                // entries before padding.
                for (qsizetype i : rng.distinct(lists.size(), rng.between(1, 3))) {
                    if (rng.chance(20))
                        agent.priceListEntries << emptyText;
                    agent.priceListEntries << lists.at(i).code;
                }
            }
            // Pads with nulls so the entries fill exactly the price-list position columns the user
            // row writes.
            while (agent.priceListEntries.size() < MasterSchema::priceListCount)
                agent.priceListEntries << QVariant();
            agents << agent;
        }
    }
    return agents;
}

// Writes enterprises, their seasons, agents, agent seasons, user rows and delivery windows in one
// transaction; an error from any insert is returned before the commit.
Written writeOrganisation(Context &context)
{
    auto transaction = Transaction::begin(context.db);
    if (!transaction)
        return std::unexpected(transaction.error());

    auto ditte = inserter(context, "ditte", {"ditta", "ragSociale"});
    auto stagioni = inserter(context, "Stagione", {"CodDitta", "CodStag", "Descrizione"});
    auto agenti = inserter(context, "Agenti", {"Ditta", "Agente", "RagioneSociale"});
    auto agentiStagioni = inserter(context, "AgentiStagioni", {"Ditta", "Agente", "CodStag"});
    const QStringList userColumns =
        QStringList{"ditta",    "agente",    "utente",      "password",  "nome",
                    "cognome",  "indirizzo", "localita",    "cap",       "provincia",
                    "telefono", "fax",       "email",       "cellulare", "zona",
                    "lingua",   "valuta",    "provvigione", "attivo"} +
        positionColumns("utenti", MasterSchema::firstPriceListColumn, MasterSchema::priceListCount);
    auto utenti = inserter(context, "utenti", userColumns);
    auto consegna = inserter(context, "consegna", {"codConsegna", "Descrizione", "dataRif"});
    // Every inserter is prepared before the first row, so a preparation error stops the step with
    // nothing inserted.
    for (auto *prepared : {&ditte, &stagioni, &agenti, &agentiStagioni, &utenti, &consegna}) {
        if (!*prepared)
            return std::unexpected(prepared->error());
    }

    // A stream of its own, so agent names, seasons and user details take no draws from the
    // agent-building stream.
    DemoRandom rng(context.seed, agentStream + 1);
    for (const Enterprise &enterprise : enterprises()) {
        if (auto done = ditte->insert({enterprise.code, enterprise.name}); !done)
            return done;
        for (const QString &season : enterprise.seasons) {
            if (auto done = stagioni->insert({enterprise.code, season, seasonDescription(season)});
                !done)
                return done;
        }
    }

    for (const Agent &agent : context.agents) {
        const Person &p = agent.person;
        // Some agents are written as an agency named after the surname instead of surname and
        // name.
        const bool agency = rng.chance(25);
        const QString name =
            agency ? QStringLiteral("AGENZIA %1 S.A.S.").arg(p.surname) : p.surname + u' ' + p.name;
        if (auto done = agenti->insert({agent.enterprise, agent.code, name}); !done)
            return done;

        const QStringList &seasons = enterpriseByCode(agent.enterprise).seasons;
        const bool demo = agent.enterprise == MasterDataWriter::demoEnterprise &&
                          agent.code == MasterDataWriter::demoAgent;
        // The demo agent sells every season of its enterprise; others sell each season with chance
        // 70, and one left with none gets the last season, so every agent has at least one
        // agent-season row.
        QStringList sold;
        for (const QString &season : seasons) {
            if (demo || rng.chance(70))
                sold << season;
        }
        if (sold.isEmpty())
            sold << seasons.last();
        for (const QString &season : sold) {
            if (auto done = agentiStagioni->insert(
                    {spelled(agent.enterprise, "AgentiStagioni"), agent.code, season});
                !done)
                return done;
        }

        // The first letter of the name followed by the surname, lower-cased with spaces and
        // apostrophes removed, so a two-word surname becomes one word; the same login builds the
        // email address.
        const QString login = (p.name.left(1) + p.surname).toLower().remove(u' ').remove(u'\'');
        // Values follow userColumns one for one; the fax is null for about half the agents, and
        // the price-list entries are appended last to fill the position columns.
        QVariantList row = {agent.enterprise,
                            agent.code,
                            login,
                            emptyText,
                            p.name,
                            p.surname,
                            address(rng),
                            agent.town.name,
                            agent.town.cap,
                            agent.town.province,
                            phone(rng, agent.town),
                            rng.chance(50) ? QVariant(phone(rng, agent.town)) : QVariant(),
                            QString(login + QStringLiteral("@agenti.example")),
                            QString(u"3" + rng.digits(2) + u' ' + rng.digits(7)),
                            agent.regions.join(u", "),
                            QStringLiteral("IT"),
                            QStringLiteral("EUR"),
                            QString::number(rng.between(5, 12)),
                            QStringLiteral("S")};
        row += agent.priceListEntries;
        if (auto done = utenti->insert(row); !done)
            return done;
    }

    for (const Delivery &delivery : deliveries()) {
        if (auto done = consegna->insert(
                {delivery.code, delivery.description, delivery.date.toString(u"dd/MM/yyyy")});
            !done)
            return done;
    }

    // Counts are recorded only after every insert has succeeded, so a failed step adds no counts
    // to the result.
    record(context, "ditte", *ditte);
    record(context, "Stagione", *stagioni);
    record(context, "Agenti", *agenti);
    record(context, "AgentiStagioni", *agentiStagioni);
    record(context, "utenti", *utenti);
    record(context, "consegna", *consegna);
    return transaction->commit();
}

QString articleDescription(DemoRandom &rng, const Family &family)
{
    // Noun and model always, usually a fabric, and for families other than TESSUTI sometimes a
    // SLIM or REGULAR fit.
    QString text = rng.pick(family.nouns) + u' ' + rng.pick(family.models);
    if (rng.chance(80))
        text += u' ' + rng.pick(family.fabrics);
    if (family.name != u"TESSUTI" && rng.chance(30))
        text += rng.chance(50) ? QStringLiteral(" SLIM") : QStringLiteral(" REGULAR");
    return text;
}

// Makes the articles of one enterprise: codes, size sets, seasons, colours, base prices.
QList<Article> makeArticles(DemoRandom &rng, const Enterprise &enterprise)
{
    // Bounds the colour indexes; an article may want up to 12 distinct colours, so the pool must
    // hold at least that many.
    const qsizetype colourCount = ItalianNames::colours().size();
    // Per family prefix, the last number used in this enterprise; each article moves it on by one
    // to four, so codes within a prefix always rise and never repeat, and even 230 steps of at
    // most four stay within three digits.
    QHash<QString, int> lastNumber;
    QList<Article> articles;
    for (int i = 0; i < enterprise.articleCount; ++i) {
        const Family &f = family(rng.pick(enterprise.families));
        Article article;
        lastNumber[f.prefix] += rng.between(1, 4);
        article.code =
            f.prefix + QString::number(enterprise.digit) + padded(lastNumber[f.prefix], 3);
        article.description = articleDescription(rng, f);
        article.family = f.name;
        article.sizeSet = rng.pick(f.sizeSets);
        // Each season is kept with chance 65; an article left with none gets one picked season, so
        // every article is sold in some season.
        for (const QString &season : enterprise.seasons) {
            if (rng.chance(65))
                article.seasons << season;
        }
        if (article.seasons.isEmpty())
            article.seasons << rng.pick(enterprise.seasons);
        articles << article;
    }
    // The hand-made article is appended after the generated ones and then gets colours,
    // restriction and prices in the loop below like the rest.
    if (enterprise.code == MasterDataWriter::demoEnterprise) {
        // A code with an apostrophe, so that quoting gets exercised by real data.
        Article article;
        article.code = QStringLiteral("DELL'A1");
        article.description = QStringLiteral("GIACCA DELL'ALPINO LANA COTTA");
        article.family = QStringLiteral("GIACCHE");
        article.sizeSet = QStringLiteral("GIA");
        article.seasons = {QStringLiteral("AI26"), MasterDataWriter::demoSeason};
        articles << article;
    }

    // Second pass: every article, the hand-made one included, gets its size restriction, colours,
    // per-season variants, base price and stock-list flag.
    for (Article &article : articles) {
        const Family &f = family(article.family);
        const qsizetype labels = sizeSet(article.sizeSet).labels.size();
        if (labels >= 5 && rng.chance(15)) {
            // Some articles are not made in the extreme sizes of their set.
            Sizes flags{};
            // With ten labels the margin is 2; if first comes out 0, between(1, 2) is taken off
            // the top, so at least one end always loses a size: first 0 and a draw of 1 give last
            // 8, so positions 0 to 8 are made and 9 is not.
            const int margin = labels >= 8 ? 2 : 1;
            const qsizetype first = rng.between(0, margin);
            const qsizetype last = labels - 1 - rng.between(first == 0 ? 1 : 0, margin);
            for (qsizetype p = first; p <= last; ++p)
                flags.at(std::size_t(p)) = true;
            article.restriction = flags;
        }
        // Fabrics get more colours than garments; distinct yields that many different indexes into
        // the colour pool.
        const int wanted = f.name == u"TESSUTI" ? rng.between(4, 12) : rng.between(3, 9);
        article.colours = rng.distinct(colourCount, wanted);
        // Each colour is offered in a season with chance 75; a season left empty gets one of the
        // article's colours, so every season has at least one variant.
        for (const QString &season : article.seasons) {
            QList<qsizetype> offered;
            for (qsizetype colour : article.colours) {
                if (rng.chance(75))
                    offered << colour;
            }
            if (offered.isEmpty())
                offered << rng.pick(article.colours);
            article.variants.insert(season, offered);
        }
        // Bounds are doubled and the draw halved, giving half-euro steps: TESSUTI draws between 25
        // and 76, so 12.5 to 38; some prices then lose 0.1, so 49.5 becomes 49.4.
        double base = rng.between(int(f.minPrice * 2), int(f.maxPrice * 2)) / 2.0;
        if (rng.chance(30))
            base -= 0.1;
        article.basePrice = base;
        // The stock-list coverage, 40, is the chance an article appears in list 03.
        article.inStockList = rng.chance(priceLists().at(2).coverage);
    }
    return articles;
}

// Writes the size sets, articles, size restrictions, colours, season variants and prices of every
// enterprise in one transaction, and fills the demo catalogue from the demo enterprise's articles.
Written writeCatalogue(Context &context)
{
    auto transaction = Transaction::begin(context.db);
    if (!transaction)
        return std::unexpected(transaction.error());

    auto taglie = inserter(
        context, "Taglie",
        QStringList{"DITTA", "TIPOTAG"} +
            positionColumns("Taglie", MasterSchema::firstSizeColumn, MasterSchema::sizeCount) +
            QStringList{"DESCRIZIONE"});
    auto articoli =
        inserter(context, "Articoli",
                 {"Ditta", "Stagione", "Articolo", "Descrizione", "Famiglia", "TipoTaglia"});
    auto articoliTaglie =
        inserter(context, "ArticoliTaglie",
                 QStringList{"DITTA", "ARTICOLO"} + positionColumns("ArticoliTaglie",
                                                                    MasterSchema::firstSizeColumn,
                                                                    MasterSchema::sizeCount));
    auto colori = inserter(context, "Colori", {"Ditta", "Articolo", "Colore", "Desc"});
    auto varianti =
        inserter(context, "VariantiTessuti", {"IdDitta", "IdArticolo", "IdVariante", "IdStagione"});
    auto listini =
        inserter(context, "Listini",
                 {"Ditta", "Listino", "Descrizione", "Stagione", "Articolo", "PrezzoEuro"});
    for (auto *prepared : {&taglie, &articoli, &articoliTaglie, &colori, &varianti, &listini}) {
        if (!*prepared)
            return std::unexpected(prepared->error());
    }

    const QList<CodedName> &colours = ItalianNames::colours();
    DemoCatalogue &catalogue = context.result.catalogue;
    quint32 stream = catalogueStream;
    for (const Enterprise &enterprise : enterprises()) {
        // Each enterprise draws its articles from a stream of its own, counted from
        // catalogueStream in enterprise order.
        DemoRandom rng(context.seed, stream++);
        const QList<Article> articles = makeArticles(rng, enterprise);
        const bool demoEnterprise = enterprise.code == MasterDataWriter::demoEnterprise;

        // Collects the size sets of the enterprise's families once each, in first-seen order; for
        // ORS this gives DON, CAM, LET, LEX, PAN and GIA.
        QStringList setCodes;
        for (const QString &familyName : enterprise.families) {
            for (const QString &code : family(familyName).sizeSets) {
                if (!setCodes.contains(code))
                    setCodes << code;
            }
        }
        for (const QString &code : setCodes) {
            const SizeSet &set = sizeSet(code);
            QVariantList row = {spelled(enterprise.code, "Taglie"), set.code};
            // Labels fill the positions in order and the rest of the sizeCount columns are null.
            for (int p = 0; p < MasterSchema::sizeCount; ++p)
                row << (p < set.labels.size() ? QVariant(set.labels.at(p)) : QVariant());
            row << set.description;
            if (auto done = taglie->insert(row); !done)
                return done;
        }

        for (const Article &article : articles) {
            // One article row per season the article is sold in, so the same code appears once per
            // season.
            for (const QString &season : article.seasons) {
                if (auto done =
                        articoli->insert({enterprise.code, season, article.code,
                                          article.description, article.family, article.sizeSet});
                    !done)
                    return done;
            }
            // Only restricted articles get a size row, with 1 for each made position and 0 for the
            // rest.
            if (article.restriction) {
                QVariantList row = {spelled(enterprise.code, "ArticoliTaglie"), article.code};
                for (bool flag : *article.restriction)
                    row << (flag ? 1 : 0);
                if (auto done = articoliTaglie->insert(row); !done)
                    return done;
            }
            // Colori lists every colour of the article once, while VariantiTessuti below lists
            // only the colours offered in each season.
            for (qsizetype colour : article.colours) {
                if (auto done =
                        colori->insert({spelled(enterprise.code, "Colori"), article.code,
                                        colours.at(colour).code, colours.at(colour).description});
                    !done)
                    return done;
            }
            for (const QString &season : article.seasons) {
                for (qsizetype colour : article.variants.value(season)) {
                    if (auto done = varianti->insert(
                            {enterprise.code, article.code, colours.at(colour).code, season});
                        !done)
                        return done;
                }
            }
        }

        // List 03 prices only stock-list articles; each priced article gets one row per season at
        // base times season factor times list factor, so base 49.4 in PE26 on list 02 gives 49.4
        // times 0.96 times 1.1, that is 52.1664, rounded to 52.2.
        for (const PriceList &list : priceLists()) {
            for (const Article &article : articles) {
                if (list.coverage < 100 && !article.inStockList)
                    continue;
                for (const QString &season : article.seasons) {
                    const double value =
                        roundedPrice(article.basePrice * seasonFactor(season) * list.factor);
                    if (auto done =
                            listini->insert({spelled(enterprise.code, "Listini"), list.code,
                                             list.description, season, article.code, value});
                        !done)
                        return done;
                }
            }
        }

        // Only the demo enterprise feeds the demo catalogue.
        if (!demoEnterprise)
            continue;
        for (const Article &article : articles) {
            // Only articles sold in the demo season enter the catalogue; write() sets
            // catalogue.season before this step runs.
            if (!article.seasons.contains(catalogue.season))
                continue;
            DemoArticle demo;
            demo.code = article.code;
            demo.description = article.description;
            const qsizetype labels = sizeSet(article.sizeSet).labels.size();
            // Only positions up to the set's label count are set here; within the set a size is
            // offered unless the restriction marks it off.
            for (qsizetype p = 0; p < labels; ++p)
                demo.sizes.at(std::size_t(p)) =
                    !article.restriction || article.restriction->at(std::size_t(p));
            for (qsizetype colour : article.variants.value(catalogue.season))
                demo.colours << DemoColour{colours.at(colour).code, colours.at(colour).description};
            // Prices use the same formula and rounding as the Listini rows for the demo season, so
            // the catalogue and the table agree.
            for (const PriceList &list : priceLists()) {
                if (list.coverage == 100 || article.inStockList) {
                    demo.prices.insert(list.code,
                                       roundedPrice(article.basePrice *
                                                    seasonFactor(catalogue.season) * list.factor));
                }
            }
            catalogue.articles << demo;
        }
    }

    record(context, "Taglie", *taglie);
    record(context, "Articoli", *articoli);
    record(context, "ArticoliTaglie", *articoliTaglie);
    record(context, "Colori", *colori);
    record(context, "VariantiTessuti", *varianti);
    record(context, "Listini", *listini);
    return transaction->commit();
}

struct ShopName {
    QString text;
    std::optional<Person> owner; // set for a sole trader, whose tax code is personal
};

// Fills the pattern with a person's surname and name; the bare "%1 %2" pattern is a sole trader,
// who keeps the person as owner and gets no legal form, while any other pattern gets a picked
// legal form unless that pick is empty.
ShopName shopName(DemoRandom &rng)
{
    const Person p = person(rng);
    const QString pattern = rng.pick(ItalianNames::shopNamePatterns());
    ShopName shop;
    shop.text = QString(pattern)
                    .replace(QStringLiteral("%1"), p.surname)
                    .replace(QStringLiteral("%2"), p.name);
    if (pattern == u"%1 %2") {
        shop.owner = p;
    } else {
        const QString form = rng.pick(ItalianNames::legalForms());
        if (!form.isEmpty())
            shop.text += u' ' + form;
    }
    return shop;
}

// Writes each agent's customers and their ship-to addresses in one transaction, and records the
// demo agent's customers in the demo catalogue.
Written writeCustomers(Context &context)
{
    auto transaction = Transaction::begin(context.db);
    if (!transaction)
        return std::unexpected(transaction.error());

    auto clienti = inserter(context, "clienti",
                            {"ditta",
                             "agente",
                             "conto",
                             "ragionesociale",
                             "indirizzo",
                             "località",
                             "cap",
                             "zona",
                             "provincia",
                             "nazione",
                             "CodPagamento",
                             "DescPagamento",
                             "piva",
                             "DescPorto",
                             "DescSpedizioniere",
                             "banca",
                             "telefono",
                             "fax",
                             "abi",
                             "cab",
                             "CodiceFiscale"});
    auto inviomerce = inserter(context, "Inviomerce",
                               {"ditta", "conto", "secondario", "ragionesociale", "indirizzo",
                                "località", "provincia", "nazione"});
    for (auto *prepared : {&clienti, &inviomerce}) {
        if (!*prepared)
            return std::unexpected(prepared->error());
    }

    // Indexes into the customer row below, following the clienti column order: zona is the region
    // at 7, banca to cab sit at 15 to 19 and the tax code at 20; they must move with any column
    // change.
    enum Field { zona = 7, banca = 15, telefono = 16, fax = 17, abi = 18, cab = 19, cf = 20 };
    QHash<QString, qint64> lastCode; // per enterprise: account codes never repeat inside one
    quint32 stream = customerStream;
    for (const Agent &agent : context.agents) {
        // Each agent gets its own customer stream, in the order makeAgents returned the agents.
        DemoRandom rng(context.seed, stream++);
        const bool demo = agent.enterprise == MasterDataWriter::demoEnterprise &&
                          agent.code == MasterDataWriter::demoAgent;
        // The demo agent gets the requested count; other agents get between 40 and 120 customers.
        const int count = demo ? context.demoCustomers : rng.between(40, 120);
        const QList<Town> towns = townsIn(agent.regions);
        for (int i = 0; i < count; ++i) {
            // The counter is shared by all agents of one enterprise, so their account codes keep
            // rising across agents; it steps by one to four and is padded to customerCodeDigits.
            qint64 &last = lastCode[agent.enterprise];
            last += rng.between(1, 4);
            QString code = padded(last, DemoDataOptions::customerCodeDigits);
            ShopName shop = shopName(rng);
            // The third customer, or the last when there are fewer than three, gets the fixed code
            // L'AT01; the counter has already moved on, so that number is skipped, and the shop
            // has no owner, so its tax code is its VAT number.
            if (demo && i == std::min(2, count - 1)) {
                // One hand-made account code with an apostrophe.
                code = QStringLiteral("L'AT01");
                shop = {QStringLiteral("L'ATELIER DI ") + rng.pick(ItalianNames::femaleNames()) +
                            QStringLiteral(" S.N.C."),
                        std::nullopt};
            }
            const Town &town = rng.pick(towns);
            const CodedName &payment = rng.pick(ItalianNames::paymentTerms());
            const CodedName &bank = rng.pick(ItalianNames::banks());
            // Built from ten digits: seven random ones and a three-digit number from 001 up to
            // 100.
            const QString vat =
                FiscalCodes::partitaIva(rng.digits(7) + padded(rng.between(1, 100), 3));
            // A sole trader gets a personal tax code from the owner, a birth date and the town's
            // code; the day stops at 28 so the date is valid in every month. Companies reuse the
            // VAT number.
            const QString taxCode =
                shop.owner
                    ? FiscalCodes::codiceFiscale(
                          shop.owner->surname, shop.owner->name,
                          QDate(rng.between(1950, 1995), rng.between(1, 12), rng.between(1, 28)),
                          shop.owner->female, town.townCode)
                    : vat;
            QVariantList row = {agent.enterprise,
                                agent.code,
                                code,
                                shop.text,
                                address(rng),
                                town.name,
                                town.cap,
                                town.region,
                                town.province,
                                QStringLiteral("ITALIA"),
                                payment.code,
                                payment.description,
                                vat,
                                rng.pick(ItalianNames::ports()),
                                rng.pick(ItalianNames::shippers()),
                                QString(bank.description + QStringLiteral(" - AG. ") + town.name),
                                phone(rng, town),
                                phone(rng, town),
                                bank.code,
                                rng.digits(5),
                                taxCode};
            // Now and then one group of fields is blanked: the fax, the zone, the bank with its
            // abi and cab, the tax code, telephone and fax, or fax and tax code.
            if (rng.chance(4)) {
                // Head office leaves some fields empty now and then.
                static const QList<QList<int>> gaps = {{fax}, {zona},          {banca, abi, cab},
                                                       {cf},  {telefono, fax}, {fax, cf}};
                for (int field : rng.pick(gaps))
                    row[field] = QVariant();
            }
            if (auto done = clienti->insert(row); !done)
                return done;

            const int roll = rng.between(1, 100);
            // Every customer has at least one ship-to address: an order needs one.
            const int recipients = roll <= 60 ? 1 : roll <= 88 ? 2 : rng.between(3, 4);
            for (int r = 1; r <= recipients; ++r) {
                // The first address is the customer's own town and name; later ones stay in that
                // town with chance 60, otherwise move to another town of the agent's regions, and
                // are named after a branch and the town.
                const Town &where = r == 1 || rng.chance(60) ? town : rng.pick(towns);
                const QString name = r == 1 ? shop.text
                                            : shop.text + u" - " +
                                                  rng.pick(ItalianNames::branchNames()) + u' ' +
                                                  where.name;
                // Ship-to addresses are numbered from 001 under the customer's account code.
                if (auto done = inviomerce->insert({spelled(agent.enterprise, "Inviomerce"), code,
                                                    padded(r, 3), name, address(rng), where.name,
                                                    where.province, QStringLiteral("ITALIA")});
                    !done)
                    return done;
            }
            // The demo catalogue keeps each demo customer's code, name, payment code and number of
            // ship-to addresses.
            if (demo)
                context.result.catalogue.customers
                    << DemoCustomer{code, shop.text, payment.code, recipients};
        }
    }

    record(context, "clienti", *clienti);
    record(context, "Inviomerce", *inviomerce);
    return transaction->commit();
}

} // namespace

// Keeps the seed for every generator and the demo agent's customer count; nothing is written until
// write().
MasterDataWriter::MasterDataWriter(quint32 seed, int demoCustomers)
    : m_seed(seed)
    , m_demoCustomers(demoCustomers)
{}

std::expected<MasterDataResult, DbError> MasterDataWriter::write(const QSqlDatabase &db) const
{
    // Agents are made once here and shared by the organisation and customer steps.
    Context context{db, m_seed, m_demoCustomers, {}, makeAgents(m_seed)};
    DemoCatalogue &catalogue = context.result.catalogue;
    catalogue.enterprise = demoEnterprise;
    catalogue.agent = demoAgent;
    catalogue.season = demoSeason;
    // The demo agent's non-empty price-list entries become the catalogue's lists in their stored
    // order; the null padding reads as empty text and is skipped.
    for (const Agent &agent : context.agents) {
        if (agent.enterprise != demoEnterprise || agent.code != demoAgent)
            continue;
        for (const QVariant &entry : agent.priceListEntries) {
            if (!entry.toString().isEmpty())
                catalogue.priceLists << entry.toString();
        }
    }
    for (const Delivery &delivery : deliveries())
        catalogue.deliveries << DemoDelivery{delivery.description, delivery.date};

    // Steps run in order and each commits on its own; a failing step stops the rest, while earlier
    // steps stay committed. The catalogue step relies on catalogue.season being set above.
    for (auto step : {writeOrganisation, writeCatalogue, writeCustomers}) {
        if (auto done = step(context); !done)
            return std::unexpected(done.error());
    }
    // The result carries the row counts of every table and the demo catalogue.
    return std::move(context.result);
}
