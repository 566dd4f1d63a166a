/*
 * Shows a label in link colours and reports clicks on it. The mouse handlers feed SetHovering,
 * CurrentColor picks the colour for the state, and ApplyColor puts it into the palette the label
 * draws with. A click is passed on as a signal and a notice to the parent; the handler does not
 * open m_url itself.
 */
#include "controls/HyperLink.h"
#include "controls/ParentNotify.h"
#include "controls/QtColors.h"
#include "controls/SysColors.h"
#include "platform/ui/PlainText.h"

#include <QMouseEvent>

namespace controls {

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent), m_hoverColor(GetSysColor(COLOR_HIGHLIGHT)) {
    // A link's text is often a name or a message from the server: shown as it stands, never as markup.
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    ApplyColor();
}

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : CHyperLink(parent) {
    setText(text);
    PreSubclassWindow();
}

// Needs the text to be set already, because an empty m_url is filled from it, and the tooltip then
// shows the result. The constructor that takes a text calls this itself, after setText.
void CHyperLink::PreSubclassWindow() {
    if (m_url.isEmpty())
        m_url = text();
    QFont linkFont = font();
    linkFont.setUnderline(m_underline);
    setFont(linkFont);
    // The program's hand cursor is the platform's pointing hand.
    if (!m_cursorChosen) {
        m_cursor = QCursor(Qt::PointingHandCursor);
        setCursor(*m_cursor);
    }
    setToolTip(platform::PlainToolTip(m_url));
}

void CHyperLink::SetColors(COLORREF link, COLORREF visited, COLORREF hover) {
    m_linkColor = link;
    m_visitedColor = visited;
    // kSystemHover is a marker, not a colour, and is resolved to the system's highlight colour at
    // the time of the call.
    m_hoverColor = hover == kSystemHover ? GetSysColor(COLOR_HIGHLIGHT) : hover;
    ApplyColor();
}

void CHyperLink::SetLinkCursor(std::optional<QCursor> cursor) {
    // The flag records that a choice was made, even the choice of no cursor, so that
    // PreSubclassWindow doesn't put the hand back.
    m_cursorChosen = true;
    m_cursor = std::move(cursor);
    if (m_cursor)
        setCursor(*m_cursor);
    else
        unsetCursor();
}

COLORREF CHyperLink::CurrentColor() const {
    // Hovering wins over visited, so a visited link still lights up under the pointer.
    if (m_hovering)
        return m_hoverColor;
    return m_visited ? m_visitedColor : m_linkColor;
}

void CHyperLink::ApplyColor() {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(CurrentColor()));
    setPalette(pal);
    update();
}

void CHyperLink::SetHovering(bool on) {
    // Move events come in a stream; only a real change of state may cost a palette change and an
    // immediate repaint.
    if (m_hovering == on)
        return;
    m_hovering = on;
    ApplyColor();
    repaint();
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    SetHovering(true);
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetHovering(false);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    // While a button is held the label keeps receiving the mouse and gets no leave event, so the
    // position is checked here to end the hover when the pointer is dragged outside.
    SetHovering(rect().contains(event->position().toPoint()));
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        NotifyParent(this, platform::STN_CLICKED);
    }
}

} // namespace controls
