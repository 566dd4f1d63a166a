#pragma once
// A static splitter: a fixed grid of panes separated by bars that the user drags, with its own bar sizes
// and five looks for bars and pane borders, among them bars tiled with skin bitmaps.

#include "controls/ColorRef.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace controls {

enum SplitStyle : int {
    SPLIT_STYLE_DEFAULT = 0,
    SPLIT_STYLE_SOLID = 1,
    SPLIT_STYLE_TILED = 2,
    SPLIT_STYLE_TILED_GRIP = 3,
    SPLIT_STYLE_FLAT = 4,
};

class CStyledSplitter : public QWidget {
    Q_OBJECT
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    explicit CStyledSplitter(QWidget* parent = nullptr);

    // Makes the grid; panes are placed afterwards. False for an empty grid or one made already.
    bool CreateStatic(int rows, int columns);
    // The pane becomes a child of the splitter.
    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    int RowHeight(int row) const;
    int ColumnWidth(int column) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }

    void SetBarStyle(int style);
    int BarStyle() const { return m_barStyle; }
    void SetBarColor(COLORREF color);
    // The tiles of bars between columns and of bars between rows.
    void SetBarBitmaps(const QImage& vertical, const QImage& horizontal);

    virtual void RecalcLayout();
    // Without a painter the area is only marked for repainting.
    virtual void OnDrawSplitter(QPainter* painter, ESplitType kind, const QRect& rect);

    // The bars' rectangles in splitter coordinates: between columns first, then between rows.
    std::vector<QRect> BarRects() const;

    static constexpr int kBarSize = 5;
    static constexpr int kGap = 5;
    static constexpr int kBorder = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The platform splitter's own look of each kind.
    void DrawBase(QPainter& painter, ESplitType kind, const QRect& rect);

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int position = 0; // where the cell starts
        int size = 0; // what the layout gave it
    };
    struct Hit {
        bool columnBar;
        int index;
    };

    void LayoutTracks(std::vector<Track>& tracks, int total);
    std::optional<Hit> HitTest(QPoint point) const;
    QRect CellRect(int row, int column) const;
    static void TileBitmap(QPainter& painter, const QRect& rect, const QImage& bitmap);

    std::vector<Track> m_rows;
    std::vector<Track> m_columns;
    std::vector<QPointer<QWidget>> m_panes;
    std::optional<Hit> m_tracking;
    int m_trackOffset = 0;

    int m_barStyle = SPLIT_STYLE_DEFAULT;
    COLORREF m_barColor;
    QImage m_verticalBarBitmap;
    QImage m_horizontalBarBitmap;
    QImage m_gripBitmap;
};

} // namespace controls
