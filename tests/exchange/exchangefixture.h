#pragma once

#include "exchangelistener.h"
#include "fixedclock.h"
#include "ftptestserver.h"
#include "settingsstore.h"
#include "transmission.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <expected>
#include <functional>

// Stands in for the transfer window: records lines and message texts, and lets a pause
// pass by moving the fixed clock on.
class RecordingListener final : public ExchangeListener {
public:
    explicit RecordingListener(FixedClock &clock)
        : m_clock(clock)
    {}

    QStringList lines;
    QStringList messages;
    QStringList titles; // of the messages shown, not of the questions
    int progressReports = 0;
    bool progressVisible = false;

    // Lines and messages, for the failure text of a test.
    QString log() const { return lines.join(u'\n') + u"\n--- messages:\n" + messages.join(u'\n'); }

    // Runs on every line as it arrives: a test can change the data while the job runs.
    std::function<void(const QString &line)> onLine;

    void clearLines() override { lines.clear(); }
    void appendLine(const QString &line) override
    {
        lines << line;
        if (onLine)
            onLine(line);
    }
    void selectLastLine() override {}
    void showMessage(const InternetMessage &message) override
    {
        messages << message.text;
        titles << message.title;
    }
    // Questions are recorded among the messages and answered from the script (yes when
    // it is empty).
    QList<bool> answers;
    bool ask(const QString &question) override
    {
        messages << question;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void showProgress(bool visible) override { progressVisible = visible; }
    // Runs on every progress report: a test can change the world while a transfer runs.
    std::function<void()> onProgress;
    void RefreshSize(qint64, qint64, double) override
    {
        ++progressReports;
        if (onProgress)
            onProgress();
    }
    void yield() override {}
    // A pause of up to a second really passes (the waits for the server's files need real
    // time between listings); a longer one only moves the clock on.
    void pause(int milliseconds) override
    {
        if (milliseconds <= 1000)
            QThread::msleep(ulong(milliseconds));
        m_clock.set(m_clock.now().addMSecs(milliseconds));
    }

private:
    FixedClock &m_clock;
};

// A stored order as the fixture writes it.
struct StoredOrder {
    QString number;
    QString enterprise = QStringLiteral("01");
    QString season = QStringLiteral("S26");
    bool toSend = true;   // InviaAMirvol
    bool partial = false; // FlagParziale
};

// A data folder holding an order database with settings, the transfer template and a
// lorvane.ini that points at a server.
class ExchangeFolder final {
public:
    static inline const QString agent = QStringLiteral("012");
    static inline const QString enterprise = QStringLiteral("01");

    ExchangeFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const;
    QString ordiniPath() const { return filePath(QStringLiteral("Ordini.mdb")); }
    bool isValid() const { return m_valid; }

    void setUpdateType(const QString &type, const QString &language = QStringLiteral("IT"));
    // The agent and the three master-data options of the settings row.
    void setMasterDataOptions(const QString &agent, bool wait, bool compact, bool keep);
    // Writes lorvane.ini with the server's address and account, plus extra lines.
    void pointAt(const FtpTestServer &server, const QString &extra = {}) const;
    void writeIni(const QString &content) const;

    // One header, two lines (sizes 1 and 7 empty, size 2 "12"; unit price differs from the
    // line price) and a note whose own enterprise is not the current one.
    void addOrder(const StoredOrder &order) const;
    // InviaAMirvol/FlagParziale of an order, as "1/0".
    QString state(const QString &number) const;

    // The request as the settings row describes it.
    TransmissionRequest request() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    Settings m_settings;
};

// The files in the server's /lorvane.
QStringList remoteArchives(const FtpTestServer &server);

// The order numbers in the ORDNETT of an archive (a cabinet holding NAME.mdb), in row order;
// a line saying what failed when it cannot be read.
QStringList ordersInArchive(const QString &cabinet);

// A master-data database with every table (or only the first) and a table named marker.
bool writeMasterData(const QString &path, const QString &marker, bool allTables = true);

// Unpacks a cabinet with the gcab tool into folder; the tool's output on failure.
std::expected<void, QString> unpackWithTool(const QString &cabinet, const QString &folder);

// Every row of a table as "field=value" lists in row order, for comparisons.
QList<QStringList> tableRows(const QSqlDatabase &db, const QString &table);
