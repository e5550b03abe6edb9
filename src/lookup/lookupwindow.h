#pragma once

#include "dbconnection.h"
#include "lookupkind.h"
#include "lookupopener.h"
#include "lookupquery.h"
#include "lookuprequest.h"

#include <QDialog>
#include <QHash>
#include <optional>

class FlatButton;
class LookupHeader;
class LookupModel;
class Messages;
class QLabel;
class QLineEdit;
class QModelIndex;
class QRadioButton;
class QTableView;
struct Globali;

// frmZoom: the one picker through which every code is chosen. It lists the rows of one kind
// (enterprise, agent, season, customer, recipient, price list, delivery terms, article,
// colour), lets the user search the start of the current column, sort by any column and
// choose a row by keyboard or mouse. In browse mode (consultation) nothing can be chosen.
// In repeat mode (colour repeat) the user ticks any number of colours instead, the model
// line's own colour marked and left out, and hands them over with the choice of copying
// the quantities or not.
//
// While the window is open, the row the user moves to is recorded as the pending choice and,
// for kinds with a program-wide code, written into the shared state; leaving without a choice
// puts the state back as it was, so only a real choice changes it.
class LookupWindow final : public QDialog, public LookupOpener {
    Q_OBJECT
public:
    LookupWindow(QString anagraficaPath, Globali &state, Messages &messages,
                 QWidget *parent = nullptr);
    ~LookupWindow() override;

    // Shows the list modally; nullopt when the user leaves without a choice or the list
    // cannot be read (the user has been told).
    std::optional<LookupChoice> open(const LookupRequest &request) override;
    // Loads the list and shows the window without blocking; false when the list cannot be
    // read (the user has been told) or the heading names no list.
    bool start(const LookupRequest &request);
    // The row chosen in the last visit; nullopt until a choice.
    std::optional<LookupChoice> choice() const { return m_choice; }

    std::optional<LookupKind> kind() const { return m_kind; }
    // The column that the search box, Space and the arrows address (0 on opening).
    int currentColumn() const;

public slots:
    // Reads the list again, sorted by sortColumn (-1: not sorted) and narrowed to the rows
    // whose sort column starts with filter. Each sorted read alternates the direction, the
    // first one after a choice going descending.
    bool CaricaListaZoom(int sortColumn, const QString &filter);
    // Records the current row as the pending choice; column becomes the current column.
    void CheckRiga(int column);
    // Hands the current row to the caller and closes, or tells why it cannot. In repeat mode
    // it hands over the ticked colours instead; with none ticked nothing happens.
    void cmdInviaZoom_Click();
    void cmdEsciZoom_Click();

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shared-state fields a visit may write, kept to put back when it ends without a choice.
    struct Snapshot {
        QString enterprise, agent, season, customer, priceList, deliveryTerms;
        QString chosenValue, chosenDescription;
    };

    void buildUi();
    bool prepare(const LookupRequest &request);
    void applyLanguage();
    // Sizes the window for the list just read: the caller's size, widened to show every
    // heading and the first rows' texts whole and made taller for a long list, or the size
    // the user last gave this list.
    void PosizionaZoom(QSize twips);
    // Measures the headings and the first rows once per list opened; the widths hold for
    // the list's searches and sorts.
    void measureColumns();
    int neededColumnWidth(int column) const;
    void applyColumnWidths();
    bool load(int sortColumn, bool ascending, const QString &filter);
    void setCurrentColumn(int column);
    void updateSearchCaption();
    void sortBy(int column);
    void search();
    void currentCellChanged(const QModelIndex &current);
    void writeState(const LookupChoice &choice);
    void releaseDatabase();
    bool gridKey(QKeyEvent *event);
    bool repeatMode() const { return bool(m_request.repeatColours); }
    void handOverTickedColours();

    QString m_path;
    Globali &m_state;
    Messages &m_messages;

    LookupRequest m_request;
    std::optional<LookupKind> m_kind;
    QList<LookupColumn> m_columns;
    std::optional<DbConnection> m_db;
    std::optional<LookupChoice> m_pending;
    std::optional<LookupChoice> m_choice;
    Snapshot m_snapshot;
    bool m_filling = false;
    int m_rowToggledByPress = -1;     // a double click that follows toggles its row only once
    QHash<LookupKind, QSize> m_sizes; // the sizes the user gave each list, for this run
    bool m_resizingToFit = false;
    QList<int> m_neededWidths; // per column, of the list opened

    QLabel *m_lblIntestazione = nullptr;
    QLabel *m_lblTestata = nullptr;
    QLabel *m_lblTestataIN = nullptr;
    QLabel *m_lblCerca = nullptr;
    QLineEdit *m_txtCodice = nullptr;
    QTableView *m_grid = nullptr;
    LookupHeader *m_header = nullptr;
    LookupModel *m_model = nullptr;
    QLabel *m_lblTaglie = nullptr;
    QLabel *m_lblHint = nullptr;
    QLabel *m_label1 = nullptr;
    QWidget *m_repeatOptions = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    FlatButton *m_cmdInviaZoom = nullptr;
    FlatButton *m_cmdEsciZoom = nullptr;
};
