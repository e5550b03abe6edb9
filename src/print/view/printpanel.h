#pragma once

#include "confirmationprint.h"

#include <QGroupBox>
#include <QHash>
#include <QPrinter>
#include <functional>
#include <optional>

class DataFolder;
class Messages;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;
struct Globali;

// The print frame of the main window (frmStampa): the order confirmation in a preview
// (VSP) with zoom and page navigation, sent to a printer or saved as a PDF. While the frame
// is open the order buttons are disabled; closing it gives them back their states.
class PrintPanel final : public QGroupBox {
    Q_OBJECT
public:
    using PdfFileChooser = std::function<QString(const QString &suggestedPath)>;
    using PrintDialog = std::function<bool(QPrinter &printer)>;

    PrintPanel(const DataFolder &folder, const Globali &state, Messages &messages,
               QWidget *parent = nullptr);

    // The bar that holds the order buttons (cmdEsci, cmdModificaOrdine, cmdTestata,
    // cmdOrdine, cmdNote, cmdStampa), found there by name.
    void setOrderButtons(QWidget *bar) { m_orderButtons = bar; }
    // Replace the file and print dialogs (tests answer them without a window).
    void setPdfFileChooser(PdfFileChooser chooser) { m_choosePdfFile = std::move(chooser); }
    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }

    // Generates the confirmation of the stored order and shows it; the order buttons are
    // disabled until the frame is closed.
    void cmdStampa_Click(const QString &orderNumber);
    // Shows a report laid out elsewhere (the sales statistics) with the same preview,
    // printer and PDF buttons; fileName is the name the PDF and the print job get.
    void showReport(ReportLayout layout, const QString &fileName);
    // Closes the frame and gives the order buttons back their states.
    void FlatButton2_Click();
    void cmdPdf_Click();
    void cmdPrint_Click();

    QPrintPreviewWidget *preview() const { return m_preview; }
    const std::optional<PreparedConfirmation> &confirmation() const { return m_confirmation; }

signals:
    void closeRequested();

private:
    void goToPage(int page);
    void showPageNumber(int page);
    void setButtonsEnabled(bool enabled);
    void showPrepared(const QStringList &notices);
    QString documentName() const;
    QPushButton *addButton(const char *name, const QString &italian, const QString &english);

    const DataFolder &m_folder;
    const Globali &m_state;
    Messages &m_messages;
    QPrinter m_previewPrinter;
    QPrintPreviewWidget *m_preview;
    QLabel *m_pageLabel;
    QLabel *m_notice;
    QWidget *m_orderButtons = nullptr;
    QHash<QString, bool> m_savedStates;
    std::optional<PreparedConfirmation> m_confirmation;
    QString m_reportFileName; // set for a report that is not a confirmation
    PdfFileChooser m_choosePdfFile;
    PrintDialog m_printDialog;
};
