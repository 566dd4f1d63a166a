#pragma once
// A strip of text tabs for a pane: the user picks a tab by clicking it, and the owner asks which one is
// picked (there is no notification). Tabs hang from the top edge of what they head, or stand on the
// bottom edge of it; when they don't fit and the strip is told to, two arrow buttons at its right end
// scroll them.
//
// Mouse moves are not taken: after the strip has drawn its hover look they go on to the owner, which may
// act on where the mouse is.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace client {

class CTabStrip : public QWidget {
    Q_OBJECT
public:
    // The strip lies above its content: tabs open downwards into it.
    static constexpr std::uint32_t kStyleTop = 0x400;
    // Arrow buttons appear only while the tabs don't fit.
    static constexpr std::uint32_t kStyleAutoScroll = 0x4;
    static constexpr int kTabWidth = 61;
    static constexpr int kFirstTabX = 2;
    static constexpr int kArrowWidth = 15;

    explicit CTabStrip(QWidget* parent = nullptr);

    // Returns the index the tab took (the end for an index past it), -1 for a negative one.
    int InsertItem(int index, const QString& text);
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    QString GetItemText(int index) const;
    // The previous selection; -1 and no change for an index that is no tab.
    int SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    void ModifyStyle(std::uint32_t remove, std::uint32_t add);
    std::uint32_t GetStyle() const { return m_style; }

    // Where a tab is drawn now, in the strip's coordinates; empty for no tab or one scrolled away.
    QRect GetItemRect(int index) const;
    bool ArrowsShown() const;
    int FirstVisible() const { return m_first; }

signals:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int TabAt(const QPoint& point) const;
    QRect LeftArrowRect() const;
    QRect RightArrowRect() const;
    void PaintTab(QPainter& painter, int index) const;
    void PaintArrow(QPainter& painter, const QRect& rect, bool left, bool enabled) const;
    void ClampFirst();

    std::vector<QString> m_tabs;
    std::uint32_t m_style = 0;
    int m_selected = -1;
    int m_hot = -1;
    int m_first = 0;
};

} // namespace client
