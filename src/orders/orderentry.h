#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Clock;
class DataFolder;
class FlatButton;
class LookupOpener;
class Messages;
class OrderHeaderPanel;
class OrderLinesPanel;
class SummaryPanel;
class QWidget;
struct Globali;

// The order on screen: its three panels (header, lines, summary), the order buttons that
// move between them, and the order's life — new, save, save a copy, modify, abandon, leave.
// The main window holds the panels in its stack and shows the one asked for.
class OrderEntry final : public QObject {
    Q_OBJECT
public:
    OrderEntry(const DataFolder &folder, Globali &state, Messages &messages, LookupOpener &lookup,
               const Clock &clock, QWidget *parent);

    // frmOrdineTestata, frmOrdineCorpo, frmRegistra.
    QList<QWidget *> panels() const;
    // The order buttons (cmdTestata, cmdOrdine, cmdNote, cmdModificaOrdine, cmdStampa,
    // cmdEsci); hidden while no order is open.
    QWidget *navigationBar() const { return m_bar; }
    // The panel last asked for.
    QString currentPanel() const { return m_currentPanel; }

    OrderHeaderPanel *header() const { return m_header; }
    OrderLinesPanel *lines() const { return m_lines; }
    SummaryPanel *summary() const { return m_summary; }

    // "Nuovo Ordine" on the navigation panel.
    void flbNuovo_Click();
    // An order of the archive, shown without changing it until "Modifica" is pressed.
    // False when the number has no stored order.
    bool showArchivedOrder(const QString &number);

    void cmdTestata_Click();
    void cmdOrdine_Click();
    void cmdNote_Click();
    void cmdEsci_Click();
    void cmdModificaOrdine_Click();
    void cmdRegistra_Click();
    void cmdAnnullaOrdine_Click();
    void cmdReset_Click();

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
    void showPanel(const QString &name);
    void openLines(bool viewOnly);
    bool isEditable() const;
    bool writeOrder();
    void colourRepeat(int modelLine);
    void closeOrder();
    void emptyWorkingTable();

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    OrderHeaderPanel *m_header;
    OrderLinesPanel *m_lines;
    SummaryPanel *m_summary;
    QWidget *m_bar;
    QHash<QString, FlatButton *> m_buttons;
    QString m_currentPanel;
};
