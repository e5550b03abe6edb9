#pragma once

#include "dberror.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

// One transmission as the history keeps it.
struct TransmissionRecord {
    qint64 id = 0;
    QDateTime started;
    QDateTime ended; // invalid while the run has not ended (or never did)
    QString archive; // transfer name, without extension; empty when nothing was packed
    qint64 size = 0; // bytes of the archive sent
    QString result;
    QString failedStep; // empty unless the result is failed
    QString updateType;
    bool masterDataInstalled = false;
    QStringList orders; // numbers of the orders head office received in it
    QStringList log;    // the operation lines of the run

    static inline const QString completed = QStringLiteral("completed");
    static inline const QString nothingToSend = QStringLiteral("nothing");
    static inline const QString failed = QStringLiteral("failed");
    static inline const QString running = QStringLiteral("running");
    static inline const QString interrupted = QStringLiteral("interrupted"); // ended by a kill
};

// What marking an archive's orders to send again found.
struct ResendResult {
    QStringList marked;    // now marked for sending
    QStringList suspended; // kept back by the agent meanwhile: left as they are
    QStringList missing;   // deleted since
};

// The transmission history in the order database. Each write opens its own connection and
// first adds the history tables to a file made before they existed.
class TransmissionHistory final {
public:
    explicit TransmissionHistory(QString ordiniPath);

    // A new run, recorded as running until finish(); returns its id. Runs still recorded as
    // running were ended by a kill or a crash (the caller holds the one-run lock): they
    // become interrupted.
    std::expected<qint64, DbError> begin(const QDateTime &started, const QString &updateType);
    // The archive head office now holds and the orders in it, written as soon as they are
    // marked as sent.
    std::expected<void, DbError> recordSent(qint64 id, const QString &archive, qint64 size,
                                            const QStringList &orders);
    // The same inside the caller's transaction on the order database.
    static std::expected<void, DbError> recordSent(const QSqlDatabase &db, qint64 id,
                                                   const QString &archive, qint64 size,
                                                   const QStringList &orders);
    // The end of the run: time, result, failed step, master data and the log.
    std::expected<void, DbError> finish(const TransmissionRecord &record);

    // Every run, newest first, with its orders.
    std::expected<QList<TransmissionRecord>, DbError> all() const;
    // The last run that sent this order, if any.
    std::expected<std::optional<TransmissionRecord>, DbError>
    lastSending(const QString &orderNumber) const;
    // The orders of the newest run that sent the archive of this name (".cab" may be given).
    std::expected<std::optional<QStringList>, DbError> ordersOf(const QString &archive) const;
    // Marks those orders to be sent again, all in one statement.
    std::expected<ResendResult, DbError> markForResend(const QStringList &orders);

    static QString archiveName(const QString &given);

private:
    std::expected<QList<TransmissionRecord>, DbError> select(const QString &where,
                                                             const QVariantMap &params) const;

    QString m_ordiniPath;
};
