#pragma once

#include "consultationlists.h"

#include <QGroupBox>

class FlatButton;
class LookupOpener;
class Messages;
class QGridLayout;
class QLineEdit;
struct Globali;

// frmConsulta: browses master data without an order. Each button opens the lookup window in
// browse mode on articles, customers, price lists, or the colours of the article typed here
// with its price in the price list typed here and its sizes.
class ConsultationPanel final : public QGroupBox {
    Q_OBJECT
public:
    ConsultationPanel(const QString &anagraficaPath, const Globali &state, Messages &messages,
                      LookupOpener &lookup, QWidget *parent = nullptr);

    void fltConsulta_Art_Click();
    void fltConsulta_Cli_Click();
    void fltConsulta_Lis_Click();
    void fltConsulta_Col_Click();

signals:
    // fltConsulta_Esci: back to the navigation panel.
    void closeRequested();

private:
    // One button with the line that says what it does, on the next row of the panel.
    FlatButton *addEntry(const char *name, const QString &text, int tag, const QString &description,
                         int descriptionTag);

    ConsultationLists m_lists;
    Messages &m_messages;
    LookupOpener &m_lookup;
    QGridLayout *m_grid;
    int m_rows = 0;
    QLineEdit *m_txtConsulta_ArtxCol;
    QLineEdit *m_txtConsulta_ListinoxColore;
};
