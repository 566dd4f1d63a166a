/*
 * Draws the caption's skin button and, on a click, sends the main frame a request for the skin
 * menu together with the place the button occupies. The click signal leads to AskForMenu, which
 * converts the button's position through MenuButtonRect. Hover events only flip m_hot and ask for
 * a repaint; paintEvent reads it with the pressed state to choose the opacity.
 */
#include "framework/SkinCaptionButton.h"

#include "framework/FrameworkMessages.h"
#include "framework/GameFrameWnd.h"
#include "platform/ui/Messages.h"

#include <QPainter>

namespace framework {

CSkinCaptionButton::CSkinCaptionButton(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("皮肤"));
    setToolTip(QStringLiteral("更换皮肤"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    connect(this, &QAbstractButton::clicked, this, [this] { AskForMenu(); });
}

QRect CSkinCaptionButton::MenuButtonRect() const {
    return QRect(mapToGlobal(QPoint(0, 0)) - window()->frameGeometry().topLeft(), size());
}

void CSkinCaptionButton::AskForMenu() {
    // Under any other kind of top-level window the request is dropped without a message.
    const auto* frame = dynamic_cast<const CGameFrameWnd*>(window());
    if (frame == nullptr)
        return;
    const QRect rect = MenuButtonRect();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to send exclusive
    // edges: left 10 and width 20 give right() 29, sent as 30.
    platform::SendMessage(frame->GetSafeHwnd(), WM_GAME_SKIN_MENU, 0, 0,
                          platform::MakeBlock<SkinMenuButton>(
                              SkinMenuButton{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}));
}

void CSkinCaptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half a pixel in on each side puts the one-pixel pen on pixel centres, so the antialiased
    // edge stays sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pale on whatever the skin puts behind it, with a dark edge and ink.
    const int alpha = isDown() ? 255 : m_hot ? 235 : 200;
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(245, 245, 235, alpha));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(font());
    const QString label = height() > width() ? text().split(QString(), Qt::SkipEmptyParts).join(QChar('\n')) : text();
    painter.drawText(box.translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, label);
}

void CSkinCaptionButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CSkinCaptionButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace framework
