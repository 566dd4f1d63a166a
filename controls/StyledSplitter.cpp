/*
 * Lays out a grid of panes in rows and columns and lets the user drag the bars between them.
 * CreateStatic fixes the grid once, and SetPane, the info setters and the mouse handlers then
 * change panes or track settings. RecalcLayout turns each track's ideal size into a position and a
 * size, moves the panes and asks for a repaint. Bar rectangles, hit tests and cell rectangles are
 * derived from those results, so they are only as fresh as the last layout.
 */
#include "controls/StyledSplitter.h"
#include "controls/SysColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace controls {

CStyledSplitter::CStyledSplitter(QWidget* parent) : QWidget(parent), m_barColor(GetSysColor(COLOR_BTNSHADOW)) {
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change when the mouse merely passes over a bar.
    setMouseTracking(true);
    // Looks that leave the pane borders undrawn show the window colour there.
    setAutoFillBackground(true);
}

bool CStyledSplitter::CreateStatic(int rows, int columns) {
    if (rows < 1 || columns < 1 || !m_rows.empty())
        return false;
    m_rows.assign(static_cast<std::size_t>(rows), Track{});
    m_columns.assign(static_cast<std::size_t>(columns), Track{});
    // Panes are stored row by row: in a grid of 2 rows and 3 columns, row 1, column 0 is entry 1 *
    // 3 + 0 = 3.
    m_panes.assign(static_cast<std::size_t>(rows * columns), nullptr);
    RecalcLayout();
    return true;
}

void CStyledSplitter::SetPane(int row, int column, QWidget* pane) {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return;
    pane->setParent(this);
    m_panes[static_cast<std::size_t>(row * GetColumnCount() + column)] = pane;
    // Qt hides a widget when its parent changes, so the pane has to be shown again. The pane must
    // not be null.
    pane->show();
    RecalcLayout();
}

QWidget* CStyledSplitter::GetPane(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return nullptr;
    return m_panes[static_cast<std::size_t>(row * GetColumnCount() + column)];
}

// Replaces the whole track, clearing its position and size, and does not lay out. The new values
// show after the next RecalcLayout.
void CStyledSplitter::SetRowInfo(int row, int ideal, int minimum) {
    if (row >= 0 && row < GetRowCount())
        m_rows[static_cast<std::size_t>(row)] = {ideal, minimum, 0, 0};
}

void CStyledSplitter::SetColumnInfo(int column, int ideal, int minimum) {
    if (column >= 0 && column < GetColumnCount())
        m_columns[static_cast<std::size_t>(column)] = {ideal, minimum, 0, 0};
}

int CStyledSplitter::RowHeight(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].size : 0;
}

int CStyledSplitter::ColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].size : 0;
}

void CStyledSplitter::SetBarStyle(int style) {
    m_barStyle = style;
    update();
}

void CStyledSplitter::SetBarColor(COLORREF color) {
    m_barColor = color;
    update();
}

void CStyledSplitter::SetBarBitmaps(const QImage& vertical, const QImage& horizontal) {
    m_verticalBarBitmap = vertical;
    m_horizontalBarBitmap = horizontal;
    update();
}

// Hands out the space from the start, with a gap after each track. With a total of 300 and ideals
// 100, 100 and 0, the tracks start at 0, 105 and 210 and get 100, 100 and 90. With a total of 120
// they get 100, 15 and 0. The minimum plays no part here; it limits only dragging.
void CStyledSplitter::LayoutTracks(std::vector<Track>& tracks, int total) {
    int position = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Track& t = tracks[i];
        const int left = std::max(total - position, 0);
        // The last pane takes what is left; the others their ideal size while it fits.
        t.size = i + 1 == tracks.size() ? left : std::min(std::max(t.ideal, 0), left);
        t.position = position;
        position += t.size + kGap;
    }
}

void CStyledSplitter::RecalcLayout() {
    LayoutTracks(m_rows, height());
    LayoutTracks(m_columns, width());
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            // An entry is null where no pane was set or where the pane has since been deleted. The
            // inset leaves a one-pixel frame for the border drawing.
            if (QWidget* pane = GetPane(r, c)) {
                const QRect cell = CellRect(r, c);
                pane->setGeometry(cell.adjusted(kBorder, kBorder, -kBorder, -kBorder));
            }
        }
    }
    update();
}

QRect CStyledSplitter::CellRect(int row, int column) const {
    const Track& r = m_rows[static_cast<std::size_t>(row)];
    const Track& c = m_columns[static_cast<std::size_t>(column)];
    return QRect(c.position, r.position, c.size, r.size);
}

std::vector<QRect> CStyledSplitter::BarRects() const {
    std::vector<QRect> bars;
    for (std::size_t i = 0; i + 1 < m_columns.size(); ++i)
        bars.emplace_back(m_columns[i].position + m_columns[i].size, 0, kGap, height());
    for (std::size_t i = 0; i + 1 < m_rows.size(); ++i)
        bars.emplace_back(0, m_rows[i].position + m_rows[i].size, width(), kGap);
    return bars;
}

// Column bars are tried first, so a press where two bars cross drags the column bar. The index is
// that of the track before the bar, the one a drag resizes.
std::optional<CStyledSplitter::Hit> CStyledSplitter::HitTest(QPoint point) const {
    for (std::size_t i = 0; i + 1 < m_columns.size(); ++i) {
        const int at = m_columns[i].position + m_columns[i].size;
        if (point.x() >= at && point.x() < at + kGap)
            return Hit{true, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i + 1 < m_rows.size(); ++i) {
        const int at = m_rows[i].position + m_rows[i].size;
        if (point.y() >= at && point.y() < at + kGap)
            return Hit{false, static_cast<int>(i)};
    }
    return std::nullopt;
}

void CStyledSplitter::resizeEvent(QResizeEvent*) {
    RecalcLayout();
}

void CStyledSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_tracking = HitTest(at);
    if (m_tracking) {
        const auto& tracks = m_tracking->columnBar ? m_columns : m_rows;
        const Track& t = tracks[static_cast<std::size_t>(m_tracking->index)];
        // Remembers where inside the bar it was grabbed, so that it doesn't jump to the mouse. For
        // a track at 0 with size 100, a press at 102 gives 2.
        m_trackOffset = (m_tracking->columnBar ? at.x() : at.y()) - (t.position + t.size);
    }
}

void CStyledSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!m_tracking) {
        const auto hit = HitTest(at);
        if (hit)
            setCursor(hit->columnBar ? Qt::SplitHCursor : Qt::SplitVCursor);
        else
            unsetCursor();
        return;
    }
    auto& tracks = m_tracking->columnBar ? m_columns : m_rows;
    Track& t = tracks[static_cast<std::size_t>(m_tracking->index)];
    // The track's start stays put during the drag, since only the tracks after it move. With a
    // start of 0 and an offset of 2, a mouse at 150 asks for a size of 148.
    const int wanted = (m_tracking->columnBar ? at.x() : at.y()) - m_trackOffset - t.position;
    // Only the lower limit is applied here; LayoutTracks cuts a size that exceeds the space left.
    t.ideal = std::max(wanted, t.minimum);
    RecalcLayout();
}

void CStyledSplitter::mouseReleaseEvent(QMouseEvent*) {
    m_tracking.reset();
}

} // namespace controls
