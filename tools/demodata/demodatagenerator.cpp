/*
 * Validates the options, prepares the folder and opens the orders database, then counts its
 * settings rows and stored orders. Without force it refuses when those counts or an existing
 * master-data file would be replaced. Master data is then written into a side file, and the
 * settings row and any orders go into the orders database in one transaction. Only after that
 * commit is the side file renamed over the master-data file, and each failure after the side file
 * exists removes it.
 */
#include "demodatagenerator.h"

#include "datafolder.h"
#include "dbconnection.h"
#include "masterdatawriter.h"
#include "masterschema.h"
#include "orderwriter.h"
#include "sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

namespace {

// The order archive of a plain demo: a few dozen orders of a few dozen lines at most.
constexpr OrderPlan defaultOrders{720, 4, 36};
// These are the per-order line limits for an archive sized by --order-lines; defaultOrders carries
// its own limits.
constexpr int minLinesPerOrder = 5;
constexpr int maxLinesPerOrder = 55;

// Every refusal names what was found and points at --force, which skips all three refusal checks
// in run.
DbError refusal(const QString &what)
{
    return DbError{what + QStringLiteral("; use --force to replace it")};
}

// The table name is pasted into the SQL rather than bound, because a bound parameter cannot stand
// for a table name; callers pass only fixed names.
std::expected<qint64, DbError> count(const QSqlDatabase &db, const QString &table)
{
    auto rows = Sql::scalar(db, u"SELECT count(*) FROM " + table);
    if (!rows)
        return std::unexpected(rows.error());
    return rows->toLongLong();
}

// Creates the database at path, turns off the journal and synchronous writes, creates every master
// table and lets MasterDataWriter fill them. Its result supplies the catalogue and the rows per
// table that run reports.
std::expected<MasterDataResult, DbError> writeMasterData(const QString &path, quint32 seed,
                                                         int customers)
{
    auto connection = DbConnection::create(path);
    if (!connection)
        return std::unexpected(connection.error());
    const QSqlDatabase db = connection->database();
    // The file is built under a temporary name and renamed at the end; a crash leaves only
    // that file behind, so there is nothing for a journal to protect.
    for (const QString &pragma : {QStringLiteral("PRAGMA journal_mode = OFF"),
                                  QStringLiteral("PRAGMA synchronous = OFF")}) {
        if (auto done = Sql::exec(db, pragma); !done)
            return std::unexpected(done.error());
    }
    if (auto created = createTables(db, MasterSchema::all()); !created)
        return std::unexpected(created.error());
    return MasterDataWriter(seed, customers).write(db);
}

std::expected<void, DbError> writeSettings(const QSqlDatabase &db, const DemoCatalogue &catalogue)
{
    // Deleting first leaves exactly one settings row after the insert. run reaches this only past
    // the force check, so existing rows are deleted only when forced or when there were none.
    if (auto cleared = Sql::exec(db, QStringLiteral("DELETE FROM settaggi")); !cleared)
        return std::unexpected(cleared.error());
    auto inserted =
        Sql::exec(db,
                  QStringLiteral("INSERT INTO settaggi (Ditta, Agente, Stagione, num_primo_ordine, "
                                 "chkCompattaAnagrafica, chkAttendiCreazioneAnagrafica, "
                                 "chkNonCancellaSuServer, tipoaggiornamento, Lingua) "
                                 "VALUES (:ditta, :agente, :stagione, '1', 0, 0, 0, 'E', 'IT')"),
                  {{QStringLiteral("ditta"), catalogue.enterprise},
                   {QStringLiteral("agente"), catalogue.agent},
                   {QStringLiteral("stagione"), catalogue.season}});
    if (!inserted)
        return std::unexpected(inserted.error());
    return {};
}

} // namespace

// A linear search of masterRows; a table that was not written gives 0, not an error.
qint64 DemoDataSummary::rows(const QString &table) const
{
    for (const auto &[name, count] : masterRows) {
        if (name == table)
            return count;
    }
    return 0;
}

DemoDataGenerator::DemoDataGenerator(DemoDataOptions options)
    : m_options(std::move(options))
{}

std::expected<DemoDataSummary, DbError> DemoDataGenerator::run() const
{
    QElapsedTimer timer;
    timer.start();
    // Both checks run before the folder is touched, so bad options change nothing on disk.
    if (m_options.dataDir.isEmpty())
        return std::unexpected(DbError{QStringLiteral("no data folder given")});
    if (m_options.customers < 1)
        return std::unexpected(
            DbError{QStringLiteral("the demo agent needs at least one customer")});

    const DataFolder folder(m_options.dataDir);
    if (auto prepared = folder.prepare(); !prepared)
        return std::unexpected(prepared.error());
    auto ordini = DbConnection::open(folder.ordiniPath());
    if (!ordini)
        return std::unexpected(ordini.error());
    const QSqlDatabase orderDb = ordini->database();

    // Both counts come from the orders database before force is looked at, because they decide the
    // refusals and also whether orders are written.
    auto settingsRows = count(orderDb, QStringLiteral("settaggi"));
    if (!settingsRows)
        return std::unexpected(settingsRows.error());
    auto storedOrders = count(orderDb, QStringLiteral("ORDNETT"));
    if (!storedOrders)
        return std::unexpected(storedOrders.error());

    // Everything is checked before anything is written.
    const bool ordersAsked = m_options.orderLines > 0;
    if (!m_options.force) {
        if (QFileInfo::exists(folder.anagraficaPath()))
            return std::unexpected(refusal(folder.anagraficaPath() + u" already exists"));
        if (*settingsRows > 0)
            return std::unexpected(refusal(folder.ordiniPath() + u" already holds a settings row"));
        if (ordersAsked && *storedOrders > 0)
            return std::unexpected(refusal(folder.ordiniPath() + u" already holds orders"));
    }
    // Orders are written when asked for, or when the archive holds none. With orderLines 0 and 12
    // stored orders, those 12 are kept; with orderLines 0 and none stored, the default plan fills
    // the archive.
    const bool writeOrders = ordersAsked || *storedOrders == 0;

    const QString work = folder.anagraficaPath() + QStringLiteral(".new");
    // A side file left by an earlier run that did not finish is removed first, so the new one
    // starts empty.
    QFile::remove(work);
    auto master = writeMasterData(work, m_options.seed, m_options.customers);
    if (!master) {
        QFile::remove(work);
        return std::unexpected(master.error());
    }

    DemoDataSummary summary;
    summary.dataDir = folder.path();
    summary.enterprise = master->catalogue.enterprise;
    summary.agent = master->catalogue.agent;
    summary.season = master->catalogue.season;
    summary.masterRows = master->rows;

    // The settings row and the orders land together or not at all.
    auto stored = [&]() -> std::expected<OrderCounts, DbError> {
        // In SQLite a negative cache_size is a size in KiB, here 64 MiB; it is set before the
        // transaction opens.
        if (auto cache = Sql::exec(orderDb, QStringLiteral("PRAGMA cache_size = -65536")); !cache)
            return std::unexpected(cache.error());
        auto transaction = Transaction::begin(orderDb);
        if (!transaction)
            return std::unexpected(transaction.error());
        if (auto done = writeSettings(orderDb, master->catalogue); !done)
            return std::unexpected(done.error());
        OrderCounts counts;
        if (writeOrders) {
            // An explicit plan fills the same three fields as defaultOrders, taking the total from
            // the option and the per-order limits from above.
            const OrderPlan plan =
                ordersAsked ? OrderPlan{m_options.orderLines, minLinesPerOrder, maxLinesPerOrder}
                            : defaultOrders;
            auto written = OrderWriter(master->catalogue, m_options.seed).write(orderDb, plan);
            if (!written)
                return std::unexpected(written.error());
            counts = *written;
        }
        if (auto committed = transaction->commit(); !committed)
            return std::unexpected(committed.error());
        return counts;
    }();
    if (!stored) {
        QFile::remove(work);
        return std::unexpected(stored.error());
    }
    summary.orders = stored->orders;
    summary.orderLines = stored->lines;
    summary.noteRows = stored->noteRows;
    // Kept orders are not counted line by line, so only their order count, read before any
    // writing, is reported.
    if (!writeOrders) {
        summary.ordersKept = true;
        summary.orders = *storedOrders;
    }

    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(work).constData(),
                    QFile::encodeName(folder.anagraficaPath()).constData()) != 0) {
        QFile::remove(work);
        return std::unexpected(
            DbError{QStringLiteral("cannot rename %1 to %2").arg(work, folder.anagraficaPath())});
    }
    summary.milliseconds = timer.elapsed();
    return summary;
}
