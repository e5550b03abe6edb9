#pragma once

#include "datafolder.h"
#include "dbconnection.h"
#include "masterfixture.h"
#include "masterschema.h"
#include "orderstore.h"
#include "sql.h"
#include "sqltestutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A data folder with master data and stored orders for printing.
//
// Enterprise D1, agent A01 "Mario Bianchi", season E24 "Estate 2024", price list L1
// "Listino Base", customer C00001 "Rossi Abbigliamento". Articles and their size sets:
//   AB12 "Giacca lana"  T1: 40 42 44 46 48
//   CD34 "Pantalone"    T2: XS S M L XL
//   XL20 "Maglia"       T3: labels "L1" … "L20", one per position
//   NS99, NS98          a size set that does not exist
namespace PrintFixture {

struct Line {
    QString article;
    QString description;
    QList<int> quantities; // size 1, 2, …; 0 leaves the size empty
    double price = 0;
    QString colour = QStringLiteral("000005");
    QString colourDescription = QStringLiteral("Rosso");
};

inline QVariantList sizeSet(const QString &code, const QStringList &labels)
{
    QVariantList row = {QStringLiteral("D1"), code};
    for (int size = 0; size < 20; ++size)
        row << (size < labels.size() ? QVariant(labels.at(size)) : QVariant());
    return row << QVariant(code);
}

inline void createMasterData(const DataFolder &folder)
{
    auto connection = DbConnection::create(folder.anagraficaPath());
    QVERIFY_OK(connection);
    const QSqlDatabase db = connection->database();
    QVERIFY_OK(createTables(db, MasterSchema::all()));
    QStringList twenty;
    for (int size = 1; size <= 20; ++size)
        twenty << QStringLiteral("L%1").arg(size);
    const QList<std::pair<QString, QVariantList>> rows = {
        {QStringLiteral("Agenti"), {"D1", "A01", "Mario Bianchi"}},
        {QStringLiteral("Stagione"), {"D1", "E24", "Estate 2024"}},
        {QStringLiteral("clienti"),
         {"D1",
          "A01",
          "C00001",
          "Rossi Abbigliamento",
          "Via Roma 1",
          "Milano",
          "20100",
          "Nord",
          "MI",
          "IT",
          "RB30",
          "Ri.Ba. 30 gg",
          "01234567890",
          "Franco",
          "Corriere Uno",
          "Banca Una",
          "02 123",
          "02 124",
          "03069",
          "01600",
          "RSSMRA70A01F205X"}},
        {QStringLiteral("Listini"), {"D1", "L1", "Listino Base", "E24", "AB12", 12.0}},
        {QStringLiteral("Articoli"), {"D1", "E24", "AB12", "Giacca lana", "Giacche", "T1"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "CD34", "Pantalone", "Pantaloni", "T2"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "XL20", "Maglia", "Maglie", "T3"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "NS99", "Senza taglie", "Varie", "TX"}},
        {QStringLiteral("Articoli"), {"D1", "E24", "NS98", "Senza taglie 2", "Varie", "TX"}},
        {QStringLiteral("Taglie"), sizeSet("T1", {"40", "42", "44", "46", "48"})},
        {QStringLiteral("Taglie"), sizeSet("T2", {"XS", "S", "M", "L", "XL"})},
        {QStringLiteral("Taglie"), sizeSet("T3", twenty)},
    };
    for (const auto &[table, values] : rows)
        QVERIFY_OK(insertRow(db, table, values));
}

// Stores an order through the order store, as saving it from the window does.
inline void storeOrder(const DataFolder &folder, const QString &number, const QList<Line> &lines,
                       const QString &notes = QString())
{
    const OrderStore store(folder.ordiniPath());
    QVERIFY_OK(store.clearWorkingTable());
    {
        auto connection = DbConnection::open(folder.ordiniPath());
        QVERIFY_OK(connection);
        QStringList sizeNames;
        QStringList sizeValues;
        for (int size = 1; size <= 20; ++size) {
            sizeNames << QStringLiteral("NETC_QTATAGLIE%1").arg(size);
            sizeValues << QStringLiteral(":q%1").arg(size);
        }
        for (const Line &line : lines) {
            QVariantMap params = {{QStringLiteral("article"), line.article},
                                  {QStringLiteral("colour"), line.colour},
                                  {QStringLiteral("price"), line.price},
                                  {QStringLiteral("articleName"), line.description},
                                  {QStringLiteral("colourName"), line.colourDescription}};
            int total = 0;
            for (int size = 1; size <= 20; ++size) {
                const int quantity = size <= line.quantities.size() ? line.quantities[size - 1] : 0;
                total += quantity;
                params.insert(QStringLiteral("q%1").arg(size),
                              quantity ? QString::number(quantity) : QString());
            }
            params.insert(QStringLiteral("total"), QString::number(total));
            QVERIFY_OK(Sql::exec(
                connection->database(),
                u"INSERT INTO Temp_ordnetc (NETC_ARTICOLO, NETC_COLORE, " + sizeNames.join(u", ") +
                    u", TOTALEQTA, Prezzo_Uni, DESC_ART, DESC_Col) VALUES (:article, :colour, " +
                    sizeValues.join(u", ") + u", :total, :price, :articleName, :colourName)",
                params));
        }
    }
    OrderHeader header;
    header.enterprise = QStringLiteral("D1");
    header.customer = QStringLiteral("C00001");
    header.season = QStringLiteral("E24");
    header.number = number;
    header.orderDate = QDate(2024, 2, 14);
    header.recipient = QString();
    header.agent = QStringLiteral("A01");
    header.payment = QStringLiteral("RB30");
    header.priceList = QStringLiteral("L1");
    header.customerName = QStringLiteral("Rossi Abbigliamento");
    header.deliveryTerms = QStringLiteral("Entro fine mese");
    header.deliveryDate = QDate(2024, 3, 31);
    QVERIFY_OK(store.save(header, notes, SaveMode::NewOrder));
    QVERIFY_OK(store.clearWorkingTable());
}

// A new data folder (order database and templates) with the master data above.
inline void create(const QTemporaryDir &dir)
{
    const DataFolder folder(dir.path());
    QVERIFY_OK(folder.prepare());
    createMasterData(folder);
}

// The text of a PDF as poppler lays it out; pages end with a form feed.
inline QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages of the text, without the empty piece after the last form feed.
inline QStringList pages(const QString &text)
{
    QStringList result = text.split(u'\f');
    if (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

} // namespace PrintFixture
