#pragma once

#include "headerrules.h"
#include "orderstore.h"

#include <QGroupBox>
#include <QHash>

class Clock;
class DataFolder;
class FlatButton;
class LookupOpener;
class Messages;
class QLabel;
class QLineEdit;
struct Globali;

// The order header (frmOrdineTestata): number, dates, delivery terms, customer with its
// details, price list and ship-to recipient. Codes are chosen in the lookup window (buttons
// or F10 in their boxes); typed boxes take only the characters their content can hold.
// Once the lines have been opened the header is locked: the prices of the lines depend on
// it.
class OrderHeaderPanel final : public QGroupBox {
    Q_OBJECT
public:
    OrderHeaderPanel(const DataFolder &folder, Globali &state, Messages &messages,
                     LookupOpener &lookup, const Clock &clock, QWidget *parent = nullptr);

    // The control the focus moves to once the header is filled (the lines button).
    void setLinesButton(QWidget *button);

    // New order: every box and order code emptied, today's date, the proposed number.
    void startNewOrder(const QString &proposedNumber);
    void setToday();
    // Locks (true) or unlocks the inputs that the lines depend on; the number box follows
    // numberLocked, since an order keeps the number it is stored under.
    void AbilitaTestata(bool lock, bool numberLocked);
    // Shows or hides the recipient block.
    void AbilitaInvioMerce(bool visible);
    // The season's description from the settings' season code.
    void refreshSeason();
    // Fills the boxes from a stored order (archive): codes, names and details.
    void showStoredOrder(const StoredOrderHeader &stored, const QDate &deliveryDate);
    // What the header checks look at.
    HeaderInput input() const;
    // A failed check: reported, and the focus put on what to correct.
    void refuse(const HeaderRefusal &refusal);
    // A passed check: the boxes show the values as they will be stored.
    void accept(const CheckedHeader &checked);
    // Puts the focus on the delivery terms, the first box of a new order.
    void focusFirstBox();

    // The header as saving takes it.
    OrderHeader orderHeader() const;
    QString customerName() const;
    QString orderNumberText() const;
    bool isLocked() const { return m_locked; }

    void cmdConsegna_Click();
    void cmdClienti_Click();
    void cmdListino_Click();
    void cmdInvioMerce_Click();

    // A box or button by its name (txtNordine, cmdClienti, ...).
    QLineEdit *box(const QString &name) const { return m_boxes.value(name); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    QLineEdit *addBox(const char *name, bool readOnly);
    QLabel *addLabel(const QString &italian, int tag, const QString &english = {});
    void fillCustomer(const QString &code);
    void fillRecipient(const QString &code);
    void clearRecipient();
    void followFocusChain(QLineEdit *box);
    void showError(const MessageText &text);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    LookupOpener &m_lookup;
    const Clock &m_clock;
    QWidget *m_linesButton = nullptr;
    bool m_locked = false;

    QHash<QString, QLineEdit *> m_boxes;
    QList<QWidget *> m_recipientBlock;
    FlatButton *m_cmdConsegna = nullptr;
    FlatButton *m_cmdClienti = nullptr;
    FlatButton *m_cmdListino = nullptr;
    FlatButton *m_cmdInvioMerce = nullptr;
};
