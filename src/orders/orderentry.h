#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class Clock;
class DataFolder;
class FlatButton;
class LookupOpener;
class Messages;
class OrderHeaderPanel;
class OrderLinesPanel;
class OrderSession;
class QLabel;
class QTimer;
class SummaryPanel;
class QWidget;
struct ColourRepeatModel;
struct Globali;

// The order screens: the three panels (header, lines, summary) and the order buttons that
// move between them. What the order is and may do is the order session's; this class
// forwards the buttons to it and shows the result. The main window holds the panels in its
// stack and shows the one asked for.
class OrderEntry final : public QObject {
    Q_OBJECT
public:
    OrderEntry(const DataFolder &folder, Globali &state, Messages &messages, LookupOpener &lookup,
               const Clock &clock, QWidget *parent);
    ~OrderEntry() override;

    // frmOrdineTestata, frmOrdineCorpo, frmRegistra.
    QList<QWidget *> panels() const;
    // The order buttons (cmdTestata, cmdOrdine, cmdNote, cmdModificaOrdine, cmdStampa,
    // cmdEsci); hidden while no order is open.
    QWidget *navigationBar() const { return m_bar; }
    // One line that says briefly what the last save did.
    QLabel *statusLine() const { return m_status; }
    // The panel last asked for.
    QString currentPanel() const { return m_currentPanel; }

    OrderHeaderPanel *header() const { return m_header; }
    OrderLinesPanel *lines() const { return m_lines; }
    SummaryPanel *summary() const { return m_summary; }

    // "Nuovo Ordine" on the navigation panel.
    void flbNuovo_Click();
    // Details from the archive: the order's header, locked, until "Modifica" is pressed.
    // False when the number has no stored order.
    bool showArchivedOrder(const QString &number);
    // At start: an order left open when the program stopped is offered back, and when the
    // agent takes it the order screens open on it as they were (header, lines, mode).
    void offerUnfinishedOrder();

    void cmdTestata_Click();
    void cmdOrdine_Click();
    void cmdNote_Click();
    void cmdEsci_Click();
    void cmdModificaOrdine_Click();
    void cmdRegistra_Click();
    void cmdAnnullaOrdine_Click();
    void cmdReset_Click();
    void cmdStampa_Click();

signals:
    // Show the panel with this objectName.
    void panelRequested(const QString &objectName);
    // The order was saved, abandoned or left: back to the navigation panel.
    void orderClosed();
    // "Stampa": print the order on screen.
    void printRequested(const QString &orderNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FlatButton *button(const QString &name) const { return m_buttons.value(name); }
    // Every order button runs its command through here: a cell being typed is written first.
    void runCommand(void (OrderEntry::*command)());
    void showPanel(const QString &name);
    // The order buttons for an order being typed.
    void showEditingButtons();
    void openLines();
    bool headerPasses();
    bool saveOrder(bool copy);
    void colourRepeat(const ColourRepeatModel &model);
    void closeOrder();
    void tell(const QString &italian, const QString &english);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    std::unique_ptr<OrderSession> m_session;
    OrderHeaderPanel *m_header;
    OrderLinesPanel *m_lines;
    SummaryPanel *m_summary;
    QWidget *m_bar;
    QLabel *m_status;
    QTimer *m_statusTimer;
    QHash<QString, FlatButton *> m_buttons;
    QString m_currentPanel;
};
