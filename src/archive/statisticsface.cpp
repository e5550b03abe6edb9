/*
 * Shows the statistics screen: filter controls, a grid and bar chart of the ranking, the totals, a
 * CSV export and a print preview on a second page of m_pages. run reads and checks the filters,
 * keeps them in m_input and m_filter, and starts a StatisticsRunner in the background; showResult
 * or showFailure receive its outcome. A header click restarts the same computation with another
 * sort, reusing the kind and filters of the last run. m_result holds the last ranking until
 * dropResult, and printing and export both name the shown rows from the master data before using
 * it.
 */
#include "statisticsface.h"

#include "captiontable.h"
#include "clock.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "messages.h"
#include "orderconfirmation.h"
#include "printpanel.h"
#include "publishedfile.h"
#include "reportlayout.h"
#include "statisticscsv.h"
#include "statisticsgridmodel.h"
#include "statisticsreport.h"
#include "statisticsrunner.h"
#include "storeddate.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A chart of thousands of bars says nothing; the first ones of the ranking do.
constexpr int chartedRows = 15;

QLabel *caption(const QString &italian, const char *name, int tag, QWidget *parent)
{
    auto *label = named(new QLabel(italian, parent), name, tag);
    label->setProperty("caption", true);
    return label;
}

QCheckBox *checkBox(const QString &italian, const char *name, int tag, QWidget *parent)
{
    return named(new QCheckBox(italian, parent), name, tag);
}

QLineEdit *lineEdit(const char *name, int maxLength, QWidget *parent,
                    const QString &acceptedPattern = {})
{
    // The validator, when a pattern is given, is parented to the edit and goes with it.
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    if (!acceptedPattern.isEmpty())
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(acceptedPattern), edit));
    return edit;
}

// Codes such as seasons ("PE27"): letters and digits, shown in capitals as they are typed.
class UpperCaseCodeValidator final : public QRegularExpressionValidator {
public:
    explicit UpperCaseCodeValidator(QObject *parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9]*")), parent)
    {}

    State validate(QString &input, int &position) const override
    {
        // Rewriting input in place is what shows the typed text in capitals; the expression alone
        // would reject "pe27", while this turns it into an acceptable "PE27".
        input = input.toUpper();
        return QRegularExpressionValidator::validate(input, position);
    }
};

// A small titled group of controls standing in one column.
QWidget *section(QLabel *title, const QList<QWidget *> &controls, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(title);
    for (QWidget *control : controls)
        layout->addWidget(control);
    // The stretch keeps each group's controls at its top when a neighbouring group is taller.
    layout->addStretch(1);
    return box;
}

} // namespace

StatisticsFace::StatisticsFace(const DataFolder &folder, Globali &state, Messages &messages,
                               const Clock &clock, QWidget *parent)
    : QGroupBox(QStringLiteral(" Statistiche "), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_clock(clock)
    , m_runner(new StatisticsRunner(folder.ordiniPath(), folder.anagraficaPath(), this))
{
    // Constructed with a parent, so the face owns the runner and it stops with the face.
    named(this, "frmStatistiche", 702);
    connect(m_runner, &StatisticsRunner::succeeded, this, &StatisticsFace::showResult);
    connect(m_runner, &StatisticsRunner::failed, this, &StatisticsFace::showFailure);

    m_model = new StatisticsGridModel(this);
    m_flxStatistiche = named(new QTableView(this), "flxStatistiche");
    m_flxStatistiche->setModel(m_model);
    m_flxStatistiche->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flxStatistiche->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_flxStatistiche->setWordWrap(false);
    m_flxStatistiche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_flxStatistiche->verticalHeader()->hide();
    m_flxStatistiche->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 10 pixels, so a long ranking scrolls evenly.
    m_flxStatistiche->verticalHeader()->setDefaultSectionSize(
        m_flxStatistiche->fontMetrics().height() + 10);
    m_flxStatistiche->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_flxStatistiche->horizontalHeader()->setHighlightSections(false);
    m_flxStatistiche->horizontalHeader()->setSectionsClickable(true);
    // Resizes of the viewport come through eventFilter, which rescales the columns to the new
    // width.
    m_flxStatistiche->viewport()->installEventFilter(this);
    // A header click and a click on any cell both sort by that column through
    // flxStatistiche_Click.
    connect(m_flxStatistiche->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &StatisticsFace::flxStatistiche_Click);
    connect(m_flxStatistiche, &QTableView::clicked, this,
            [this](const QModelIndex &index) { flxStatistiche_Click(index.column()); });

    m_lblWait = named(new QLabel(QStringLiteral("Attendere...  recupero dati in corso."), this),
                      "lblWait", 752);
    m_lblWait->setAlignment(Qt::AlignCenter);
    // Page 0 is the grid, page 1 the waiting label; showWaiting switches between them.
    m_gridArea = new QStackedWidget(this);
    m_gridArea->addWidget(m_flxStatistiche);
    m_gridArea->addWidget(m_lblWait);

    // Created without a parent; the QChartView below takes ownership of it.
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    auto *chartView = named(new QChartView(m_chart, this), "chrStatistiche");
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumWidth(260);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_gridArea);
    splitter->addWidget(chartView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto *resultsPage = new QWidget(this);
    auto *resultsLayout = new QVBoxLayout(resultsPage);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(10);
    resultsLayout->addWidget(buildFilters());
    resultsLayout->addWidget(buildResults());
    resultsLayout->addWidget(splitter, 1);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(resultsPage);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // Export asks for its path only through this function, so the dialog can be replaced without
    // touching cmdEsportaCsv_Click.
    m_chooseCsvFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("CSV"), suggested,
                                            QStringLiteral("CSV (*.csv)"));
    };
    // Called last, as it uses the grid, the totals, the export button and m_pages built above.
    open();
}

StatisticsFace::~StatisticsFace() = default;

QWidget *StatisticsFace::buildFilters()
{
    auto *filters = named(new QWidget(this), "frmFiltri");

    m_Text1 = lineEdit("Text1", 4, filters);
    // Replaces no earlier validator, since lineEdit was given no pattern for this box.
    m_Text1->setValidator(new UpperCaseCodeValidator(m_Text1));
    m_txtDataInizio = lineEdit("txtDataInizio", 10, filters, QStringLiteral("[0-9/]*"));
    m_txtDataFine = lineEdit("txtDataFine", 10, filters, QStringLiteral("[0-9/]*"));
    for (QLineEdit *date : {m_txtDataInizio, m_txtDataFine})
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                            16);
    m_Text1->setFixedWidth(m_Text1->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    auto *period = new QWidget(filters);
    auto *periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->setSpacing(6);
    periodRow->addWidget(caption(QStringLiteral("da"), "lblDa", 705, period));
    periodRow->addWidget(m_txtDataInizio);
    periodRow->addWidget(caption(QStringLiteral("a"), "lblA", 706, period));
    periodRow->addWidget(m_txtDataFine);
    periodRow->addStretch(1);

    m_Check9 = checkBox(QStringLiteral("Da Inviare"), "Check9", 709, filters);
    m_Check7 = checkBox(QStringLiteral("Inviati"), "Check7", 707, filters);
    m_Check8 = checkBox(QStringLiteral("Sospesi"), "Check8", 708, filters);
    m_Check7->setChecked(true);
    auto *states = new QWidget(filters);
    auto *statesRow = new QHBoxLayout(states);
    statesRow->setContentsMargins(0, 0, 0, 0);
    statesRow->setSpacing(12);
    for (QCheckBox *state : {m_Check9, m_Check7, m_Check8})
        statesRow->addWidget(state);
    statesRow->addStretch(1);

    m_Check1 = checkBox(QStringLiteral("Prezzo"), "Check1", 711, filters);
    m_Check2 = checkBox(QStringLiteral("Qta"), "Check2", 712, filters);
    // Quantity is the default ranking; pairUp with no code box just makes price and quantity
    // exclude each other.
    m_Check2->setChecked(true);
    pairUp(m_Check2, m_Check1, nullptr);

    m_Option1 = named(new QRadioButton(QStringLiteral("Top 5"), filters), "Option1", 714);
    m_Option2 = named(new QRadioButton(QStringLiteral("Top 10"), filters), "Option2", 715);
    m_Option3 = named(new QRadioButton(QStringLiteral("Tutti"), filters), "Option3", 716);
    // Tutti is the default, which input() turns into top 0.
    m_Option3->setChecked(true);

    m_Check3 = checkBox(QStringLiteral("Tutti"), "Check3", 718, filters);
    m_Check4 = checkBox(QStringLiteral("Solo"), "Check4", 719, filters);
    m_Text7 = lineEdit("Text7", 10, filters);
    m_Check11 = checkBox(QStringLiteral("Tutti"), "Check11", 721, filters);
    m_Check10 = checkBox(QStringLiteral("Solo"), "Check10", 722, filters);
    m_Text12 = lineEdit("Text12", 6, filters);
    m_Check5 = checkBox(QStringLiteral("Tutti"), "Check5", 724, filters);
    m_Check6 = checkBox(QStringLiteral("Solo"), "Check6", 725, filters);
    m_Text8 = lineEdit("Text8", 6, filters, QStringLiteral("[0-9]*"));
    // Every code filter starts at "all", so each code box starts disabled.
    for (QCheckBox *all : {m_Check3, m_Check11, m_Check5})
        all->setChecked(true);
    pairUp(m_Check3, m_Check4, m_Text7);
    pairUp(m_Check11, m_Check10, m_Text12);
    pairUp(m_Check5, m_Check6, m_Text8);
    connect(m_Text7, &QLineEdit::editingFinished, this,
            [this] { m_Text7->setText(m_Text7->text().trimmed().toUpper()); });
    connect(m_Text8, &QLineEdit::editingFinished, this,
            [this] { m_Text8->setText(StatisticsFilters::padded(m_Text8->text(), 6)); });

    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    grid->addWidget(
        section(caption(QStringLiteral("Stagione"), "lblStagioneStatistiche", 703, filters),
                {m_Text1}, filters),
        0, 0);
    grid->addWidget(section(caption(QStringLiteral("Ordini"), "lblOrdini", 704, filters),
                            {period, states}, filters),
                    0, 1, 1, 2);
    grid->addWidget(
        section(caption(QStringLiteral("Classifica per"), "lblClassifica", 710, filters),
                {m_Check1, m_Check2}, filters),
        0, 3);
    grid->addWidget(section(caption(QStringLiteral("Visualizza"), "lblVisualizza", 713, filters),
                            {m_Option1, m_Option2, m_Option3}, filters),
                    0, 4);
    grid->addWidget(section(caption(QStringLiteral("Articoli"), "lblArticoli", 717, filters),
                            {m_Check3, m_Check4, m_Text7}, filters),
                    1, 0, 1, 1);
    grid->addWidget(section(caption(QStringLiteral("Colori"), "lblColori", 720, filters),
                            {m_Check11, m_Check10, m_Text12}, filters),
                    1, 1);
    grid->addWidget(section(caption(QStringLiteral("Clienti"), "lblClienti", 723, filters),
                            {m_Check5, m_Check6, m_Text8}, filters),
                    1, 2);
    // The stretch in the unused column keeps the sections packed to the left.
    grid->setColumnStretch(5, 1);
    for (QLineEdit *code : {m_Text7, m_Text12, m_Text8})
        code->setFixedWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    return filters;
}

QWidget *StatisticsFace::buildResults()
{
    auto *results = named(new QWidget(this), "frmRisultati");
    auto *row = new QHBoxLayout(results);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto addBox = [&](QLineEdit *&box, const char *name, const char *label,
                            const QString &italian, int tag) {
        box = named(new QLineEdit(results), name);
        // Read-only boxes show the totals of the last result; showResult and setTotals fill them.
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        // Wide enough for a billion with cents where there is room; narrower on a small
        // window rather than running into the next caption.
        box->setMaximumWidth(
            box->fontMetrics().horizontalAdvance(QStringLiteral("0.000.000.000,00")) + 16);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) + 16);
        row->addWidget(caption(italian, label, tag, results));
        row->addWidget(box);
        row->addSpacing(10);
    };
    addBox(m_Text9, "Text9", "lblNumeroOrdini", QStringLiteral("N° ordini"), 732);
    addBox(m_Text10, "Text10", "lblTotQta", QStringLiteral("Tot Qta"), 733);
    addBox(m_Text11, "Text11", "lblTotValore", QStringLiteral("Tot €"), 734);
    row->addStretch(1);
    m_cmdEsportaCsv =
        named(new FlatButton(QStringLiteral("Esporta CSV"), results), "cmdEsportaCsv");
    m_cmdEsportaCsv->setProperty(englishTextProperty, QStringLiteral("Export CSV"));
    m_cmdEsportaCsv->setAutoDefault(false);
    connect(m_cmdEsportaCsv, &FlatButton::clicked, this, &StatisticsFace::cmdEsportaCsv_Click);
    row->addWidget(m_cmdEsportaCsv);
    return results;
}

void StatisticsFace::pairUp(QCheckBox *all, QCheckBox *only, QLineEdit *code)
{
    // The two boxes behave as two radio buttons that can also be unticked: unticking one
    // ticks the other.
    connect(all, &QCheckBox::toggled, only, [only](bool ticked) { only->setChecked(!ticked); });
    // The loop stops after one round: setChecked emits toggled only when the state changes, and
    // the second set leaves it as it is.
    connect(only, &QCheckBox::toggled, all, [all](bool ticked) { all->setChecked(!ticked); });
    if (!code)
        return;
    // The code box starts in step with the "only" box and then follows every change of it.
    code->setEnabled(only->isChecked());
    connect(only, &QCheckBox::toggled, code, &QLineEdit::setEnabled);
    // clicked fires only on user action, so focus moves to the code box on a click but not when
    // pairUp's own setChecked ticks the box.
    connect(only, &QCheckBox::clicked, code, [code](bool ticked) {
        if (ticked)
            code->setFocus();
    });
}

void StatisticsFace::open()
{
    // Cancelling first keeps a computation still running from filling the grid after it is
    // cleared.
    cancel();
    m_result.reset();
    // Page 0 is the filters and results, leaving any print preview that was open.
    m_pages->setCurrentIndex(0);
    // Before any run the grid shows six columns with article headings; layOutForKind replaces them
    // once a kind is chosen.
    layOutGrid({QStringLiteral("N°"),
                m_messages.choose(QStringLiteral("Articolo"), QStringLiteral("Product")),
                m_messages.choose(QStringLiteral("Descrizione"), QStringLiteral("Description")),
                QStringLiteral("Media Qta"), QStringLiteral("Qta"), QStringLiteral("€")},
               {8, 15, 40, 10, 10, 14});
    clearChart();
    m_cmdEsportaCsv->setEnabled(false);
    setTotals(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    // Only the season and the period are reset; the other filters keep what was last chosen.
    const QDate today = m_clock.today();
    m_Text1->setText(m_state.season);
    m_txtDataInizio->setText(StoredDate::formatShown(StatisticsFilters::periodStart(today)));
    m_txtDataFine->setText(StoredDate::formatShown(today));
}

bool StatisticsFace::computing() const
{
    return m_runner->running();
}

StatisticsInput StatisticsFace::input() const
{
    StatisticsInput input;
    input.season = m_Text1->text();
    input.from = m_txtDataInizio->text();
    input.to = m_txtDataFine->text();
    input.toSend = m_Check9->isChecked();
    input.sent = m_Check7->isChecked();
    input.suspended = m_Check8->isChecked();
    input.byValue = m_Check1->isChecked();
    input.byQuantity = m_Check2->isChecked();
    input.allArticles = m_Check3->isChecked();
    input.oneArticle = m_Check4->isChecked();
    input.article = m_Text7->text();
    input.allColours = m_Check11->isChecked();
    input.oneColour = m_Check10->isChecked();
    input.colour = m_Text12->text();
    input.allCustomers = m_Check5->isChecked();
    input.oneCustomer = m_Check6->isChecked();
    input.customer = m_Text8->text();
    // Top 5 gives 5, Top 10 gives 10, and Tutti gives 0, which means every row.
    input.top = m_Option1->isChecked() ? 5 : m_Option2->isChecked() ? 10 : 0;
    return input;
}

void StatisticsFace::cmdStat_Art_Click()
{
    run(StatisticsKind::Articles);
}

void StatisticsFace::cmdStat_Cli_Click()
{
    run(StatisticsKind::Customers);
}

void StatisticsFace::run(StatisticsKind kind)
{
    cancel();
    m_kind = kind;
    // A new ranking restarts the alternation, so the first header click sorts ascending.
    m_sortDescending = false;
    setTotals(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    StatisticsInput typed = input();
    // typed is rewritten by the check, and the fields below take back the stored forms even when
    // the check fails.
    auto filter = StatisticsFilters::ControllaFiltri(typed);
    // The checks rewrite the codes they passed in their stored forms.
    m_Text1->setText(typed.season);
    m_Text12->setText(typed.colour);
    m_Text8->setText(typed.customer);
    if (!filter) {
        // A failed check also clears the previous ranking, so the grid never shows results for
        // filters other than those on screen.
        dropResult();
        m_messages.warn(filter.error().italian, filter.error().english);
        return;
    }
    // m_input keeps the texts as typed for the printed heading; m_filter drives the runner and
    // later sorts.
    m_input = typed;
    m_filter = *filter;
    layOutForKind();
    start(StatisticsSort::Ranking, false);
}

void StatisticsFace::flxStatistiche_Click(int column)
{
    // Column 3 (the average) has no sort, and clicks are ignored with no rows or while a
    // computation runs.
    if (!m_result || m_result->rows.isEmpty() || column == 3 || computing())
        return;
    // Columns 0 and 3 and the empty seventh column map to None, and so does any index out of
    // range.
    static constexpr StatisticsSort byColumn[] = {
        StatisticsSort::None, StatisticsSort::Code,     StatisticsSort::Description,
        StatisticsSort::None, StatisticsSort::Quantity, StatisticsSort::Value,
        StatisticsSort::None};
    const StatisticsSort sort =
        column >= 0 && column < int(std::size(byColumn)) ? byColumn[column] : StatisticsSort::None;
    // The direction alternates on every click, whatever the column: sorting by Qta ascending and
    // then clicking Codice sorts by code descending.
    const bool descending = m_sortDescending;
    m_sortDescending = !m_sortDescending;
    start(sort, descending);
}

void StatisticsFace::start(StatisticsSort sort, bool descending)
{
    // The old rows go before the new computation starts, so memory holds only one ranking at a
    // time.
    dropResult();
    showWaiting(true);
    // Always uses the kind and filters of the last successful run, not what the boxes now show.
    m_runner->start(m_kind, m_filter, sort, descending, m_state);
}

void StatisticsFace::cancel()
{
    if (!computing())
        return;
    m_runner->cancel();
    showWaiting(false);
}

void StatisticsFace::showWaiting(bool waiting)
{
    m_gridArea->setCurrentWidget(waiting ? static_cast<QWidget *>(m_lblWait) : m_flxStatistiche);
    // The explicit visibility keeps the label hidden when the stacked widget shows the grid.
    m_lblWait->setVisible(waiting);
}

void StatisticsFace::showResult(const StatisticsResult &result)
{
    showWaiting(false);
    m_result = result;
    // The model gets the top to keep and a StatisticsNames, so it can name the rows as they come
    // on screen.
    m_model->setResult(result, m_filter.top, names());
    const QLocale locale;
    setTotals(QString::number(result.orderCount),
              OrderConfirmation::formatQuantity(result.totalQuantity, locale),
              OrderConfirmation::formatAmount(result.totalValue, locale));
    fillChart(result);
    // Export stays disabled for an empty ranking, as cmdEsportaCsv_Click would do nothing with
    // one.
    m_cmdEsportaCsv->setEnabled(!result.rows.isEmpty());
}

void StatisticsFace::showFailure(const MessageText &message)
{
    showWaiting(false);
    dropResult();
    setTotals(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    m_messages.warn(message.italian, message.english);
}

void StatisticsFace::clearChart()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        // removeAxis hands the axis back to the caller, so it is deleted here; removeAllSeries
        // deletes the series itself.
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_chart->setTitle(QString());
}

void StatisticsFace::fillChart(const StatisticsResult &result)
{
    clearChart();
    const QList<StatisticsRow> rows =
        result.shown(m_filter.top > 0 ? std::min(m_filter.top, chartedRows) : chartedRows);
    if (rows.isEmpty())
        return;
    auto *bars = new QBarSet(m_filter.byValue ? QStringLiteral("€") : QStringLiteral("Qta"));
    QStringList codes;
    // Horizontal bars are laid from the bottom up: the first of the ranking goes last. The
    // rank keeps apart the rows of an article sold at two prices.
    for (qsizetype rank = rows.size(); rank > 0; --rank) {
        const StatisticsRow &row = rows.at(rank - 1);
        *bars << (m_filter.byValue ? row.value : row.quantity);
        codes << QStringLiteral("%1. %2").arg(rank).arg(row.code);
    }
    bars->setColor(QColor(0x3d, 0x7e, 0xc4));
    auto *series = new QHorizontalBarSeries;
    series->append(bars);
    series->setBarWidth(0.7);
    m_chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(codes);
    // The axis would elide the codes to "..." in a chart this narrow.
    categories->setTruncateLabels(false);
    m_chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    values->setMin(0);
    // The range is made nice after the minimum is pinned to 0, so the bars start from zero.
    values->applyNiceNumbers();
    // Few ticks: amounts in the hundred thousands still fit beside each other.
    values->setTickCount(3);
    m_chart->setTitle(
        m_filter.byValue
            ? m_messages.choose(QStringLiteral("Valore (€)"), QStringLiteral("Value (€)"))
            : m_messages.choose(QStringLiteral("Quantità"), QStringLiteral("Quantity")));
}

void StatisticsFace::setTotals(const QString &orders, const QString &quantity, const QString &value)
{
    m_Text9->setText(orders);
    m_Text10->setText(quantity);
    m_Text11->setText(value);
}

void StatisticsFace::layOutForKind()
{
    const bool articles = m_kind == StatisticsKind::Articles;
    const QString code =
        articles ? m_messages.choose(QStringLiteral("Articolo"), QStringLiteral("Product"))
                 : m_messages.choose(QStringLiteral("Codice"), QStringLiteral("Code"));
    const QString description =
        articles
            ? m_messages.choose(QStringLiteral("Descrizione"), QStringLiteral("Description"))
            : m_messages.choose(QStringLiteral("Ragione Sociale"), QStringLiteral("Description"));
    // The trailing empty column of width 1 takes up the space left after the others; its clicks
    // map to no sort.
    layOutGrid({QStringLiteral("N°"), code, description, QStringLiteral("Media Qta"),
                QStringLiteral("Qta"), QStringLiteral("€"), QString()},
               {8, 12, 45, 10, 9, 14, 1});
}

void StatisticsFace::layOutGrid(const QStringList &headings, const QList<int> &widths)
{
    m_model->setHeadings(headings);
    // The widths are kept for applyColumnWidths, which reapplies them on every resize of the
    // viewport.
    m_widths = widths;
    applyColumnWidths();
}

void StatisticsFace::applyColumnWidths()
{
    // Each column keeps its share of the grid's width but never less than its heading needs;
    // the widest column (the description) takes what the others leave.
    if (m_widths.isEmpty())
        return;
    const int width = m_flxStatistiche->viewport()->width();
    // The first largest share is taken, so with equal shares the earlier column takes the
    // remainder.
    const auto widest = int(m_widths.indexOf(*std::ranges::max_element(m_widths)));
    QHeaderView *header = m_flxStatistiche->horizontalHeader();
    int used = 0;
    for (int column = 0; column < int(m_widths.size()); ++column) {
        if (column == widest)
            continue;
        // Example: a viewport 800 wide with the article widths {8, 12, 45, 10, 9, 14, 1} gives 64,
        // 96, 80, 72, 112 and 8 pixels (or more where a heading needs it), 432 in all, and the
        // description takes 800 - 432 = 368.
        const int share =
            std::max(width * m_widths.at(column) / 100, header->sectionSizeHint(column));
        m_flxStatistiche->setColumnWidth(column, share);
        used += share;
    }
    m_flxStatistiche->setColumnWidth(widest,
                                     std::max(width - used, header->sectionSizeHint(widest)));
}

bool StatisticsFace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flxStatistiche->viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    // The event always goes on to the base class, so the viewport still handles its own resize.
    return QGroupBox::eventFilter(watched, event);
}

void StatisticsFace::hideEvent(QHideEvent *event)
{
    // Leaving the face stops its work and lets its rows go (opening it again starts from an
    // empty grid); a minimised window only waits.
    if (!event->spontaneous()) {
        cancel();
        dropResult();
    }
    QGroupBox::hideEvent(event);
}

void StatisticsFace::dropResult()
{
    m_result.reset();
    // The grid, chart and export button are cleared together with the result, so none of them
    // shows a ranking no longer held.
    m_model->clearRows();
    clearChart();
    m_cmdEsportaCsv->setEnabled(false);
#ifdef __GLIBC__
    // A ranking of every customer leaves tens of megabytes of small blocks behind, in the
    // worker's heap too; without this the process would keep them from the system.
    malloc_trim(0);
#endif
}

StatisticsNames StatisticsFace::names() const
{
    // A fresh StatisticsNames each time, for the kind of the last run and the current state.
    return StatisticsNames(m_folder.anagraficaPath(), m_kind, m_state);
}

bool StatisticsFace::nameShownRows()
{
    // With top 0 every row is shown, so every row is named; with a top only the first 5 or 10.
    const qsizetype shown = m_result->shown(m_filter.top).size();
    if (auto named = names().name(m_result->rows, 0, shown); !named) {
        m_messages.warn(named.error().italian, named.error().english);
        return false;
    }
    return true;
}

void StatisticsFace::cmdStat_Stampa_Click()
{
    // Printing needs rows both in the result and in the model, and stops with the warning when the
    // names cannot be read.
    if (!m_result || m_model->rowCount() == 0 || !nameShownRows())
        return;
    const bool english = m_messages.english();
    // The report takes m_input, the filters as typed for the last run, while the rows come from
    // m_result.
    const ReportDocument document =
        StatisticsReport::build(m_kind, m_input, *m_result, english, m_clock.today());
    const QString title = m_kind == StatisticsKind::Articles
                              ? m_messages.choose(QStringLiteral("Report Articoli"),
                                                  QStringLiteral("Report Products"))
                              : m_messages.choose(QStringLiteral("Report Clienti"),
                                                  QStringLiteral("Report Customers"));
    if (!m_print) {
        // Made on first use: until then the print frame of the main window is the only one
        // of its name.
        m_print = new PrintPanel(m_folder, m_state, m_messages, this);
        m_print->setObjectName(QStringLiteral("VSP_Stat"));
        connect(m_print, &PrintPanel::closeRequested, this, &StatisticsFace::FlatButton1_Click);
        // The English captions are applied only once, when the panel is made.
        if (english)
            CaptionTable::english().apply(m_print);
        m_pages->addWidget(m_print);
    }
    m_pages->setCurrentWidget(m_print);
    // The report title plus ".pdf" is what the panel offers as the file name.
    m_print->showReport(ReportLayout::lay(document), title + QStringLiteral(".pdf"));
    emit previewShown(true);
}

void StatisticsFace::FlatButton1_Click()
{
    // Acts only while the preview is the page on show; a close request at another time changes
    // nothing.
    if (!m_print || m_pages->currentWidget() != m_print)
        return;
    m_pages->setCurrentIndex(0);
    emit previewShown(false);
}

void StatisticsFace::cmdEsportaCsv_Click()
{
    if (!m_result || m_result->rows.isEmpty() || !nameShownRows())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When there is no documents folder the dialog opens in the home folder.
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    const QString name = m_kind == StatisticsKind::Articles
                             ? m_messages.choose(QStringLiteral("Statistiche articoli.csv"),
                                                 QStringLiteral("Product statistics.csv"))
                             : m_messages.choose(QStringLiteral("Statistiche clienti.csv"),
                                                 QStringLiteral("Customer statistics.csv"));
    const QString path = m_chooseCsvFile(QDir(folder).filePath(name));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // Written in full or not at all: an existing file is replaced only on success.
    const QByteArray table = StatisticsCsv::write(*m_result, m_filter.top, m_messages.english());
    const auto written = PublishedFile::write(
        path, [&table](QIODevice &file) { return file.write(table) == table.size(); });
    // The warning names the path and the error given by PublishedFile in both languages.
    if (!written)
        m_messages.warn(QStringLiteral("Impossibile scrivere il file ") + path + u": " +
                            written.error(),
                        QStringLiteral("Cannot write the file ") + path + u": " + written.error());
}
