#pragma once

#include <QDate>
#include <QGroupBox>
#include <QString>

class FlatButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The order a copy is made from, as the list shows it.
struct DuplicateSource {
    QString number;
    QString date; // "dd/mm/yyyy"
    QString customer;
    QString customerName;
};

// What the agent typed for the copy.
struct DuplicateInput {
    QString sourceNumber; // txtOrdineEsistente
    QString newNumber;    // txtOrdineNuovo
    QString date;         // txtDataOrdineCopia
    QString note;         // txtNote, lines separated by "\n"
};

// The duplication frame of the archive window: the order to copy (read-only), the number,
// date and note of the new order, and the two buttons. It only shows and collects; the
// window checks and copies.
class DuplicatePanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit DuplicatePanel(QWidget *parent = nullptr);

    // Fills the panel for a new copy of source: the proposed number, today's date, no note.
    void open(const DuplicateSource &source, const QString &proposedNumber, const QDate &today);
    DuplicateInput input() const;

    // Writes the checked values back in their stored form.
    void setNumbers(const QString &sourceNumber, const QString &newNumber);
    void setDate(const QString &date);

    void focusSourceNumber();
    void focusNewNumber();
    void focusDate();

signals:
    void startRequested(); // cmdAvviaDuplica
    void closeRequested(); // cmdEsciDuplicaOrdine

private:
    void limitNote(int position, int added);

    QLineEdit *m_txtOrdineEsistente;
    QLineEdit *m_text3;
    QLineEdit *m_text5;
    QLineEdit *m_text2;
    QLineEdit *m_txtOrdineNuovo;
    QLineEdit *m_txtDataOrdineCopia;
    QLineEdit *m_text6;
    QLineEdit *m_text4;
    QPlainTextEdit *m_txtNote;
    FlatButton *m_cmdAvviaDuplica;
    FlatButton *m_cmdEsciDuplicaOrdine;
};
