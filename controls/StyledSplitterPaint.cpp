/*
 * Paints the splitter's bars, crossings and pane borders from the rectangles of the last layout.
 * paintEvent passes each piece to OnDrawSplitter, which picks the look by the bar style and mostly
 * starts from DrawBase, then puts a colour or tiles over it. An override of OnDrawSplitter can
 * therefore change one kind of piece and leave the rest to the base.
 */
#include "controls/GdiDraw.h"
#include "controls/StyledSplitter.h"
#include "controls/SysColors.h"

#include <QPainter>

namespace controls {

void CStyledSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const QRect& bar : BarRects())
        OnDrawSplitter(&painter, splitBar, bar);
    // The crossings come after the bars because column and row bars run the full height and width
    // and overlap there. In the solid, flat and tiled looks this puts a plain face-coloured square
    // over the colour or tiles.
    for (std::size_t c = 0; c + 1 < m_columns.size(); ++c)
        for (std::size_t r = 0; r + 1 < m_rows.size(); ++r)
            OnDrawSplitter(
                &painter, splitIntersection,
                QRect(m_columns[c].position + m_columns[c].size, m_rows[r].position + m_rows[r].size, kGap, kGap));
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            OnDrawSplitter(&painter, splitBorder, CellRect(r, c));
}

void CStyledSplitter::DrawBase(QPainter& painter, ESplitType kind, const QRect& rect) {
    if (kind == splitBorder)
        Draw3dRect(painter, WinRect::From(rect), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        FillSolidRect(painter, WinRect::From(rect), GetSysColor(COLOR_BTNFACE));
}

void CStyledSplitter::TileBitmap(QPainter& painter, const QRect& rect, const QImage& bitmap) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return;
    // The tiles are laid out from the splitter's origin, so bars in different places continue one pattern.
    const int w = bitmap.width();
    const int h = bitmap.height();
    for (int y = rect.top(); y <= rect.bottom();) {
        // The second modulo keeps the offset in range for negative coordinates: with h = 8, y = -3
        // gives 5.
        const int sy = ((y % h) + h) % h;
        const int rows = std::min(h - sy, rect.bottom() + 1 - y);
        for (int x = rect.left(); x <= rect.right();) {
            const int sx = ((x % w) + w) % w;
            // Takes what is left of the tile or of the bar, whichever is less. For a tile 8 wide
            // and a bar from x = 100 to 104, the first piece is 4 columns from offset 4, the
            // second 1 column from offset 0. QRect's right edge is inclusive, hence the + 1.
            const int columns = std::min(w - sx, rect.right() + 1 - x);
            painter.drawImage(QPoint(x, y), bitmap, QRect(sx, sy, columns, rows));
            x += columns;
        }
        y += rows;
    }
}

void CStyledSplitter::OnDrawSplitter(QPainter* painter, ESplitType kind, const QRect& rect) {
    if (painter == nullptr) {
        update(rect);
        return;
    }
    const WinRect r = WinRect::From(rect);
    switch (m_barStyle) {
    case SPLIT_STYLE_DEFAULT:
        DrawBase(*painter, kind, rect);
        break;
    case SPLIT_STYLE_SOLID:
        if (kind == splitBorder) {
            Draw3dRect(*painter, r, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        }
        DrawBase(*painter, kind, rect);
        if (kind == splitBar)
            FillSolidRect(*painter, r, m_barColor);
        break;
    case SPLIT_STYLE_TILED:
    case SPLIT_STYLE_TILED_GRIP:
        // Nothing is drawn for the border here, so the widget's automatically filled background
        // shows around the panes.
        if (kind == splitBorder)
            break;
        DrawBase(*painter, kind, rect);
        if (kind == splitBar) {
            // The direction is told from the shape alone: a bar wider than it is high lies between
            // rows, and a square one counts as vertical.
            TileBitmap(*painter, rect, rect.height() < rect.width() ? m_horizontalBarBitmap : m_verticalBarBitmap);
            if (m_barStyle == SPLIT_STYLE_TILED_GRIP && !m_gripBitmap.isNull())
                painter->drawImage(rect.topLeft(), m_gripBitmap);
        }
        break;
    case SPLIT_STYLE_FLAT:
        if (kind == splitBorder) {
            FrameRect(*painter, r, m_barColor);
            break;
        }
        DrawBase(*painter, kind, rect);
        if (kind == splitBar)
            FillSolidRect(*painter, r, m_barColor);
        break;
    default:
        break;
    }
}

} // namespace controls
