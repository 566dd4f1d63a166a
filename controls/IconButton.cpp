/*
 * Keeps the state that painting reads: the icons, the six colours and the hover flag, along with
 * the tooltip text. Setters check their arguments before they write, then ask for a repaint
 * through update(), which only schedules it. Mouse moves set the hover flag on a flat button;
 * leaving, losing focus, being disabled or the window's deactivation clears it through
 * CancelHover. Colours set by the owner last until the application palette changes.
 */
#include "controls/IconButton.h"
#include "controls/ButtonColors.h"
#include "controls/ParentNotify.h"
#include "controls/SysColors.h"

#include "platform/ui/PlainText.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QMouseEvent>

namespace controls {

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering would
    // not start.
    setMouseTracking(true);
    setAutoDefault(false);
    SetDefaultColors(false);
    connect(this, &QPushButton::clicked, this, [this] { NotifyParent(this, platform::BN_CLICKED); });
}

CIconButton::~CIconButton() = default;

void CIconButton::Redraw(bool redraw) {
    if (redraw)
        update();
}

int CIconButton::SetIcons(const QImage& hot, const QImage& normal) {
    // Both go first, so a null hot icon leaves the button bare even when a normal icon is given.
    m_hotIcon = QImage();
    m_normalIcon = QImage();
    if (!hot.isNull()) {
        m_hotIcon = hot.convertToFormat(QImage::Format_ARGB32);
        if (!normal.isNull())
            m_normalIcon = normal.convertToFormat(QImage::Format_ARGB32);
    }
    update();
    return kButtonOk;
}

int CIconButton::LoadIcons(int hotId, int normalId) {
    auto load = [](int id) { return QImage::fromData(platform::LoadResourceData(platform::ResourceType::Icon, id)); };
    const QImage hot = load(hotId);
    if (normalId == kGreyedIcon)
        return SetIcons(hot, GreyedCopy{});
    return SetIcons(hot, normalId == 0 ? QImage() : load(normalId));
}

int CIconButton::SetIcons(const QImage& hot, GreyedCopy) {
    return SetIcons(hot, hot.isNull() ? QImage() : MakeGreyedImage(hot));
}

int CIconButton::SetFlat(bool flat, bool redraw) {
    m_flatButton = flat;
    Redraw(redraw);
    return kButtonOk;
}

int CIconButton::SetColor(std::uint8_t index, COLORREF color, bool redraw) {
    if (index >= m_colors.size())
        return kButtonBadIndex;
    m_colors[index] = color;
    Redraw(redraw);
    return kButtonOk;
}

int CIconButton::GetColor(std::uint8_t index, COLORREF& color) const {
    if (index >= m_colors.size())
        return kButtonBadIndex;
    color = m_colors[index];
    return kButtonOk;
}

int CIconButton::AdjustColor(std::uint8_t index, std::int16_t offset, bool redraw) {
    if (index >= m_colors.size())
        return kButtonBadIndex;
    // Checked after the index: index 6 with offset 300 answers kButtonBadIndex, index 5 with
    // offset 300 kButtonBadOffset.
    if (offset < -255 || offset > 255)
        return kButtonBadOffset;
    m_colors[index] = AdjustColorChannels(m_colors[index], offset);
    Redraw(redraw);
    return kButtonOk;
}

int CIconButton::SetDefaultColors(bool redraw) {
    // Relies on the order of ButtonColorIndex: even slots (0, 2, 4) are backgrounds, odd slots (1,
    // 3, 5) are texts.
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        m_colors[i] = GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    Redraw(redraw);
    return kButtonOk;
}

int CIconButton::SetTooltipText(const QString& text, bool activate) {
    if (text.isNull())
        return kButtonOk;
    m_tooltip = text;
    setToolTip(activate ? platform::PlainToolTip(text) : QString());
    return kButtonOk;
}

void CIconButton::SetDefaultButton(bool on) {
    m_defaultButton = on;
    update();
}

void CIconButton::CancelHover() {
    if (m_flatButton && m_hot) {
        m_hot = false;
        update();
    }
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    // A drag that started elsewhere does not light the button up.
    if (((event->buttons() & Qt::LeftButton) && !m_hot) || !m_flatButton)
        return;
    // While the left button is held, Qt keeps sending moves from outside the rectangle, so this
    // test puts the light out. Dragged back in, the button stays unlit until release, because the
    // test above returns while the left button is down and the flag is off.
    if (rect().contains(event->position().toPoint())) {
        if (!m_hot) {
            m_hot = true;
            update();
        }
    } else {
        CancelHover();
    }
}

void CIconButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    CancelHover();
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CIconButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Both events arrive for either direction of change, hence the tests of the present state.
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
        (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        CancelHover();
}

bool CIconButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // The system colours changed: the owner's own colours give way to them.
    if (event->type() == QEvent::ApplicationPaletteChange)
        SetDefaultColors(true);
    return handled;
}

} // namespace controls
