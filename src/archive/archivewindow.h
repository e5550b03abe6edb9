#pragma once

#include "archiverules.h"
#include "orderstatechanges.h"
#include "orderstore.h"

#include <QString>
#include <QWidget>
#include <array>

class ArchiveModel;
class Clock;
class DataFolder;
class DuplicatePanel;
class FlatButton;
class Messages;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTableView;
class StatisticsFace;
struct Globali;

// frmVisualizzaOrd, the order archive: the stored orders listed by state, with the commands
// that delete, suspend, release, open and duplicate the selected one. The window has three
// faces: the list, the duplication panel and the sales statistics. It is created once and then
// shown and hidden; its choices survive.
//
// Every command works on the selected order, which is the highlighted row of the list; the
// list is read again after every change, and its last row is then the selected one.
class ArchiveWindow final : public QWidget {
    Q_OBJECT
public:
    ArchiveWindow(const DataFolder &folder, Globali &state, Messages &messages, const Clock &clock,
                  QWidget *parent = nullptr);

    // Opens the archive from the main window: an empty list, the order buttons disabled,
    // the list face, the window shown, then the list read.
    void flbMostra_Click();
    // Opens the statistics face from the main window.
    void flbStatistiche_Click();

    // The number of the selected order; empty when no row is selected.
    QString selectedNumber() const;

public slots:
    // Reads the list again for the ticked states.
    void cmdMostra_Click();
    void cmdCancella_Click();
    void cmdSospendi_Click();
    void cmdInvia_Click();
    // Hands the selected order to the order-entry screens through detailsRequested and
    // leaves, back in the state of a first opening; afterwards the order flags say "opened
    // from archive, not saved since".
    void cmdDettagli_Click();
    void cmdDuplicaOrdine_Click();
    void cmdAvviaDuplica_Click();
    void cmdEsciDuplicaOrdine_Click();
    // Hides the archive; closed() tells the main window to show itself again.
    void cmdEsci_Click();
    // Opens the transmission history over the archive.
    void cmdTrasmissioni_Click();

signals:
    void detailsRequested(const QString &number);
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi(const DataFolder &folder);
    QWidget *buildOptions();
    QWidget *buildButtons();
    void CaricaOrdini(const QList<OrderState> &states);
    // What a click on a row of the list does: the row becomes the selected one.
    void flxOrdini_Click(int row);
    void runCommand(ArchiveRules::Command command, FlatButton *button);
    void showListFace();
    void showDuplicationFace();
    void showStatisticsFace();
    // The report preview of the statistics takes the place of their buttons, and back.
    void showStatisticsButtons(bool preview);
    void retainListSpace(bool retain);
    void setOrderButtonsEnabled(bool enabled);
    // When and in which archive the selected order went to head office, under the list.
    void showLastSending(const QString &number);
    void leave();
    void restoreInitialState();
    void applyColumnWidths();
    void warn(const MessageText &text);
    void inform(const MessageText &text);
    QString firstOrderNumber() const;
    static bool available(const FlatButton *button);

    QString m_ordiniPath;
    OrderStore m_store;
    OrderStateChanges m_stateChanges;
    Globali &m_state;
    Messages &m_messages;
    const Clock &m_clock;

    // Set when the window lost the activation to another window (not to one of its own
    // message boxes): coming back reads the list again.
    bool m_reloadOnActivation = false;

    ArchiveModel *m_model = nullptr;
    QLabel *m_heading = nullptr;
    // By the array index: 0 "Sospesi", 1 "Inviati", 2 "Da inviare".
    std::array<QCheckBox *, 3> m_chkTipoVisualizza{};
    QTableView *m_flxOrdini = nullptr;
    DuplicatePanel *m_duplicate = nullptr;
    StatisticsFace *m_statistics = nullptr;
    QWidget *m_options = nullptr;
    QWidget *m_commandColumn = nullptr;
    FlatButton *m_cmdMostra = nullptr;
    FlatButton *m_cmdCancella = nullptr;
    FlatButton *m_cmdSospendi = nullptr;
    FlatButton *m_cmdInvia = nullptr;
    FlatButton *m_cmdDettagli = nullptr;
    FlatButton *m_cmdDuplicaOrdine = nullptr;
    FlatButton *m_cmdEsci = nullptr;
    FlatButton *m_cmdTrasmissioni = nullptr;
    QLabel *m_lblInviato = nullptr;
    QLabel *m_lblAttesaLista = nullptr;
    QLabel *m_lblAttesaDettagli = nullptr;
    FlatButton *m_cmdStat_Art = nullptr;
    FlatButton *m_cmdStat_Cli = nullptr;
    FlatButton *m_cmdStat_Stampa = nullptr;
    FlatButton *m_FlatButton1 = nullptr;
};
