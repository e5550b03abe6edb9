/*
 * Gives the whole application one look: the Fusion style, a palette built from the theme colours,
 * a default font, and one application style sheet. The palette covers what the sheet leaves alone,
 * such as disabled text; the sheet styles controls by class, by object name and by dynamic
 * property. A StyleRefresher is installed on the application so read-only rules follow changes.
 */
#include "theme.h"

#include "stylerefresher.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace Theme {
namespace {

// Selectors by object name (#frmZoom, #grdDati) reach only controls given those names, as named()
// does; FlatButton works as a type selector because the class has its own meta-object. Property
// selectors such as [nav="true"], [primary="true"] and [orderCommand="true"] are read when a
// widget is polished, so those properties must be set before the widget is shown; later changes
// are not seen, except read-only ones, which StyleRefresher re-polishes. A more specific rule,
// such as FlatButton[primary="true"], overrides the plain FlatButton rule on the properties both
// set.
const char *const styleSheet = R"(
QWidget#frmMenu { background: #f3f5f8; }
QWidget#titleBar { background: #1f3a5f; }
QLabel#Label2 { color: white; font-size: 13pt; font-weight: 600; padding-left: 14px; }
QLabel#lblDescAgente, QLabel#lblStagione { color: #c9d6e6; font-size: 10pt; }
QPushButton#Command1, QPushButton#Command2Close {
    color: white; background: transparent; border: none; font-size: 14pt;
    min-width: 40px; min-height: 34px; }
QPushButton#Command1:hover { background: #2c4d78; }
QPushButton#Command2Close:hover { background: #c0392b; }

QWidget#frmMostraMenu { background: #ffffff; border: 1px solid #d5dce4; border-radius: 8px; }
FlatButton[nav="true"] {
    text-align: left; padding: 14px 20px; border: 1px solid #d5dce4;
    border-left: 4px solid #2a7da8; border-radius: 6px;
    color: #1d2733; background: #f7f9fb; font-size: 12pt; font-weight: 600; }
FlatButton[nav="true"]:hover { background: #e6eef7; border-color: #2a7da8; color: #1f3a5f; }
FlatButton[nav="true"]:focus { border-color: #1f3a5f; }
QLabel[navHint="true"] { color: #5b6b7d; font-size: 9pt; padding-left: 6px; }

FlatButton {
    padding: 6px 16px; border: 1px solid #c3ccd7; border-radius: 5px;
    background: #ffffff; color: #1d2733; outline: none; }
FlatButton:hover { background: #e6eef7; border-color: #2a7da8; }
FlatButton:focus { border-color: #2a7da8; }
FlatButton:pressed { background: #d3e2f1; }
FlatButton:disabled { color: #9aa6b2; background: #f3f5f8; border-color: #d5dce4; }

QGroupBox { background: #ffffff; border: 1px solid #d5dce4; border-radius: 8px;
    margin-top: 18px; padding: 14px; font-weight: 600; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 6px; color: #1f3a5f;
    font-size: 11pt; }
QLineEdit { padding: 4px 6px; border: 1px solid #c3ccd7; border-radius: 4px;
    background: #ffffff; selection-background-color: #2a7da8; }
QLineEdit:focus { border-color: #2a7da8; }
/* Drawn by the style sheet rather than the platform style, whose right and bottom lines are
   lost at fractional scales (150 %). */
QTableView, QListView, QPlainTextEdit, QTextEdit { border: 1px solid #c3ccd7; }
QLineEdit[readOnly="true"], QPlainTextEdit[readOnly="true"], QTextEdit[readOnly="true"] {
    background: #eef1f5; color: #3b4856; border-color: #d5dce4; }
QLineEdit[readOnly="true"]:focus { border-color: #2a7da8; }
QLineEdit:disabled { background: #eef1f5; color: #9aa6b2; border-color: #d5dce4; }
/* A cell being typed in the order lines: three digits fit a size column. */
QTableView#grdDati QLineEdit { padding: 0; border: none; border-radius: 0; }
QCheckBox:disabled, QRadioButton:disabled { color: #9aa6b2; }
QTableView { gridline-color: #d5dce4; selection-background-color: #2a7da8;
    selection-color: white; }
QHeaderView::section { background: #e9eef4; color: #1d2733; padding: 4px;
    border: none; border-right: 1px solid #d5dce4; border-bottom: 1px solid #d5dce4; }
QLabel#placeholderText { color: #5b6b7d; font-size: 11pt; }

/* The order archive. */
QWidget#frmVisualizzaOrd { background: #f3f5f8; }
QWidget#frmVisualizzaOrd QLabel#lblTitolo { background: #1f3a5f; color: white; font-size: 13pt; font-weight: 600;
    padding: 10px 18px; }
QFrame#frmOpzioni { background: #ffffff; border: 1px solid #d5dce4; border-radius: 8px; }
QLabel#lblOpzioni { color: #1f3a5f; font-weight: 600; }
QLabel#lblMostra { color: #3b4856; }
QTableView#flxOrdini { background: #ffffff; border: 1px solid #c3ccd7; gridline-color: #e3e8ee;
    outline: 0; }
QTableView#flxOrdini::item { padding: 0 6px; }
QLabel#lblDatiNuovoOrdine { color: #1f3a5f; font-weight: 600; }
QFrame#sectionRule { color: #d5dce4; }
QLabel#lblWait { color: #5b6b7d; }
FlatButton[orderCommand="true"] { text-align: left; padding: 7px 14px; }
FlatButton[primary="true"] { background: #2a7da8; border-color: #2a7da8; color: white;
    font-weight: 600; }
FlatButton[primary="true"]:hover { background: #1f6a90; }

/* The lookup window. */
QDialog#frmZoom { background: #f3f5f8; border: 1px solid #1f3a5f; }
QLabel#lblIntestazione { background: #1f3a5f; }
QLabel#lblTestata, QLabel#lblTestataIN { color: white; font-size: 12pt; font-weight: 600; }
QLabel#lblCerca { color: #3b4856; }
QLabel#lblTaglie { color: #1f3a5f; font-weight: 600; }
QLabel#lblHint { color: #5b6b7d; font-size: 9pt; }
QLabel#Label1 { color: #1f3a5f; font-weight: 600; }
QTableView#flxGridZoom { background: #ffffff; alternate-background-color: #f5f8fb;
    border: 1px solid #c3ccd7; gridline-color: #e3e8ee; }
QTableView#flxGridZoom:focus { border-color: #2a7da8; }
QTableView#flxGridZoom::item { padding: 0 6px; }

/* The first-run window. */
QWidget#frmInstall QLabel#lblTitolo { font-size: 15pt; font-weight: 600; color: #1f3a5f; }
QLabel#lblAvviso { color: #5b6b7d; }
QLabel#lblAnagraficaMancante { background: #fff6e0; border: 1px solid #e8c77a;
    border-left: 4px solid #d99a1c; border-radius: 4px; padding: 8px 10px; color: #1d2733; }
)";

} // namespace

void apply(QApplication &application)
{
    // Set first: switching styles resets the application palette to the style's own, so the
    // palette below is read only after Fusion is in place.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starts from the current application palette, so roles not set below keep Fusion's values.
    QPalette palette = application.palette();
    palette.setColor(QPalette::Window, canvas);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf9, 0xfb));
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled controls must look disabled: greyed text, and boxes without the white of a
    // field that takes typing.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, canvas);
    application.setPalette(palette);

    // Every widget without a font of its own inherits this family at 10 points; if the family is
    // not installed, Qt picks a substitute.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    application.setFont(font);
    // Set after the palette: sheet rules override the palette on the properties they name, and
    // widgets without a matching rule keep the palette colours. The sheet is plain ASCII, so
    // reading it as Latin-1 keeps every character.
    application.setStyleSheet(QString::fromLatin1(styleSheet));
    // Filtering on the application object sees events sent to every object, which is how one
    // StyleRefresher reaches every box; the application parents it, so it lives as long as the
    // application. Each call of apply installs another one.
    application.installEventFilter(new StyleRefresher(&application));
}

} // namespace Theme
