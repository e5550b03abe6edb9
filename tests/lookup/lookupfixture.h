/*
 * Builds the small master-data file shared by the lookup tests from one fixed list of INSERT
 * statements passed to writeMasterData. The inline constants name the current enterprise, agent
 * and season that the tests pass to the lookups. utentiRow pads an utenti row to the schema's
 * width, so its list columns land where MasterSchema expects them. create returns
 * writeMasterData's result, which a test checks before opening the file.
 */
#pragma once

#include "masterfixture.h"
#include "masterschema.h"

#include <QStringList>
#include <expected>

// A small master-data file for the lookup tests. The current codes are enterprise TL,
// agent A01, season S24; every list has rows of other enterprises, agents or seasons that
// must stay out, and names with an apostrophe, a '%' and a '_'. Article ART2 has four
// colours for the colour repeat, one description with trailing blanks.
namespace LookupFixture {

// These three codes match the rows the fixture treats as current, and every other code in the data
// exists to be filtered out.
inline const QString enterprise = QStringLiteral("TL");
inline const QString agent = QStringLiteral("A01");
inline const QString season = QStringLiteral("S24");

// An utenti row: enterprise, agent, the 17 columns before the lists left empty, then lists.
inline QString utentiRow(const QString &enterprise, const QString &agent, const QStringList &lists)
{
    // Codes are wrapped in single quotes as given, so any value passed here must not contain an
    // apostrophe.
    QStringList values{u'\'' + enterprise + u'\'', u'\'' + agent + u'\''};
    // Pads with NULL until the list columns start at MasterSchema::firstPriceListColumn.
    while (values.size() < MasterSchema::firstPriceListColumn)
        values << QStringLiteral("NULL");
    // Writes exactly priceListCount list columns, with missing entries as ''. For example, {L01,
    // empty, L03} gives 'L01', '', 'L03' followed by '' for every remaining list, because an empty
    // QString also quotes to ''.
    for (int i = 0; i < MasterSchema::priceListCount; ++i)
        values << (i < lists.size() ? u'\'' + lists.at(i) + u'\'' : QStringLiteral("''"));
    return u"INSERT INTO utenti VALUES (" + values.join(u", ") + u')';
}

// Returns writeMasterData's result unchanged, so a failing insert reaches the caller as a DbError.
inline std::expected<void, DbError> create(const QString &path)
{
    // Apostrophes are doubled inside the SQL literals, as in 'D''Amico' and the account 'O''NE'.
    // 'Sconto 50% Outlet' and 'Bianchi_Tessuti' beside 'Bianchini Sport' let a test catch '%' or
    // '_' treated as a wildcard. Agent A01's utenti row lists L01 and L03 with an empty second
    // list, so L02 is absent from it, while the A03 row has no lists. L04 belongs to season S23.
    // The consegna rows are inserted out of code order.
    return writeMasterData(
        path,
        {
            QStringLiteral("INSERT INTO ditte VALUES ('TL', 'Tessile Lorvane'), "
                           "('MV', 'Maglificio Valle')"),
            QStringLiteral("INSERT INTO Agenti VALUES ('TL', 'A01', 'Rossi Mario'), "
                           "('TL', 'A02', 'Bianchi Luca'), ('MV', 'A09', 'Verdi Anna')"),
            QStringLiteral("INSERT INTO Stagione VALUES ('TL', 'S24', 'Estate 2024'), "
                           "('TL', 'W24', 'Inverno 2024'), ('TL', 'S23', 'Estate 2023'), "
                           "('MV', 'S24', 'Estate altra ditta')"),
            QStringLiteral("INSERT INTO AgentiStagioni VALUES ('TL', 'A01', 'S24'), "
                           "('TL', 'A01', 'W24'), ('TL', 'A02', 'S23'), ('MV', 'A01', 'S24')"),
            QStringLiteral(
                "INSERT INTO clienti (ditta, agente, conto, ragionesociale, indirizzo, "
                "\"località\", provincia, nazione) VALUES "
                "('TL', 'A01', 'C100', 'Rossi Abbigliamento', 'Via Roma 1', 'Milano', 'MI', 'IT'), "
                "('TL', 'A01', 'C101', 'D''Amico Moda', 'Corso Italia 5', 'Napoli', 'NA', 'IT'), "
                "('TL', 'A01', 'C102', 'Sconto 50% Outlet', 'Via Po 3', 'Torino', 'TO', 'IT'), "
                "('TL', 'A01', 'C103', 'Bianchi_Tessuti', 'Via Dante 7', 'Bergamo', 'BG', 'IT'), "
                "('TL', 'A01', 'C104', 'Bianchini Sport', 'Piazza Duomo 2', 'Firenze', 'FI', "
                "'IT'), "
                "('TL', 'A01', 'D200', 'Müller Textil', 'Hauptstraße 3', 'München', 'BY', 'DE'), "
                "('TL', 'A02', 'C105', 'Rossi altro agente', 'Via Verdi 1', 'Como', 'CO', 'IT'), "
                "('MV', 'A01', 'C106', 'Rossi altra ditta', 'Via Verdi 2', 'Lecco', 'LC', 'IT')"),
            QStringLiteral("INSERT INTO Inviomerce (ditta, conto, secondario, ragionesociale, "
                           "indirizzo, \"località\", provincia, nazione) VALUES "
                           "('TL', 'C101', '001', 'D''Amico Magazzino', 'Via Porto 1', 'Napoli', "
                           "'NA', 'IT'), "
                           "('TL', 'C101', '002', 'D''Amico Negozio', 'Via Toledo 9', 'Napoli', "
                           "'NA', 'IT'), "
                           "('TL', 'C100', '001', 'Rossi Deposito', 'Via Roma 3', 'Milano', 'MI', "
                           "'IT'), "
                           "('TL', 'O''NE', '001', 'O''Neil Store', 'Main St 1', 'Dublin', 'D', "
                           "'IE'), "
                           "('MV', 'C101', '009', 'Altra ditta', 'Via X', 'Roma', 'RM', 'IT')"),
            utentiRow(QStringLiteral("TL"), QStringLiteral("A01"),
                      {QStringLiteral("L01"), QString(), QStringLiteral("L03")}),
            utentiRow(QStringLiteral("TL"), QStringLiteral("A03"), {}),
            QStringLiteral(
                "INSERT INTO Listini VALUES ('TL', 'L01', 'Listino Italia', 'S24', 'ART1', 10), "
                "('TL', 'L01', 'Listino Italia', 'S24', 'ART2', 12), "
                "('TL', 'L02', 'Listino Export', 'S24', 'ART1', 11), "
                "('TL', 'L03', 'Listino Outlet', 'S24', 'ART1', 8), "
                "('TL', 'L04', 'Listino vecchio', 'S23', 'ART1', 9), "
                "('MV', 'L05', 'Listino altra ditta', 'S24', 'ART1', 7)"),
            QStringLiteral("INSERT INTO Articoli VALUES "
                           "('TL', 'S24', 'ART1', 'Giacca lana', 'Capispalla', 'T1'), "
                           "('TL', 'S24', 'ART2', 'Pantalone cotone', 'Pantaloni', 'T1'), "
                           "('TL', 'S23', 'ART3', 'Gonna vecchia', 'Gonne', 'T1'), "
                           "('MV', 'S24', 'ART9', 'Altra ditta', 'Varie', 'T1')"),
            QStringLiteral("INSERT INTO VariantiTessuti VALUES ('TL', 'ART1', '001', 'S24'), "
                           "('TL', 'ART1', '002', 'S24'), ('TL', 'ART1', '003', 'S23'), "
                           "('MV', 'ART1', '004', 'S24'), ('TL', 'ART2', '010', 'S24'), "
                           "('TL', 'ART2', '011', 'S24'), ('TL', 'ART2', '012', 'S24'), "
                           "('TL', 'ART2', '013', 'S24')"),
            QStringLiteral("INSERT INTO Colori VALUES ('TL', 'ART1', '001', 'Blu'), "
                           "('TL', 'ART1', '002', 'Rosso'), ('TL', 'ART1', '003', 'Verde'), "
                           "('MV', 'ART1', '004', 'Nero altra ditta'), "
                           "('TL', 'ART2', '010', 'Bianco'), ('TL', 'ART2', '011', 'Grigio'), "
                           "('TL', 'ART2', '012', 'Nero  '), ('TL', 'ART2', '013', 'Panna')"),
            QStringLiteral("INSERT INTO consegna VALUES ('C2', 'Gennaio', '00081000'), "
                           "('C1', 'Pronta consegna', '00080000')"),
        });
}

} // namespace LookupFixture
