#pragma once

#include "salesstatistics.h"
#include "statisticsfilters.h"
#include "statisticsnames.h"

#include <QGroupBox>
#include <functional>
#include <optional>

class Clock;
class DataFolder;
class FlatButton;
class Messages;
class PrintPanel;
class QChart;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableView;
class StatisticsGridModel;
class StatisticsRunner;
struct Globali;

// The statistics face of the order archive (frame frmStatistiche): the filter controls, the
// ranking grid with its totals and a bar chart of the ranked rows, the printed report in a
// preview, and the ranking as CSV. The ranking itself is computed off the GUI thread; the
// buttons that start it stay in the archive's command column and call the slots here.
class StatisticsFace final : public QGroupBox {
    Q_OBJECT
public:
    using CsvFileChooser = std::function<QString(const QString &suggestedPath)>;

    StatisticsFace(const DataFolder &folder, Globali &state, Messages &messages, const Clock &clock,
                   QWidget *parent = nullptr);
    ~StatisticsFace() override;

    // The face as the archive opens it: the six-column grid, results at 0, the current
    // season, from 1 July of this year to today. The other choices survive.
    void open();

    // Replace the CSV file dialog (tests answer it without a window).
    void setCsvFileChooser(CsvFileChooser chooser) { m_chooseCsvFile = std::move(chooser); }

    bool computing() const;

public slots:
    void cmdStat_Art_Click();
    void cmdStat_Cli_Click();
    // Shows the report of the ranking on screen; nothing while the grid has no rows.
    void cmdStat_Stampa_Click();
    // Leaves the report for the grid.
    void FlatButton1_Click();
    void cmdEsportaCsv_Click();
    // A click in a column of the grid sorts the ranking by it, ascending then descending.
    void flxStatistiche_Click(int column);
    // Stops a run under way; the grid keeps its heading row only.
    void cancel();

signals:
    // The report preview was shown (true) or left (false): the archive swaps its buttons.
    void previewShown(bool shown);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilters();
    QWidget *buildResults();
    void pairUp(QCheckBox *all, QCheckBox *only, QLineEdit *code);
    StatisticsInput input() const;
    void run(StatisticsKind kind);
    void start(StatisticsSort sort, bool descending);
    void showResult(const StatisticsResult &result);
    void showFailure(const MessageText &message);
    StatisticsNames names() const;
    // Names every row the report or the CSV writes; false (and a message) when the master
    // data cannot be read.
    bool nameShownRows();
    // Lets the last result, its rows and its chart go, and gives their memory back.
    void dropResult();
    void layOutGrid(const QStringList &headings, const QList<int> &widths);
    void layOutForKind();
    void applyColumnWidths();
    void fillChart(const StatisticsResult &result);
    void clearChart();
    void setTotals(const QString &orders, const QString &quantity, const QString &value);
    void showWaiting(bool waiting);

    const DataFolder &m_folder;
    Globali &m_state;
    Messages &m_messages;
    const Clock &m_clock;
    StatisticsRunner *m_runner;
    CsvFileChooser m_chooseCsvFile;

    StatisticsKind m_kind = StatisticsKind::Articles;
    // Flipped by each column click, back to ascending after each button run.
    bool m_sortDescending = false;
    // The checked filters of the last button run: column sorts, the report and the CSV
    // keep to what the grid shows.
    StatisticsInput m_input;
    StatisticsFilter m_filter;
    std::optional<StatisticsResult> m_result;
    QList<int> m_widths;

    QLineEdit *m_Text1 = nullptr;
    QLineEdit *m_txtDataInizio = nullptr;
    QLineEdit *m_txtDataFine = nullptr;
    QCheckBox *m_Check1 = nullptr;
    QCheckBox *m_Check2 = nullptr;
    QCheckBox *m_Check3 = nullptr;
    QCheckBox *m_Check4 = nullptr;
    QCheckBox *m_Check5 = nullptr;
    QCheckBox *m_Check6 = nullptr;
    QCheckBox *m_Check7 = nullptr;
    QCheckBox *m_Check8 = nullptr;
    QCheckBox *m_Check9 = nullptr;
    QCheckBox *m_Check10 = nullptr;
    QCheckBox *m_Check11 = nullptr;
    QRadioButton *m_Option1 = nullptr;
    QRadioButton *m_Option2 = nullptr;
    QRadioButton *m_Option3 = nullptr;
    QLineEdit *m_Text7 = nullptr;
    QLineEdit *m_Text8 = nullptr;
    QLineEdit *m_Text12 = nullptr;
    QLineEdit *m_Text9 = nullptr;
    QLineEdit *m_Text10 = nullptr;
    QLineEdit *m_Text11 = nullptr;
    FlatButton *m_cmdEsportaCsv = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_gridArea = nullptr;
    StatisticsGridModel *m_model = nullptr;
    QTableView *m_flxStatistiche = nullptr;
    QLabel *m_lblWait = nullptr;
    QChart *m_chart = nullptr;
    PrintPanel *m_print = nullptr;
};
