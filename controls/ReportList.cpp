/*
 * Implements a table that behaves like a report list, with columns built from a text spec.
 * SetColumnSpec merely stores the text; RebuildColumns has to follow before the table matches it,
 * and FindColumn searches the text, not the table. Cells are created on demand: the setters go
 * through Cell, which makes a missing one, while the getters read a missing cell as empty or 0.
 * Each column's original width is kept on its header item, and FitColumns works out the current
 * widths from it.
 */
#include "controls/ReportList.h"

#include "net/TextUtil.h"

#include <QScrollBar>

#include <array>
#include <string>

namespace controls {

namespace {

// The format and the made width are stored on header items, and kDataRole on the cells of column
// 0. Removing column 0, as RebuildColumns does, therefore drops the item data of all rows.
constexpr int kFormatRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole;
constexpr int kMadeWidthRole = Qt::UserRole + 2;

Qt::Alignment AlignmentOf(int format) {
    // Just the two low bits choose the alignment. The value 3, which is also what ColumnFormat's
    // -1 leaves, falls through to left.
    switch (format & 3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Reads a field the way atoi does; what is not a number is 0.
int FieldNumber(const QString& field) {
    // Parsing stops at the first character that is no digit, so "120px" gives 120.
    const std::string text = field.trimmed().toStdString();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return static_cast<int>(value);
}

} // namespace

CReportHeaderCtrl::CReportHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CReportListCtrl::CReportListCtrl(QWidget* parent) : QTableWidget(parent), m_header(new CReportHeaderCtrl(this)) {
    setHorizontalHeader(m_header);
    m_header->setStretchLastSection(false);
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A vertical scroll bar coming or going changes the width there is.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // The fit is queued so that column widths are not changed from inside the scroll bar's own
        // range change.
        if (m_fitColumns)
            QMetaObject::invokeMethod(
                this, [this] { FitColumns(); }, Qt::QueuedConnection);
    });
}

// Switching it off leaves the columns at their current widths, because FitColumns then returns at
// once.
void CReportListCtrl::SetFitColumns(bool fit) {
    m_fitColumns = fit;
    FitColumns();
}

int CReportListCtrl::MadeWidth(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header != nullptr ? header->data(kMadeWidthRole).toInt() : 0;
}

void CReportListCtrl::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    FitColumns();
}

void CReportListCtrl::FitColumns() {
    if (!m_fitColumns || columnCount() == 0)
        return;
    long long total = 0;
    for (int c = 0; c < columnCount(); ++c)
        total += MadeWidth(c);
    const int room = viewport()->width();
    // Columns that were all made with width 0 would otherwise lead to a division by zero below.
    if (total <= 0 || room <= 0)
        return;
    if (room >= total) {
        for (int c = 0; c < columnCount(); ++c)
            setColumnWidth(c, MadeWidth(c));
        return;
    }
    // The last column takes what the rounding leaves, so the columns end exactly at the edge.
    int used = 0;
    for (int c = 0; c + 1 < columnCount(); ++c) {
        // Working from the made widths, not the current ones, keeps repeated resizing from piling
        // up rounding losses. Three columns of 100 in a room of 200 get 66, 66 and, for the last,
        // 68.
        const int width = static_cast<int>(MadeWidth(c) * room / total);
        setColumnWidth(c, width);
        used += width;
    }
    setColumnWidth(columnCount() - 1, room - used);
}

void CReportListCtrl::RebuildColumns() {
    DeleteAllColumns();
    // The spec is cut in its decoded form: a '|' byte can't hide inside a character there.
    std::string copy = m_columnSpec.toStdString();
    std::array<char*, kMaxSpecFields> raw{};
    const int count = net::SplitFields(copy.data(), raw.data(), kMaxSpecFields, nullptr);
    std::vector<QString> fields;
    fields.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        fields.push_back(QString::fromUtf8(raw[static_cast<std::size_t>(i)]));
    // An incomplete group at the end is dropped: 7 fields make 2 columns.
    InsertColumns(count / 3, fields);
}

void CReportListCtrl::InsertColumns(int count, const std::vector<QString>& fields) {
    for (int i = 0; i < count && static_cast<std::size_t>(3 * i + 2) < fields.size(); ++i) {
        const auto base = static_cast<std::size_t>(3 * i);
        // The spec has the width before the format, while InsertColumn takes the format first,
        // hence + 2 before + 1. Column 1 uses field 3 as title, 4 as width and 5 as format.
        InsertColumn(i, fields[base], FieldNumber(fields[base + 2]), FieldNumber(fields[base + 1]), i);
    }
    ApplyFixedColumns();
}

int CReportListCtrl::FindColumn(const QString& name) const {
    const QStringList fields = m_columnSpec.split('|');
    // Looks at every third field, so a width or format can't match as a name. In
    // "Name|120|0|Size|80|1" the name "size" is found at field 3, which is column 1.
    for (int i = 0; i + 2 < fields.size() && i < kMaxSpecFields; i += 3) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i / 3;
    }
    return -1;
}

void CReportListCtrl::DeleteAllColumns() {
    // Deletes from the front, so the index stays 0 while the rest move up.
    for (int n = m_header->count(); n > 0; --n)
        DeleteColumn(0);
}

void CReportListCtrl::AddExtendedStyle(std::uint32_t bits) {
    m_extendedStyle |= bits;
    if (m_extendedStyle & LVS_EX_FULLROWSELECT)
        setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid((m_extendedStyle & LVS_EX_GRIDLINES) != 0);
}

int CReportListCtrl::ClearSelection() {
    clearSelection();
    return rowCount();
}

// A row without item data reads as 0, so a search for 0 also finds rows whose data was never set.
int CReportListCtrl::FindItemByData(std::intptr_t value) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (GetItemData(row) == value)
            return row;
    }
    return -1;
}

bool CReportListCtrl::IsColumnFixed(int column) const {
    return column >= 0 && column < kMaxColumns && m_fixed[static_cast<std::size_t>(column)];
}

void CReportListCtrl::ApplyFixedColumns() {
    // A fixed column refuses to be dragged wider or narrower.
    for (int c = 0; c < columnCount(); ++c)
        m_header->setSectionResizeMode(c, IsColumnFixed(c) ? QHeaderView::Fixed : QHeaderView::Interactive);
}

int CReportListCtrl::InsertColumn(int position, const QString& title, int format, int width, int /*subItem*/) {
    position = std::clamp(position, 0, columnCount());
    insertColumn(position);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(AlignmentOf(format));
    header->setData(kFormatRole, format);
    // Kept apart from the section's current width, which FitColumns overwrites, so a shrunken
    // column can grow back. It must be stored before the FitColumns call below, which reads it.
    header->setData(kMadeWidthRole, std::max(width, 0));
    setHorizontalHeaderItem(position, header);
    setColumnWidth(position, std::max(width, 0));
    FitColumns();
    return position;
}

bool CReportListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= columnCount())
        return false;
    removeColumn(column);
    return true;
}

int CReportListCtrl::ColumnFormat(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header == nullptr ? -1 : header->data(kFormatRole).toInt();
}

// Gives null for a position outside the table, which the setters turn into false. A new cell takes
// its alignment from the column's format, and the table owns it after setItem.
QTableWidgetItem* CReportListCtrl::Cell(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(AlignmentOf(ColumnFormat(column)));
        setItem(row, column, cell);
    }
    return cell;
}

int CReportListCtrl::InsertItem(int index, const QString& text, int image) {
    // The text and picture live in the cell of column 0, so without columns there is nowhere to
    // put them.
    if (columnCount() == 0)
        return -1;
    index = std::clamp(index, 0, rowCount());
    insertRow(index);
    Cell(index, 0)->setText(text);
    SetItemImage(index, image);
    return index;
}

bool CReportListCtrl::SetItemText(int row, int column, const QString& text) {
    QTableWidgetItem* cell = Cell(row, column);
    if (cell == nullptr)
        return false;
    cell->setText(text);
    return true;
}

QString CReportListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell == nullptr ? QString() : cell->text();
}

bool CReportListCtrl::SetItemData(int row, std::intptr_t data) {
    QTableWidgetItem* cell = Cell(row, 0);
    if (cell == nullptr)
        return false;
    cell->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

std::intptr_t CReportListCtrl::GetItemData(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell == nullptr ? 0 : static_cast<std::intptr_t>(cell->data(kDataRole).toLongLong());
}

bool CReportListCtrl::SetItemImage(int row, int image) {
    QTableWidgetItem* cell = Cell(row, 0);
    if (cell == nullptr)
        return false;
    // An index outside the image list, such as the default -1, clears the icon.
    cell->setIcon(image >= 0 && static_cast<std::size_t>(image) < m_images.size()
                      ? m_images[static_cast<std::size_t>(image)]
                      : QIcon());
    return true;
}

bool CReportListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

bool CReportListCtrl::IsItemSelected(int row) const {
    // Column 0 stands for the whole row here, even if other cells are selected.
    const QTableWidgetItem* cell = item(row, 0);
    return cell != nullptr && cell->isSelected();
}

void CReportListCtrl::SetItemSelected(int row, bool selected) {
    for (int c = 0; c < columnCount(); ++c) {
        // Missing cells are created first, since a cell that doesn't exist has no selection state
        // to set.
        if (QTableWidgetItem* cell = Cell(row, c))
            cell->setSelected(selected);
    }
}

void CReportListCtrl::SetImageList(std::vector<QIcon> images, QSize size) {
    // Items already in the list keep their old icons, because SetItemImage puts the icon itself
    // into the cell, not its index.
    m_images = std::move(images);
    setIconSize(size);
}

} // namespace controls
