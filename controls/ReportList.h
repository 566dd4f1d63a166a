#pragma once
// A report-style list whose columns come from one text, the column spec "name|width|format|name|...", with
// lookups of columns by name and of rows by their item data.

#include <QHeaderView>
#include <QTableWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace controls {

// Column formats of the spec.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
// Extended styles.
inline constexpr std::uint32_t LVS_EX_GRIDLINES = 0x01;
inline constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20;

class CReportHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CReportHeaderCtrl(QWidget* parent = nullptr);

    int SortColumn() const { return m_sortColumn; }

private:
    // No column of the program is sorted, so the header draws as the standard one.
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

class CReportListCtrl : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSpecFields = 1024;
    static constexpr int kMaxColumns = 256;

    explicit CReportListCtrl(QWidget* parent = nullptr);

    void SetColumnSpec(const QString& spec) { m_columnSpec = spec; }
    const QString& ColumnSpec() const { return m_columnSpec; }
    void RebuildColumns();
    void InsertColumns(int count, const std::vector<QString>& fields);
    // The first column of the spec with that title, ignoring case; -1 when none.
    int FindColumn(const QString& name) const;
    void DeleteAllColumns();
    void AddExtendedStyle(std::uint32_t bits);
    std::uint32_t ExtendedStyle() const { return m_extendedStyle; }
    // Returns the item count.
    int ClearSelection();
    // The first row whose item data is the value, -1 when none.
    int FindItemByData(std::intptr_t value) const;
    bool IsColumnFixed(int column) const;

    CReportHeaderCtrl& Header() { return *m_header; }

    // The list-control operations the program uses, by row and column index.
    int InsertColumn(int position, const QString& title, int format, int width, int subItem);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return columnCount(); }
    int ColumnFormat(int column) const;
    int InsertItem(int index, const QString& text, int image = -1);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data);
    std::intptr_t GetItemData(int row) const;
    bool SetItemImage(int row, int image);
    bool DeleteItem(int row);
    void DeleteAllItems() { setRowCount(0); }
    int GetItemCount() const { return rowCount(); }
    bool IsItemSelected(int row) const;
    void SetItemSelected(int row, bool selected);
    // The pictures items show by index.
    void SetImageList(std::vector<QIcon> images, QSize size);
    // On, the columns keep the widths they were made with while the list is wide enough for them all, and
    // shrink in proportion to fit it when it is narrower, so no column is cut off at the right edge.
    void SetFitColumns(bool fit);
    // The width a column was made with.
    int MadeWidth(int column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    QTableWidgetItem* Cell(int row, int column);
    void ApplyFixedColumns();

    CReportHeaderCtrl* m_header;
    QString m_columnSpec;
    std::array<bool, kMaxColumns> m_fixed{};
    std::uint32_t m_extendedStyle = 0;
    std::vector<QIcon> m_images;
    bool m_fitColumns = false;
};

} // namespace controls
