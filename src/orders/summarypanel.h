#pragma once

#include <QGroupBox>

class FlatButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class WorkingLinesModel;

// The summary (frmRegistra): one row per order line with its amount, the order's total
// quantity and amount under their columns, the notes for head office, and the buttons
// that save or abandon the order.
class SummaryPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit SummaryPanel(QWidget *parent = nullptr);

    // While the order is being checked: the waiting caption instead of the grid.
    void showWaiting();
    // The grid back in place of the waiting caption (the check refused the order).
    void showSummary();
    // Fills the grid from the lines the line grid shows, and the totals under it.
    void build(const WorkingLinesModel &lines, bool english);

    QString notes() const;
    void setNotes(const QString &notes);
    void setSaveEnabled(bool enabled);

    QTableWidget *grid() const { return m_grid; }

signals:
    void cmdRegistra_Click();
    void cmdAnnullaOrdine_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyWidths();

    QTableWidget *m_grid;
    QLabel *m_waiting;
    QWidget *m_totals;
    QLineEdit *m_txtTotQta;
    QLineEdit *m_txtTotPrezzo;
    QLabel *m_lblSenzaPrezzo;
    QPlainTextEdit *m_txtNote;
    FlatButton *m_cmdRegistra;
    FlatButton *m_cmdAnnullaOrdine;
};
