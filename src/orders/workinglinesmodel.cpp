/*
 * Keeps a list of rows read either from the working table or from one stored order's lines, and
 * writes each edit of the working table to the database at once before updating the list and
 * telling views. showWorkingTable or showStoredOrder picks the source and calls refresh, which
 * loads every row through load and resets the model. writeValue, appendLine and removeLines change
 * rows, and each refuses unless the model is editable and bound to the working table. One
 * connection is opened on first need by database and kept until releaseConnection; failures go out
 * through databaseError, and a failed load leaves the model empty.
 */
#include "workinglinesmodel.h"

#include "dbconnection.h"
#include "orderformat.h"
#include "orderrules.h"
#include "sql.h"

#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace {

// Used only by insertRow, which builds its statement from parts; the other statements spell
// Temp_ordnetc out, so renaming the table means changing both.
const QString workingTable = QStringLiteral("Temp_ordnetc");

// Every column but the price holds text, so an empty string there counts as nothing typed; the
// price is a double or null.
bool isTextColumn(int column)
{
    return column != WorkingLinesModel::PrezzoUni;
}

// Null fields become an empty QString, so a text column never holds a null QVariant and compares
// equal to an empty typed string.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

WorkingLinesModel::WorkingLinesModel(QString ordiniPath, QObject *parent)
    : QAbstractTableModel(parent)
    , m_path(std::move(ordiniPath))
{}

// Columns 2 to 21 fall to the default, e.g. column 2 gives NETC_QTATAGLIE1 and column 21 gives
// NETC_QTATAGLIE20; any other unnamed number also lands there, so callers keep columns in range.
QString WorkingLinesModel::fieldName(int column)
{
    switch (column) {
    case Articolo:
        return QStringLiteral("NETC_ARTICOLO");
    case Colore:
        return QStringLiteral("NETC_COLORE");
    case TotaleQta:
        return QStringLiteral("TOTALEQTA");
    case DescArt:
        return QStringLiteral("DESC_ART");
    case DescCol:
        return QStringLiteral("DESC_Col");
    case PrezzoUni:
        return QStringLiteral("Prezzo_Uni");
    default:
        return QStringLiteral("NETC_QTATAGLIE%1").arg(column - FirstSize + 1);
    }
}

// m_editable is set before refresh so the reset already reports the extra new-row line through
// rowCount.
void WorkingLinesModel::showWorkingTable(bool editable)
{
    m_source = Source::WorkingTable;
    m_orderNumber.clear();
    m_editable = editable;
    refresh();
}

void WorkingLinesModel::showStoredOrder(const QString &orderNumber)
{
    m_source = Source::StoredOrder;
    // The number is normalised by OrderRules when it can be; otherwise the trimmed text is matched
    // as given against NETT_RIFORDINE.
    m_orderNumber = OrderRules::orderNumber(orderNumber).value_or(orderNumber.trimmed());
    m_editable = false;
    refresh();
}

void WorkingLinesModel::refresh()
{
    // Loading happens before the reset, so views never see a half-read list; on failure the model
    // is emptied, and the error goes out only after endResetModel, so a slot reacting to it sees a
    // consistent model.
    auto rows = load();
    beginResetModel();
    m_rows = rows ? std::move(*rows) : QList<Row>();
    endResetModel();
    if (!rows)
        fail(rows.error());
}

void WorkingLinesModel::releaseConnection()
{
    // The rows go before the connection, so nothing is read through a closed connection; the next
    // show reopens it through database.
    beginResetModel();
    m_source = Source::None;
    m_orderNumber.clear();
    m_editable = false;
    m_rows.clear();
    endResetModel();
    m_connection.reset();
}

std::expected<QSqlDatabase, QString> WorkingLinesModel::database()
{
    // A failed open keeps nothing, so the next call tries again.
    if (!m_connection) {
        auto opened = DbConnection::open(m_path);
        if (!opened)
            return std::unexpected(opened.error().message);
        m_connection.emplace(std::move(*opened));
    }
    return m_connection->database();
}

std::expected<QList<WorkingLinesModel::Row>, QString> WorkingLinesModel::load()
{
    // No source yields an empty list without touching the database.
    if (m_source == Source::None)
        return QList<Row>();
    auto db = database();
    if (!db)
        return std::unexpected(db.error());

    // rowid is fetched as row_id beside the other fields so each row can later be updated or
    // deleted by it; stored lines use rowid to break ties in NETC_PROGRESSIVO.
    auto query =
        m_source == Source::WorkingTable
            ? Sql::exec(*db, QStringLiteral("SELECT rowid AS row_id, * FROM Temp_ordnetc ") +
                                 OrderStore::workingLinesOrder)
            : Sql::exec(*db,
                        QStringLiteral("SELECT rowid AS row_id, * FROM ORDNETC"
                                       " WHERE NETT_RIFORDINE = :number"
                                       " ORDER BY NETC_PROGRESSIVO, rowid"),
                        {{QStringLiteral("number"), m_orderNumber}});
    if (!query)
        return std::unexpected(query.error().message);

    QList<Row> rows;
    while (query->next()) {
        const QSqlRecord record = query->record();
        Row row;
        row.rowid = record.value(QStringLiteral("row_id")).toLongLong();
        for (int column = 0; column < ColumnCount; ++column) {
            const QVariant value = record.value(fieldName(column));
            // The price is kept as a double or null; every other field as a string.
            if (column == PrezzoUni)
                row.values[column] = value.isNull() ? QVariant() : QVariant(value.toDouble());
            else
                row.values[column] = textOf(value);
        }
        rows.append(std::move(row));
    }
    return rows;
}

QString WorkingLinesModel::text(int row, int column) const
{
    // Out-of-range cells, the new-row line among them, read as empty; a price comes out through
    // QString::number, not the shown format that data uses.
    if (row < 0 || row >= lineCount() || column < 0 || column >= ColumnCount)
        return {};
    const QVariant &value = m_rows.at(row).values.at(column);
    if (column == PrezzoUni)
        return value.isNull() ? QString() : QString::number(value.toDouble());
    return value.toString();
}

std::optional<double> WorkingLinesModel::price(int row) const
{
    // A null price gives nullopt, and so does the new-row line, which lies past the end of m_rows.
    if (row < 0 || row >= lineCount() || m_rows.at(row).values.at(PrezzoUni).isNull())
        return std::nullopt;
    return m_rows.at(row).values.at(PrezzoUni).toDouble();
}

bool WorkingLinesModel::lacksPrice(int row) const
{
    // An article not checked yet (no description) is not known to lack anything.
    return !text(row, DescArt).isEmpty() && price(row).value_or(0.0) == 0.0;
}

QColor WorkingLinesModel::lacksPriceColour()
{
    return QColor(255, 200, 140);
}

// Both unitPrice and price take Prezzo_Uni, since the model keeps no NETC_PREZZO; the new-row line
// gives a line of empty texts.
OrderLine WorkingLinesModel::line(int row) const
{
    OrderLine line;
    line.article = text(row, Articolo);
    line.colour = text(row, Colore);
    for (int size = 0; size < sizeCount; ++size)
        line.sizes[size] = text(row, FirstSize + size);
    line.total = text(row, TotaleQta);
    line.articleDescription = text(row, DescArt);
    line.colourDescription = text(row, DescCol);
    line.unitPrice = price(row);
    line.price = line.unitPrice;
    return line;
}

bool WorkingLinesModel::setText(int row, int column, const QString &text)
{
    if (column == PrezzoUni) {
        if (text.trimmed().isEmpty())
            return writeValue(row, column, QVariant());
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok && writeValue(row, column, value);
    }
    return writeValue(row, column, text);
}

bool WorkingLinesModel::setPrice(int row, double price)
{
    return writeValue(row, PrezzoUni, price);
}

bool WorkingLinesModel::writeValue(int row, int column, const QVariant &value)
{
    // row may equal lineCount, which is the new-row line when editable; a read-only model is
    // refused by the first check already.
    if (!m_editable || m_source != Source::WorkingTable || column < 0 || column >= ColumnCount ||
        row < 0 || row > lineCount())
        return false;

    if (isNewRowLine(row)) {
        // Nothing typed on the new-row line adds no row.
        if (value.isNull() || (isTextColumn(column) && value.toString().isEmpty()))
            return true;
        // Only the typed field goes into the INSERT; the cached row is built blank rather than
        // read back.
        auto rowid = insertRow({{fieldName(column), value}});
        if (!rowid) {
            fail(rowid.error());
            return false;
        }
        Row added;
        added.rowid = *rowid;
        for (int c = 0; c < ColumnCount; ++c)
            added.values[c] = c == PrezzoUni ? QVariant() : QVariant(QString());
        // The new-row line becomes the added row, still blank, and a new one appears below
        // it; then the typed value arrives in the added row. The cursor stays on the row
        // being typed.
        beginInsertRows({}, row + 1, row + 1);
        m_rows.append(std::move(added));
        endInsertRows();
        // row now indexes the appended row, because row equalled the old lineCount.
        m_rows[row].values[column] = value;
        emit dataChanged(index(row, column), index(row, column));
        return true;
    }

    // An unchanged value skips the UPDATE and the signal, so retyping the same text writes
    // nothing.
    if (m_rows.at(row).values.at(column) == value)
        return true;
    auto db = database();
    if (!db) {
        fail(db.error());
        return false;
    }
    // The field name is joined into the statement because placeholders cannot name columns; it
    // comes only from fieldName.
    auto updated = Sql::exec(
        *db,
        QStringLiteral("UPDATE Temp_ordnetc SET ") + fieldName(column) +
            QStringLiteral(" = :value WHERE rowid = :rowid"),
        {{QStringLiteral("value"), value}, {QStringLiteral("rowid"), m_rows.at(row).rowid}});
    if (!updated) {
        fail(updated.error().message);
        return false;
    }
    // The cache changes only after the database took the update, so a refused write leaves the
    // cell as it was.
    m_rows[row].values[column] = value;
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

// One placeholder per field, :v0, :v1 and on, in the map's sorted key order; e.g. DESC_ART and
// NETC_ARTICOLO give (DESC_ART, NETC_ARTICOLO) VALUES (:v0, :v1). The new row's id comes from
// lastInsertId.
std::expected<qint64, QString> WorkingLinesModel::insertRow(const QVariantMap &fields)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    QStringList names;
    QStringList placeholders;
    QVariantMap params;
    int n = 0;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it, ++n) {
        names << it.key();
        placeholders << QStringLiteral(":v%1").arg(n);
        params.insert(QStringLiteral("v%1").arg(n), it.value());
    }
    auto inserted = Sql::exec(*db,
                              QStringLiteral("INSERT INTO ") + workingTable + QStringLiteral(" (") +
                                  names.join(u", ") + QStringLiteral(") VALUES (") +
                                  placeholders.join(u", ") + u')',
                              params);
    if (!inserted)
        return std::unexpected(inserted.error().message);
    return inserted->lastInsertId().toLongLong();
}

// Unlike the new-row line, this writes every column plus NETC_PREZZO, which takes line.price or,
// without one, the unit price.
bool WorkingLinesModel::appendLine(const OrderLine &line)
{
    if (!m_editable || m_source != Source::WorkingTable)
        return false;
    Row added;
    added.values[Articolo] = line.article;
    added.values[Colore] = line.colour;
    for (int size = 0; size < sizeCount; ++size)
        added.values[FirstSize + size] = line.sizes[size];
    added.values[TotaleQta] = line.total;
    added.values[DescArt] = line.articleDescription;
    added.values[DescCol] = line.colourDescription;
    added.values[PrezzoUni] = line.unitPrice ? QVariant(*line.unitPrice) : QVariant();

    QVariantMap fields;
    for (int column = 0; column < ColumnCount; ++column)
        fields.insert(fieldName(column), added.values[column]);
    fields.insert(QStringLiteral("NETC_PREZZO"),
                  line.price ? QVariant(*line.price) : added.values[PrezzoUni]);
    auto rowid = insertRow(fields);
    if (!rowid) {
        fail(rowid.error());
        return false;
    }
    added.rowid = *rowid;
    // The row goes in at lineCount, which on an editable model puts it just above the new-row
    // line.
    const int row = lineCount();
    beginInsertRows({}, row, row);
    m_rows.append(std::move(added));
    endInsertRows();
    return true;
}

bool WorkingLinesModel::removeLines(QList<int> rows)
{
    if (!m_editable || m_source != Source::WorkingTable)
        return false;
    QList<qint64> rowids;
    for (const int row : std::as_const(rows)) {
        // Out-of-range indices, the new-row line among them, and repeated rows are dropped before
        // anything is deleted; with nothing left the call succeeds without a database call.
        if (row >= 0 && row < lineCount() && !rowids.contains(m_rows.at(row).rowid))
            rowids << m_rows.at(row).rowid;
    }
    if (rowids.isEmpty())
        return true;

    auto db = database();
    if (!db) {
        fail(db.error());
        return false;
    }
    // All deletes share one transaction; a failed delete returns before commit and leaves the
    // cache untouched.
    auto transaction = Transaction::begin(*db);
    if (!transaction) {
        fail(transaction.error().message);
        return false;
    }
    for (const qint64 rowid : std::as_const(rowids)) {
        auto deleted =
            Sql::exec(*db, QStringLiteral("DELETE FROM Temp_ordnetc WHERE rowid = :rowid"),
                      {{QStringLiteral("rowid"), rowid}});
        if (!deleted) {
            fail(deleted.error().message);
            return false;
        }
    }
    if (auto committed = transaction->commit(); !committed) {
        fail(committed.error().message);
        return false;
    }
    // Each row is found again by its id as it goes: a view told of one removal may already
    // have changed the rows before the next.
    for (const qint64 rowid : std::as_const(rowids)) {
        const auto found = std::ranges::find(m_rows, rowid, &Row::rowid);
        if (found == m_rows.end())
            continue;
        const int row = int(found - m_rows.begin());
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    return true;
}

void WorkingLinesModel::fail(const QString &message)
{
    emit databaseError(message);
}

int WorkingLinesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // An editable model counts one more row, the new-row line.
    return lineCount() + (m_editable ? 1 : 0);
}

int WorkingLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WorkingLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Display shows the price in OrderFormat's unit-price form while the edit role gives the
        // plain number, so an editor starts from text setText can parse.
        if (column == PrezzoUni) {
            const std::optional<double> value = price(index.row());
            return value ? OrderFormat::unitPrice(*value) : QString();
        }
        return text(index.row(), column);
    case Qt::EditRole:
        return text(index.row(), column);
    case Qt::BackgroundRole:
        // Only the price cell of a line that lacks a price is coloured.
        if (column == PrezzoUni && lacksPrice(index.row()))
            return lacksPriceColour();
        return {};
    case Qt::TextAlignmentRole:
        if (column >= FirstSize && column <= LastSize)
            return int(Qt::AlignCenter);
        if (column == TotaleQta || column == PrezzoUni)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool WorkingLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only cells that flags marks editable reach setText, and the value is passed as text.
    if (role != Qt::EditRole || !index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return setText(index.row(), index.column(), value.toString());
}

Qt::ItemFlags WorkingLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Totals and prices are computed; descriptions come from the master data.
    if (m_editable && index.column() <= LastSize)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant WorkingLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal captions are the field names; vertical ones are empty except the star on the
    // new-row line.
    if (orientation == Qt::Vertical)
        return isNewRowLine(section) ? QStringLiteral("*") : QString();
    return fieldName(section);
}
