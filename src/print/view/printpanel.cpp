/*
 * Hosts a print preview of a prepared report, with page, zoom, print, PDF and close buttons.
 * cmdStampa_Click or showReport stores the report in m_confirmation and calls showPrepared, which
 * refreshes the preview; the preview's paintRequested then renders that layout into the printer it
 * supplies. cmdStampa_Click disables the order buttons in the bar given to setOrderButtons,
 * keeping their states in m_savedStates, and FlatButton2_Click restores them and emits
 * closeRequested. The file chooser and print dialog are function members that callers can replace.
 * Every button but the close button is enabled only while a report is prepared.
 */
#include "printpanel.h"

#include "captiontable.h"
#include "datafolder.h"
#include "flatbutton.h"
#include "globali.h"
#include "messages.h"
#include "reportrenderer.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The order buttons whose states the frame keeps; cmdStampa comes back enabled.
const QStringList keptButtons = {QStringLiteral("cmdEsci"), QStringLiteral("cmdModificaOrdine"),
                                 QStringLiteral("cmdTestata"), QStringLiteral("cmdOrdine"),
                                 QStringLiteral("cmdNote")};
// Its state is not saved; closing the frame always enables it.
const QString printButton = QStringLiteral("cmdStampa");

// The report is laid out on the whole sheet: its own margins keep it off the edges.
void setUpPaper(QPrinter &printer)
{
    // With a full page and zero margins, the report's own margins alone place it on the A4 sheet.
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

} // namespace

PrintPanel::PrintPanel(const DataFolder &folder, const Globali &state, Messages &messages,
                       QWidget *parent)
    : QGroupBox(QStringLiteral(" Stampa"), parent)
    , m_folder(folder)
    , m_state(state)
    , m_messages(messages)
    , m_previewPrinter(QPrinter::HighResolution)
    , m_preview(nullptr)
    , m_pageLabel(new QLabel(this))
    , m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("frmStampa"));
    setProperty(tagProperty, QStringLiteral("512"));
    // The printer is set to A4 before the preview is built on it.
    setUpPaper(m_previewPrinter);
    m_preview = new QPrintPreviewWidget(&m_previewPrinter, this);
    m_preview->setObjectName(QStringLiteral("VSP"));
    // The page's width fills the frame: the lines read without zooming.
    m_preview->fitToWidth();
    // Until a report is prepared, nothing is rendered into the preview.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (m_confirmation)
            ReportRenderer::render(m_confirmation->layout, *printer);
    });
    // Keeps the page label in step with the preview whenever it regenerates.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
            [this] { showPageNumber(m_preview->currentPage()); });

    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_notice->setObjectName(QStringLiteral("lblAvviso"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #9a3b00; font-weight: normal;"));
    m_notice->hide();

    using Action = std::function<void()>;
    // Each tuple gives a button's object name, its Italian and English text, and its click action;
    // the buttons appear in list order.
    const auto addTools =
        [this](QHBoxLayout *tools,
               const QList<std::tuple<const char *, QString, QString, Action>> &buttons) {
            for (const auto &[name, italian, english, action] : buttons) {
                QPushButton *button = addButton(name, italian, english);
                connect(button, &QPushButton::clicked, this, action);
                tools->addWidget(button);
            }
        };
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    addTools(tools, {{"cmdPrimaPagina", QStringLiteral("|<"), QStringLiteral("|<"),
                      [this] {
                          goToPage(1);
                      }},
                     {"cmdPaginaPrecedente", QStringLiteral("<"), QStringLiteral("<"), [this] {
                          goToPage(m_preview->currentPage() - 1);
                      }}});
    tools->addWidget(m_pageLabel);
    addTools(tools, {{"cmdPaginaSuccessiva", QStringLiteral(">"), QStringLiteral(">"),
                      [this] {
                          goToPage(m_preview->currentPage() + 1);
                      }},
                     {"cmdUltimaPagina", QStringLiteral(">|"), QStringLiteral(">|"), [this] {
                          goToPage(m_preview->pageCount());
                      }}});
    tools->addSpacing(16);
    addTools(
        tools,
        {{"cmdZoomMeno", QStringLiteral("\u2212"), QStringLiteral("\u2212"),
          [this] {
              m_preview->zoomOut();
          }},
         {"cmdZoomPiu", QStringLiteral("+"), QStringLiteral("+"),
          [this] {
              m_preview->zoomIn();
          }},
         {"cmdAdattaLarghezza", QStringLiteral("Larghezza"), QStringLiteral("Fit width"),
          [this] {
              m_preview->fitToWidth();
          }},
         {"cmdPaginaIntera", QStringLiteral("Pagina intera"), QStringLiteral("Whole page"), [this] {
              m_preview->fitInView();
          }}});
    tools->addStretch(1);
    addTools(tools, {{"cmdPrint", QStringLiteral("Stampa"), QStringLiteral("Print"),
                      [this] {
                          cmdPrint_Click();
                      }},
                     {"cmdPdf", QStringLiteral("PDF"), QStringLiteral("PDF"), [this] {
                          cmdPdf_Click();
                      }}});
    tools->addSpacing(16);
    addTools(tools, {{"FlatButton2", QStringLiteral("Chiudi"), QStringLiteral("Close"), [this] {
                          FlatButton2_Click();
                      }}});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_notice);
    layout->addWidget(m_preview, 1);
    // setButtonsEnabled skips FlatButton2, so the frame can be closed even when nothing is
    // prepared.
    setButtonsEnabled(false);

    // By default real dialogs open; an empty path from the chooser means it was cancelled.
    m_choosePdfFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), suggested,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    m_printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
}

// The button is parented to the panel, and that is how setButtonsEnabled finds it. The English
// text is stored as a property only when it differs from the Italian.
QPushButton *PrintPanel::addButton(const char *name, const QString &italian, const QString &english)
{
    auto *button = new FlatButton(italian, this);
    button->setObjectName(QString::fromLatin1(name));
    if (english != italian)
        button->setProperty(englishTextProperty, english);
    return button;
}

void PrintPanel::setButtonsEnabled(bool enabled)
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->objectName() != u"FlatButton2")
            button->setEnabled(enabled);
    }
}

void PrintPanel::cmdStampa_Click(const QString &orderNumber)
{
    // The preview stays hidden while the report is prepared; showPrepared shows it again.
    m_preview->hide();
    if (m_orderButtons) {
        // States from an earlier opening are discarded, and only buttons found in the bar are
        // recorded.
        m_savedStates.clear();
        for (const QString &name : keptButtons) {
            if (auto *button = m_orderButtons->findChild<QWidget *>(name)) {
                m_savedStates.insert(name, button->isEnabled());
                button->setEnabled(false);
            }
        }
        if (auto *button = m_orderButtons->findChild<QWidget *>(printButton))
            button->setEnabled(false);
    }

    // Each failure and each warning is both reported through m_messages and shown in the notice
    // above the preview.
    auto prepared = ConfirmationPrint::prepare(m_folder.path(), orderNumber, m_state.english());
    // The previous report is dropped first, so a failed preparation leaves the buttons disabled.
    // Clearing the file name makes documentName use the order number.
    m_confirmation.reset();
    m_reportFileName.clear();
    QStringList notices;
    if (!prepared) {
        m_messages.warn(prepared.error().italian, prepared.error().english);
        notices << m_messages.choose(prepared.error().italian, prepared.error().english);
    } else {
        m_confirmation = std::move(*prepared);
        for (const MessageText &warning : std::as_const(m_confirmation->warnings)) {
            m_messages.warn(warning.italian, warning.english);
            notices << m_messages.choose(warning.italian, warning.english);
        }
    }
    showPrepared(notices);
}

void PrintPanel::showReport(ReportLayout layout, const QString &fileName)
{
    m_preview->hide();
    // The report is wrapped as a confirmation with an empty number and no warnings;
    // m_reportFileName supplies its name instead.
    m_confirmation = PreparedConfirmation{QString(), std::move(layout), {}};
    m_reportFileName = fileName;
    showPrepared({});
}

void PrintPanel::showPrepared(const QStringList &notices)
{
    m_notice->setText(notices.join(u'\n'));
    m_notice->setVisible(!notices.isEmpty());
    setButtonsEnabled(m_confirmation.has_value());
    // Regenerating the preview emits paintRequested, which renders the report just stored.
    m_preview->updatePreview();
    m_preview->setCurrentPage(1);
    m_preview->show();
    showPageNumber(1);
}

QString PrintPanel::documentName() const
{
    // This dereferences m_confirmation, so callers must check that a report is prepared, as
    // cmdPdf_Click and cmdPrint_Click do.
    return m_reportFileName.isEmpty()
               ? ConfirmationPrint::suggestedFileName(m_confirmation->number, m_state.english())
               : m_reportFileName;
}

void PrintPanel::FlatButton2_Click()
{
    if (m_orderButtons) {
        // Only buttons recorded when the frame opened get their states back.
        for (auto saved = m_savedStates.cbegin(); saved != m_savedStates.cend(); ++saved) {
            if (auto *button = m_orderButtons->findChild<QWidget *>(saved.key()))
                button->setEnabled(saved.value());
        }
        if (auto *button = m_orderButtons->findChild<QWidget *>(printButton))
            button->setEnabled(true);
    }
    m_savedStates.clear();
    emit closeRequested();
}

void PrintPanel::goToPage(int page)
{
    // The preview tells its new page only once it has scrolled there.
    page = std::clamp(page, 1, std::max(1, m_preview->pageCount()));
    m_preview->setCurrentPage(page);
    showPageNumber(page);
}

void PrintPanel::showPageNumber(int page)
{
    // With nothing prepared, the label is empty.
    const int count = m_confirmation ? m_preview->pageCount() : 0;
    m_pageLabel->setText(
        count == 0
            ? QString()
            : m_messages.choose(QStringLiteral("Pagina %1 di %2"), QStringLiteral("Page %1 of %2"))
                  .arg(page)
                  .arg(count));
}

void PrintPanel::cmdPdf_Click()
{
    if (!m_confirmation)
        return;
    // The home folder is used when there is no documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(documentName());
    const QString path = m_choosePdfFile(suggested);
    if (path.isEmpty())
        return;
    // Only a failed save is reported; success gives no message.
    if (auto saved = ConfirmationPrint::savePdf(*m_confirmation, path); !saved)
        m_messages.warn(saved.error().italian, saved.error().english);
}

void PrintPanel::cmdPrint_Click()
{
    if (!m_confirmation)
        return;
    // A new printer for each job, set up like the preview's, so the printed pages are laid out
    // like the previewed ones.
    QPrinter printer(QPrinter::HighResolution);
    setUpPaper(printer);
    printer.setDocName(documentName());
    if (!m_printDialog(printer))
        return;
    // Only a page range chosen in the dialog limits the pages; any other choice passes 1 and 0.
    const bool range = printer.printRange() == QPrinter::PageRange;
    if (!ReportRenderer::render(m_confirmation->layout, printer, range ? printer.fromPage() : 1,
                                range ? printer.toPage() : 0))
        m_messages.warn(QStringLiteral("Impossibile stampare sulla stampante scelta."),
                        QStringLiteral("Cannot print on the chosen printer."));
}
