/*
 * Shows the transmission history in a dialog that lists each recorded run and, below the list, the
 * orders and log of the selected one, with every text in English or Italian. The constructor reads
 * the whole history once from the orders path. When the read fails or finds nothing, it writes a
 * message into the log pane and returns, leaving the list empty and unconnected. Otherwise each
 * record becomes one list entry, and changing the selection calls showRun, which rewrites the log
 * pane. The details method returns that pane's text.
 */
#include "transmissionsdialog.h"

#include "captiontable.h"
#include "flatbutton.h"
#include "transmissionrecordtext.h"
#include "windowplacement.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TransmissionsDialog::TransmissionsDialog(const QString &ordiniPath, bool english, QWidget *parent)
    : QDialog(parent)
    , m_english(english)
{
    setObjectName(QStringLiteral("frmTrasmissioni"));
    setWindowTitle(english ? QStringLiteral("Transmissions") : QStringLiteral("Trasmissioni"));
    WindowPlacement::setPreferredSize(this, {820, 560});

    auto *heading = named(new QLabel(english ? QStringLiteral("Transmissions to head office")
                                             : QStringLiteral("Trasmissioni alla sede"),
                                     this),
                          "lblTrasmissioni");
    heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_runs = named(new QListWidget(this), "lstTrasmissioni");
    m_log = named(new QPlainTextEdit(this), "txtRegistro");
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *close =
        named(new FlatButton(english ? QStringLiteral("Close") : QStringLiteral("Chiudi"), this),
              "cmdChiudi");
    close->setMinimumWidth(100);
    connect(close, &FlatButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(m_runs, 2);
    layout->addWidget(m_log, 3);
    layout->addWidget(close, 0, Qt::AlignRight);

    const auto records = TransmissionHistory(ordiniPath).all();
    // The history comes back as an expected value, and its error message is appended after the
    // localized prefix.
    if (!records) {
        m_log->setPlainText((english ? QStringLiteral("The history cannot be read: ")
                                     : QStringLiteral("Impossibile leggere lo storico: ")) +
                            records.error().message);
        // Returning before showRun is connected keeps this message in the pane, since no row
        // change can replace it.
        return;
    }
    // The records are kept in the same order as the list entries added below, so list row i is
    // always m_records[i] in showRun.
    m_records = *records;
    if (m_records.isEmpty()) {
        m_log->setPlainText(english ? QStringLiteral("No transmission recorded.")
                                    : QStringLiteral("Nessuna trasmissione registrata."));
        return;
    }
    for (const TransmissionRecord &record : std::as_const(m_records))
        m_runs->addItem(TransmissionRecordText::summary(record, english));
    // Connecting before setCurrentRow(0) means the first run's details show as soon as the dialog
    // opens.
    connect(m_runs, &QListWidget::currentRowChanged, this, &TransmissionsDialog::showRun);
    m_runs->setCurrentRow(0);
}

QString TransmissionsDialog::details() const
{
    return m_log->toPlainText();
}

void TransmissionsDialog::showRun(int row)
{
    // The list reports row -1 when it has no current item, and such a row leaves the pane as it
    // is.
    if (row < 0 || row >= m_records.size())
        return;
    const TransmissionRecord &record = m_records.at(row);
    QStringList text;
    // Ten order numbers a line keep a long archive readable without scrolling sideways.
    constexpr qsizetype perLine = 10;
    // Example: 23 orders give three lines of 10, 10 and 3 numbers. The first line starts with the
    // eight-character label and the others with eight spaces, so the numbers line up.
    for (qsizetype first = 0; first < record.orders.size(); first += perLine)
        text << (first == 0 ? (m_english ? QStringLiteral("Orders: ") : QStringLiteral("Ordini: "))
                            : QStringLiteral("        ")) +
                    record.orders.mid(first, perLine).join(QStringLiteral(", "));
    // A blank line separates the orders from the log only when there are orders to show.
    if (!record.orders.isEmpty())
        text << QString();
    text << record.log;
    m_log->setPlainText(text.join(u'\n'));
}
