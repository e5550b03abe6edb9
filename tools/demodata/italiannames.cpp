/*
 * Holds fixed lists of names, places, business terms and order notes for the demo data. Each
 * accessor builds its list once, in a function-local static on the first call, and returns a const
 * reference to it. The language runs that initialisation once even under concurrent first calls,
 * and the list lives until the program ends. DemoRandom::pick returns items.at(index), so for one
 * seed a list drawn that way yields the entry at the same position; reordering, adding or removing
 * entries changes the data that seed gives. Texts are upper case, and a final accented vowel is
 * written as the vowel and an apostrophe, as in CANTU' and LIBERTA'.
 */
#include "italiannames.h"

namespace ItalianNames {

// FiscalCodes::codiceFiscale takes the sex apart from the name, so the list a name is drawn from
// is what tells a caller which value to pass as female.
const QStringList &maleNames()
{
    // Each name has only letters, so FiscalCodes::lettersOf keeps it whole: GIUSEPPE (G S P P)
    // gives GPP, and MARCO (M R C) gives MRC.
    static const QStringList names = {
        "MARCO",    "GIUSEPPE", "ANTONIO", "GIOVANNI", "LUCA",       "ANDREA",  "FRANCESCO",
        "MATTEO",   "STEFANO",  "ROBERTO", "PAOLO",    "DAVIDE",     "SIMONE",  "FEDERICO",
        "LORENZO",  "MASSIMO",  "FABIO",   "CLAUDIO",  "MAURIZIO",   "SERGIO",  "GIORGIO",
        "ENRICO",   "RICCARDO", "DANIELE", "PIETRO",   "CARLO",      "MICHELE", "ALBERTO",
        "VINCENZO", "EMANUELE", "NICOLA",  "GIANLUCA", "ALESSANDRO", "TOMMASO", "RENATO"};
    return names;
}

// The same rules apply here: ANNA has consonants N N and vowels A A, so its name code is NNA.
const QStringList &femaleNames()
{
    // A name with two consonants borrows its first vowel, so MARIA (M R, then A I A) gives MRA.
    static const QStringList names = {
        "MARIA",    "ANNA",      "GIULIA",    "FRANCESCA",  "CHIARA",   "SARA",      "LAURA",
        "ELENA",    "VALENTINA", "SILVIA",    "ALESSANDRA", "FEDERICA", "ELISA",     "MARTINA",
        "PAOLA",    "MONICA",    "CRISTINA",  "BARBARA",    "ROBERTA",  "DANIELA",   "SIMONA",
        "ILARIA",   "GIORGIA",   "BEATRICE",  "LUCIA",      "PATRIZIA", "ANTONELLA", "MANUELA",
        "CATERINA", "ROSSANA",   "GABRIELLA", "LORENA",     "NADIA",    "TERESA"};
    return names;
}

// Some surnames hold a blank or an apostrophe, which FiscalCodes::lettersOf drops, so DE LUCA is
// read as DELUCA, with consonants D L C and code DLC.
const QStringList &surnames()
{
    // Surnames go straight through threeLetters with no four-consonant rule, so D'ANGELO (D N G L)
    // gives DNG. One with two consonants borrows its first vowel: SALA gives SLA and RIVA gives
    // RVI.
    static const QStringList names = {
        "ROSSI",     "RUSSO",      "FERRARI",    "ESPOSITO",   "BIANCHI",  "ROMANO",
        "COLOMBO",   "RICCI",      "MARINO",     "GRECO",      "BRUNO",    "GALLO",
        "CONTI",     "DE LUCA",    "MANCINI",    "COSTA",      "GIORDANO", "RIZZO",
        "LOMBARDI",  "MORETTI",    "BARBIERI",   "FONTANA",    "SANTORO",  "MARIANI",
        "RINALDI",   "CARUSO",     "FERRARA",    "GALLI",      "MARTINI",  "LEONE",
        "LONGO",     "GENTILE",    "MARTINELLI", "VITALE",     "LOMBARDO", "SERRA",
        "COPPOLA",   "DE SANTIS",  "D'ANGELO",   "MARCHETTI",  "PARISI",   "VILLA",
        "CONTE",     "FERRO",      "FABBRI",     "BIANCO",     "MARINI",   "GRASSO",
        "VALENTINI", "MESSINA",    "SALA",       "DE ANGELIS", "GATTI",    "PELLEGRINI",
        "PALUMBO",   "SANNA",      "FARINA",     "RIZZI",      "MONTI",    "CATTANEO",
        "MORELLI",   "AMATO",      "SILVESTRI",  "MAZZA",      "TESTA",    "GRASSI",
        "CARBONE",   "GIULIANI",   "BENEDETTI",  "BARONE",     "ROSSETTI", "CAPUTO",
        "MONTANARI", "GUERRA",     "PALMIERI",   "BERNARDI",   "FIORE",    "DE ROSA",
        "FERRETTI",  "BELLINI",    "BASILE",     "RIVA",       "DONATI",   "PIRAS",
        "BATTAGLIA", "SARTORI",    "NERI",       "COSTANTINI", "MILANI",   "PAGANO",
        "RUGGIERO",  "SORRENTINO", "D'AMICO",    "ORLANDO",    "NEGRI",    "TOSI"};
    return names;
}

const QStringList &streetKinds()
{
    // VIA is four of the ten entries, so a uniform pick gives VIA 4 times in 10 and each other
    // kind 1 in 10; repeats are how this list weights its choices.
    static const QStringList kinds = {"VIA",    "VIA",   "VIA",   "VIA",    "CORSO",
                                      "PIAZZA", "VIALE", "LARGO", "VICOLO", "STRADA"};
    return kinds;
}

const QStringList &streetNames()
{
    // Each entry is a whole name with its own articles, blanks and Roman numerals, as in DEI MILLE
    // and VITTORIO EMANUELE II; none carries a street kind, which streetKinds holds apart.
    static const QStringList names = {"GARIBALDI",
                                      "MAZZINI",
                                      "ROMA",
                                      "DANTE ALIGHIERI",
                                      "XX SETTEMBRE",
                                      "CAVOUR",
                                      "VITTORIO EMANUELE II",
                                      "DELLA REPUBBLICA",
                                      "DEI MILLE",
                                      "MATTEOTTI",
                                      "GRAMSCI",
                                      "MARCONI",
                                      "DELLE ROSE",
                                      "DEI TIGLI",
                                      "SAN FRANCESCO",
                                      "DELL'INDUSTRIA",
                                      "DELL'ARTIGIANATO",
                                      "DEL COMMERCIO",
                                      "IV NOVEMBRE",
                                      "LIBERTA'",
                                      "DELLA STAZIONE",
                                      "DEI MERCANTI",
                                      "SAN ROCCO",
                                      "DON MINZONI",
                                      "CESARE BATTISTI",
                                      "GIACOMO LEOPARDI",
                                      "ALESSANDRO MANZONI",
                                      "DEI GELSI",
                                      "DELLE FILANDE",
                                      "DEI TESSITORI",
                                      "DEL LAVORO",
                                      "DELLE BETULLE",
                                      "SANTA CATERINA",
                                      "DELLA VITTORIA",
                                      "DEGLI ALPINI",
                                      "DEL PLEBISCITO"};
    return names;
}

// Each entry fills a Town in its member order with six texts; the fifth has the one-letter,
// three-digit shape that FiscalCodes::codiceFiscale takes as its town code.
const QList<Town> &towns()
{
    // All fields are text, so values such as 06121, 00184 and 02 keep their leading zeros. Several
    // towns share a second field, as COMO and CANTU' share CO, and the fourth field can hold
    // blanks, as in FRIULI VENEZIA GIULIA.
    static const QList<Town> list = {
        {"MILANO", "MI", "20121", "LOMBARDIA", "F205", "02"},
        {"BERGAMO", "BG", "24121", "LOMBARDIA", "A794", "035"},
        {"BRESCIA", "BS", "25121", "LOMBARDIA", "B157", "030"},
        {"COMO", "CO", "22100", "LOMBARDIA", "C933", "031"},
        {"CANTU'", "CO", "22063", "LOMBARDIA", "B639", "031"},
        {"VARESE", "VA", "21100", "LOMBARDIA", "L682", "0332"},
        {"GALLARATE", "VA", "21013", "LOMBARDIA", "D869", "0331"},
        {"MONZA", "MB", "20900", "LOMBARDIA", "F704", "039"},
        {"PAVIA", "PV", "27100", "LOMBARDIA", "G388", "0382"},
        {"CREMONA", "CR", "26100", "LOMBARDIA", "D150", "0372"},
        {"MANTOVA", "MN", "46100", "LOMBARDIA", "E897", "0376"},
        {"TORINO", "TO", "10121", "PIEMONTE", "L219", "011"},
        {"BIELLA", "BI", "13900", "PIEMONTE", "A859", "015"},
        {"NOVARA", "NO", "28100", "PIEMONTE", "F952", "0321"},
        {"CUNEO", "CN", "12100", "PIEMONTE", "D205", "0171"},
        {"VERONA", "VR", "37121", "VENETO", "L781", "045"},
        {"VICENZA", "VI", "36100", "VENETO", "L840", "0444"},
        {"SCHIO", "VI", "36015", "VENETO", "I531", "0445"},
        {"PADOVA", "PD", "35121", "VENETO", "G224", "049"},
        {"TREVISO", "TV", "31100", "VENETO", "L407", "0422"},
        {"VENEZIA", "VE", "30121", "VENETO", "L736", "041"},
        {"UDINE", "UD", "33100", "FRIULI VENEZIA GIULIA", "L483", "0432"},
        {"TRIESTE", "TS", "34121", "FRIULI VENEZIA GIULIA", "L424", "040"},
        {"TRENTO", "TN", "38121", "TRENTINO ALTO ADIGE", "L378", "0461"},
        {"BOLZANO", "BZ", "39100", "TRENTINO ALTO ADIGE", "A952", "0471"},
        {"GENOVA", "GE", "16121", "LIGURIA", "D969", "010"},
        {"LA SPEZIA", "SP", "19121", "LIGURIA", "E463", "0187"},
        {"BOLOGNA", "BO", "40121", "EMILIA ROMAGNA", "A944", "051"},
        {"MODENA", "MO", "41121", "EMILIA ROMAGNA", "F257", "059"},
        {"CARPI", "MO", "41012", "EMILIA ROMAGNA", "B819", "059"},
        {"SASSUOLO", "MO", "41049", "EMILIA ROMAGNA", "I462", "0536"},
        {"PARMA", "PR", "43121", "EMILIA ROMAGNA", "G337", "0521"},
        {"REGGIO EMILIA", "RE", "42121", "EMILIA ROMAGNA", "H223", "0522"},
        {"FERRARA", "FE", "44121", "EMILIA ROMAGNA", "D548", "0532"},
        {"RAVENNA", "RA", "48121", "EMILIA ROMAGNA", "H199", "0544"},
        {"RIMINI", "RN", "47921", "EMILIA ROMAGNA", "H294", "0541"},
        {"FORLI'", "FC", "47121", "EMILIA ROMAGNA", "D704", "0543"},
        {"FIRENZE", "FI", "50122", "TOSCANA", "D612", "055"},
        {"EMPOLI", "FI", "50053", "TOSCANA", "D403", "0571"},
        {"PRATO", "PO", "59100", "TOSCANA", "G999", "0574"},
        {"LUCCA", "LU", "55100", "TOSCANA", "E715", "0583"},
        {"PISA", "PI", "56121", "TOSCANA", "G702", "050"},
        {"AREZZO", "AR", "52100", "TOSCANA", "A390", "0575"},
        {"SIENA", "SI", "53100", "TOSCANA", "I726", "0577"},
        {"PERUGIA", "PG", "06121", "UMBRIA", "G478", "075"},
        {"ANCONA", "AN", "60121", "MARCHE", "A271", "071"},
        {"PESARO", "PU", "61121", "MARCHE", "G479", "0721"},
        {"CIVITANOVA MARCHE", "MC", "62012", "MARCHE", "C770", "0733"},
        {"ROMA", "RM", "00184", "LAZIO", "H501", "06"},
        {"LATINA", "LT", "04100", "LAZIO", "E472", "0773"},
        {"PESCARA", "PE", "65121", "ABRUZZO", "G482", "085"},
        {"NAPOLI", "NA", "80133", "CAMPANIA", "F839", "081"},
        {"SALERNO", "SA", "84121", "CAMPANIA", "H703", "089"},
        {"BARI", "BA", "70121", "PUGLIA", "A662", "080"},
        {"LECCE", "LE", "73100", "PUGLIA", "E506", "0832"},
        {"TARANTO", "TA", "74121", "PUGLIA", "L049", "099"},
        {"COSENZA", "CS", "87100", "CALABRIA", "D086", "0984"},
        {"PALERMO", "PA", "90133", "SICILIA", "G273", "091"},
        {"CATANIA", "CT", "95131", "SICILIA", "C351", "095"},
        {"CAGLIARI", "CA", "09124", "SARDEGNA", "B354", "070"},
        {"SASSARI", "SS", "07100", "SARDEGNA", "I452", "079"},
    };
    return list;
}

const QStringList &shopNamePatterns()
{
    // The patterns differ in their QString::arg markers: some take only %1, some only %2, some
    // both, and L'ANGOLO DELLA MODA takes none. A caller therefore cannot assume that every
    // argument it passes appears in the result.
    static const QStringList patterns = {"%1 %2",
                                         "%1 ABBIGLIAMENTO",
                                         "BOUTIQUE %2",
                                         "MODA %1",
                                         "EMPORIO %1",
                                         "CONFEZIONI %1",
                                         "SARTORIA %1",
                                         "TESSUTI %1",
                                         "MAGAZZINI %1",
                                         "LA BOTTEGA DI %2",
                                         "IL GUARDAROBA DI %2",
                                         "L'ATELIER DI %2",
                                         "L'ELEGANZA DI %2",
                                         "SPAZIO %1",
                                         "STILE %1",
                                         "%1 & FIGLI",
                                         "ABBIGLIAMENTO %1 %2",
                                         "MERCERIA %1",
                                         "L'ANGOLO DELLA MODA",
                                         "%2 CALZE E MAGLIERIA",
                                         "TUTTO MODA DI %1 %2"};
    return patterns;
}

const QStringList &legalForms()
{
    // Three of the ten entries are empty and S.R.L. appears twice, so a uniform pick gives an
    // empty form 3 times in 10 and S.R.L. 2 times in 10.
    static const QStringList forms = {"",       "",       "",       "S.R.L.",      "S.R.L.",
                                      "S.N.C.", "S.A.S.", "S.P.A.", "& C. S.A.S.", "S.R.L.S."};
    return forms;
}

const QStringList &branchNames()
{
    // No entry repeats, so a uniform pick weights all seven alike.
    static const QStringList names = {"PUNTO VENDITA", "MAGAZZINO",      "NEGOZIO", "OUTLET",
                                      "DEPOSITO",      "SEDE OPERATIVA", "SHOWROOM"};
    return names;
}

const QList<CodedName> &banks()
{
    // Each entry pairs a code with a name in CodedName's member order; the codes are five-digit
    // texts, so a leading zero such as the one in 03211 stays.
    static const QList<CodedName> list = {
        {"03211", "BANCA POPOLARE DELLA VALDORSA"},
        {"03577", "CASSA DI RISPARMIO DI VALLEMORA"},
        {"05418", "BANCA DEI TRE COLLI"},
        {"06092", "CREDITO COOPERATIVO DI PIANBRENVA"},
        {"08341", "CASSA RURALE DEL MONTE ORSARO"},
        {"03148", "BANCA AGRICOLA DELLA PIANURA ALTA"},
        {"05776", "ISTITUTO BANCARIO DEL LEVANTE NUOVO"},
        {"07102", "BANCA POPOLARE DI CASTELBRUNO"},
    };
    return list;
}

const QList<CodedName> &paymentTerms()
{
    // The codes rise but skip (001, then 010 to 014, 020, 021, 030, 040), so an entry is found by
    // its code text, never by treating the code as a position.
    static const QList<CodedName> list = {
        {"001", "RIMESSA DIRETTA"},
        {"010", "RI.BA. 30 GG F.M."},
        {"011", "RI.BA. 60 GG F.M."},
        {"012", "RI.BA. 90 GG F.M."},
        {"013", "RI.BA. 30/60 GG F.M."},
        {"014", "RI.BA. 30/60/90 GG F.M."},
        {"020", "BONIFICO BANCARIO 30 GG D.F."},
        {"021", "BONIFICO BANCARIO 60 GG D.F.F.M."},
        {"030", "CONTRASSEGNO"},
        {"040", "BONIFICO ANTICIPATO"},
    };
    return list;
}

const QStringList &shippers()
{
    // No entry repeats, so each of the eight is equally likely under a uniform pick; some carry
    // their legal form inside the text.
    static const QStringList names = {"MEZZO VETTORE",
                                      "MEZZO MITTENTE",
                                      "MEZZO DESTINATARIO",
                                      "TRASPORTI BRENVASCO S.R.L.",
                                      "CORRIERE ESPRESSO ORSARO",
                                      "AUTOTRASPORTI VALLEMORA",
                                      "SPEDIZIONI CASTELBRUNO S.N.C.",
                                      "LOGISTICA PIANALTA S.P.A."};
    return names;
}

const QStringList &ports()
{
    // FRANCO is two of the four entries, so a uniform pick gives it half the time and each other
    // entry a quarter of the time.
    static const QStringList names = {"FRANCO", "FRANCO", "ASSEGNATO",
                                      "FRANCO CON ADDEBITO IN FATTURA"};
    return names;
}

const QList<CodedName> &colours()
{
    // Codes are six-digit texts that rise through the list with gaps, as when 000103 is followed
    // by 000110, so a code's position cannot be worked out from its value.
    static const QList<CodedName> list = {
        {"000101", "BIANCO"},
        {"000102", "PANNA"},
        {"000103", "ECRU'"},
        {"000110", "NERO"},
        {"000120", "BLU NOTTE"},
        {"000121", "BLU ROYAL"},
        {"000122", "AZZURRO CIELO"},
        {"000123", "CELESTE"},
        {"000124", "AVIO"},
        {"000125", "CARTA DA ZUCCHERO"},
        {"000126", "INDACO"},
        {"000130", "GRIGIO MELANGE"},
        {"000131", "ANTRACITE"},
        {"000132", "FUMO DI LONDRA"},
        {"000133", "PERLA"},
        {"000140", "BEIGE"},
        {"000141", "CAMMELLO"},
        {"000142", "TORTORA"},
        {"000143", "CORDA"},
        {"000144", "FANGO"},
        {"000145", "TESTA DI MORO"},
        {"000150", "ROSSO BORDEAUX"},
        {"000151", "ROSSO FUOCO"},
        {"000152", "VINACCIA"},
        {"000153", "MATTONE"},
        {"000154", "RUGGINE"},
        {"000160", "VERDE BOSCO"},
        {"000161", "VERDE SALVIA"},
        {"000162", "VERDE OLIVA"},
        {"000163", "VERDE MILITARE"},
        {"000164", "OTTANIO"},
        {"000165", "PETROLIO"},
        {"000170", "GIALLO OCRA"},
        {"000171", "SENAPE"},
        {"000172", "ARANCIO"},
        {"000180", "ROSA ANTICO"},
        {"000181", "CIPRIA"},
        {"000182", "LAVANDA"},
        {"000183", "PRUGNA"},
        {"000184", "MIRTILLO"},
        {"000190", "RIGATO BIANCO/BLU"},
        {"000191", "QUADRETTO VICHY"},
        {"000192", "PRINCIPE DI GALLES"},
        {"000193", "SPINATO GRIGIO"},
    };
    return list;
}

const QStringList &noteLines()
{
    // The two entries written over several literals are single strings, since adjacent string
    // literals are joined; the blanks ending the pieces, as in 'RITARDO ' and '/ ', keep the words
    // apart. One entry is empty and the longest runs past a hundred characters, so anything
    // storing these must take lengths from zero up to that.
    static const QStringList lines = {
        "CONSEGNA AL MATTINO, NEGOZIO CHIUSO IL LUNEDI'",
        "TELEFONARE PRIMA DELLA CONSEGNA",
        "SCONTO 3% CONCORDATO CON IL TITOLARE PER PAGAMENTO ANTICIPATO ALLA CONSEGNA DELLA MERCE",
        "MERCE DA SPEDIRE INSIEME ALL'ORDINE PRECEDENTE",
        "ETICHETTE CON PREZZO AL PUBBLICO",
        "NON ACCETTA CONSEGNE PARZIALI: SPEDIRE SOLO A ORDINE COMPLETO, ANCHE SE IN RITARDO "
        "RISPETTO "
        "ALLA DATA DI CONSEGNA INDICATA SUL PRESENTE ORDINE",
        "CAMPIONARIO VISTO IN SHOWROOM IL 12/09",
        "",
        "ATTENZIONE: CAMBIO DI INDIRIZZO DAL PROSSIMO MESE",
        "CONSEGNARE AL MAGAZZINO DI VIA DELL'INDUSTRIA (CANCELLO B), ORARIO 8.30-12.00 / "
        "14.00-17.30",
        "ASSORTIMENTO TAGLIE COME ORDINE DELLA STAGIONE SCORSA",
        "RICHIESTA ESCLUSIVA DI ZONA PER GLI ARTICOLI DELLA LINEA CERIMONIA",
    };
    return lines;
}

} // namespace ItalianNames
