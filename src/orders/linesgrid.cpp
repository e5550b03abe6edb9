#include "linesgrid.h"

#include "workinglinesmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

bool isCommandKey(int key)
{
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

// The command a key gives: its key code, and Shift+F6 (keep the line as a size run) as
// LinesGrid::keepSizeRunCommand.
int commandOf(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 && event->modifiers().testFlag(Qt::ShiftModifier))
        return LinesGrid::keepSizeRunCommand;
    return event->key();
}

// A key that would change a cell's text (as opposed to moving about).
bool isEditingKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The cell editor: a plain line edit. Its keys pass here first, so quantities are filtered
// as they are typed, and a command key first writes what was typed, then runs.
class CellDelegate final : public QStyledItemDelegate {
public:
    explicit CellDelegate(LinesGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem & /*option*/,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        m_editor = editor;
        editor->setFrame(false);
        editor->setProperty("gridColumn", index.column());
        if (LinesGrid::isQuantityColumn(index.column()))
            editor->setAlignment(Qt::AlignCenter);
        return editor;
    }

    // The editor of the cell being typed, if any.
    QLineEdit *openEditor() const { return m_editor; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (!editor || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (isCommandKey(key->key())) {
            // Written at once, not through the queued commit of Return: the command reads
            // the cell right after.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->handleCommandKey(commandOf(key));
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ControlModifier) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->leaveGrid();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The cursor moves on like a Tab outside the editor; the cell reached is checked
            // and may send the cursor elsewhere, so no editor is opened there by itself.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->stepCursor(key->key() == Qt::Key_Tab);
            return true;
        }
        const int column = editor->property("gridColumn").toInt();
        if (LinesGrid::isQuantityColumn(column) &&
            !LinesGrid::acceptsQuantityKey(key->text(), key->key(), editor->text(),
                                           int(editor->selectedText().size())))
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    LinesGrid *m_grid;
    mutable QPointer<QLineEdit> m_editor;
};

} // namespace

LinesGrid::LinesGrid(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("grdDati"));
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LinesGrid::setSizeColumnCheck(std::function<bool(int column)> check)
{
    m_sizeColumnCheck = std::move(check);
}

bool LinesGrid::isQuantityColumn(int column)
{
    return column >= WorkingLinesModel::FirstSize && column <= WorkingLinesModel::LastSize;
}

bool LinesGrid::acceptsQuantityKey(const QString &typed, int key, const QString &currentText,
                                   int selectedLength)
{
    const bool backspace = key == Qt::Key_Backspace;
    const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
    if (!backspace && !digit) {
        // Keys that type nothing (arrows, Tab, Escape, Delete) keep their meaning; any other
        // character is discarded.
        return typed.isEmpty() || !typed.at(0).isPrint();
    }
    // A full cell takes nothing more, not even a backspace, unless the key replaces a
    // selection: the largest quantity is 999.
    return selectedLength > 0 || currentText.size() < 3;
}

bool LinesGrid::takesQuantity(int column) const
{
    return !m_sizeColumnCheck || m_sizeColumnCheck(column);
}

void LinesGrid::placeCursor(int row, int column)
{
    if (!model())
        return;
    const QModelIndex target = model()->index(row, column);
    if (!target.isValid())
        return;
    m_placing = true;
    setCurrentIndex(target);
    m_placing = false;
    scrollTo(target);
}

int LinesGrid::displayedRows() const
{
    return model() ? model()->rowCount() : 0;
}

QModelIndex LinesGrid::commitEdit()
{
    QLineEdit *editor = static_cast<CellDelegate *>(itemDelegate())->openEditor();
    if (state() != EditingState || !editor)
        return {};
    const QModelIndex edited = currentIndex();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return edited;
}

void LinesGrid::leaveGrid()
{
    // Tab moves between cells; the focus chain goes on to the buttons below the grid.
    QWidget::focusNextPrevChild(true);
}

void LinesGrid::stepCursor(bool forward)
{
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

void LinesGrid::handleCommandKey(int key)
{
    emit commandKey(key == Qt::Key_Enter ? int(Qt::Key_Return) : key);
}

void LinesGrid::keyPressEvent(QKeyEvent *event)
{
    const auto *lines = qobject_cast<const WorkingLinesModel *>(model());
    const bool editable = lines && lines->isEditable();
    const int column = currentIndex().column();

    if (editable && column == WorkingLinesModel::PrezzoUni && isEditingKey(event)) {
        emit priceKeyRefused();
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() & Qt::ControlModifier) {
        leaveGrid();
        return;
    }
    if (isCommandKey(event->key()) || event->key() == Qt::Key_Delete) {
        handleCommandKey(commandOf(event));
        return;
    }
    if (isQuantityColumn(column) && isEditingKey(event)) {
        // Only digits start a quantity, and only in a size the article has.
        if (!editable || !takesQuantity(column) ||
            !acceptsQuantityKey(event->text(), event->key(), QString(), 0))
            return;
    }
    QTableView::keyPressEvent(event);
}

void LinesGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class writes the editor of the cell being left first.
    QTableView::currentChanged(current, previous);
    if (!m_placing)
        emit cellEntered(current, previous);
}

void LinesGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            emit lookupRequested(index);
        return;
    }
    QTableView::mousePressEvent(event);
}

bool LinesGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger != QAbstractItemView::NoEditTriggers && index.isValid() &&
        isQuantityColumn(index.column()) && !takesQuantity(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void LinesGrid::keyboardSearch(const QString & /*search*/)
{
    // Typing never jumps to another row.
}

void LinesGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}
