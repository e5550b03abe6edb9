#pragma once

#include "transmissionhistory.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPlainTextEdit;

// The transmission history: every run, newest first, and below it the orders and the log of
// the run chosen. Read once when it opens; it changes nothing.
class TransmissionsDialog final : public QDialog {
    Q_OBJECT
public:
    TransmissionsDialog(const QString &ordiniPath, bool english, QWidget *parent = nullptr);

    int runCount() const { return int(m_records.size()); }
    // The orders and the log shown for the run chosen.
    QString details() const;

private:
    void showRun(int row);

    bool m_english;
    QList<TransmissionRecord> m_records;
    QListWidget *m_runs = nullptr;
    QPlainTextEdit *m_log = nullptr;
};
