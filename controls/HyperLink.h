#pragma once
// A static text that acts as a link: it tells its parent when clicked, changes colour while the mouse is
// over it, shows a hand cursor and a tooltip. The dialog that owns it handles the click.

#include "controls/ColorRef.h"

#include <QCursor>
#include <QLabel>

#include <optional>

namespace controls {

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    static constexpr COLORREF kDefaultLinkColor = 0xEE0000;
    static constexpr COLORREF kDefaultVisitedColor = 0x8B1A55;
    // As the hover colour: the system highlight colour.
    static constexpr COLORREF kSystemHover = 0xFFFFFFFF;

    explicit CHyperLink(QWidget* parent = nullptr);
    // Made and bound in one step, with its text.
    CHyperLink(const QString& text, QWidget* parent);

    // Binding to the dialog's text: the text becomes the tooltip (unless a URL was set), the font loses its
    // underline and the hand cursor is taken unless a cursor was set.
    void PreSubclassWindow();

    void SetColors(COLORREF link, COLORREF visited, COLORREF hover = kSystemHover);
    // No cursor: the control leaves whatever cursor the mouse brought in.
    void SetLinkCursor(std::optional<QCursor> cursor);

    bool IsHovering() const { return m_hovering; }
    COLORREF CurrentColor() const;
    const QString& Url() const { return m_url; }

signals:
    // The parent's notice of a click.
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHovering(bool on);
    void ApplyColor();

    COLORREF m_linkColor = kDefaultLinkColor;
    COLORREF m_visitedColor = kDefaultVisitedColor;
    COLORREF m_hoverColor;
    bool m_hovering = false;
    bool m_visited = false;
    bool m_underline = false;
    QString m_url;
    std::optional<QCursor> m_cursor;
    bool m_cursorChosen = false;
};

} // namespace controls
