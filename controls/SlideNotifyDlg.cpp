/*
 * Slides a popup up from the bottom of the work area, holds it there and slides it down again.
 * Popup starts the slide timer, each tick changes the top of m_rect in OnSlideTick, and MoveToRect
 * applies that to the window. At full height the stay timer takes over; when it fires, or SlideOut
 * is called, m_showing turns false and the same ticks shrink the popup until DestroyWindow ends
 * it. The object deletes itself, so its creator must not.
 */
#include "controls/SlideNotifyDlg.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include <array>

namespace controls {

namespace {

WinRect ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? WinRect{0, 0, 800, 600} : WinRect::From(screen->availableGeometry());
}

// Which hooks have run lives on the application object, as long as the program runs.
constexpr std::array<const char*, 3> kHookProperties = {"kmqtNotifierShowHalfDone", "kmqtNotifierHideTwoThirdsDone",
                                                        "kmqtNotifierHideHalfDone"};

} // namespace

// The left edge is settled here, before SetSize or Popup. With a right edge of 1920 and one popup
// out it is 1920 - 10 - 250 = 1660.
CSlideNotifyDlg::CSlideNotifyDlg() : QDialog(nullptr), m_workArea(ScreenWorkArea()), m_bottom(m_workArea.bottom) {
    // Each popup already out pushes the new one 10 pixels further left.
    m_left = m_workArea.right - 10 * NotifiersOnScreen() - 250;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CSlideNotifyDlg::~CSlideNotifyDlg() = default;

void CSlideNotifyDlg::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

int CSlideNotifyDlg::NotifiersOnScreen() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (const auto* notifier = qobject_cast<CSlideNotifyDlg*>(widget); notifier && notifier->m_onScreen)
            ++count;
    }
    return count;
}

// A property that was never set reads as false, which means pending. Without an application object
// there is nowhere to keep the mark, so the hook stays pending.
bool CSlideNotifyDlg::HookPending(OnceHook hook) {
    return qApp == nullptr || !qApp->property(kHookProperties[static_cast<std::size_t>(hook)]).toBool();
}

// The mark is shared by all popups, so each hook runs for the first popup to reach its point and
// is then skipped for later ones.
bool CSlideNotifyDlg::TakeHook(OnceHook hook) {
    if (!HookPending(hook))
        return false;
    if (qApp != nullptr)
        qApp->setProperty(kHookProperties[static_cast<std::size_t>(hook)], true);
    return true;
}

QWidget* CSlideNotifyDlg::CreateControl(const platform::DialogItem&, QWidget*) {
    return nullptr;
}

bool CSlideNotifyDlg::Popup(const platform::DialogTemplate* dialog, QWidget* keepInFront) {
    // Starts with no height at the bottom edge. The window isn't shown here; the first tick does
    // that in MoveToRect.
    m_rect = {m_left, m_bottom, m_left + m_width, m_bottom};
    m_gradient.SetDirection(CGradient::TopToBottom);
    m_gradient.SetColors({m_topColor, m_topColor, m_bottomColor});
    if (dialog != nullptr) {
        platform::BuildDialog(*dialog, this, [this](const platform::DialogItem& item, QWidget* parent) {
            return CreateControl(item, parent);
        });
        // The template's window kind gives way to the popup's own.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    // A refusal comes before the timer starts and before m_onScreen is set, so such a popup
    // neither slides nor shifts later ones.
    if (!OnInitDialog())
        return false;
    const QPointer<QWidget> front(keepInFront);
    if (front) {
        front->raise();
        front->activateWindow();
    }
    platform::SetTimer(GetSafeHwnd(), kSlideTimer, kSlidePeriodMs);
    m_onScreen = true;
    return true;
}

// Can also cut the showing short: the popup shrinks from whatever height it has reached.
void CSlideNotifyDlg::SlideOut() {
    platform::KillTimer(GetSafeHwnd(), kStayTimer);
    platform::SetTimer(GetSafeHwnd(), kSlideTimer, kSlidePeriodMs);
    m_showing = false;
}

platform::LRESULT CSlideNotifyDlg::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                             platform::MessageBlockPtr) {
    if (message != platform::WM_TIMER)
        return 0;
    if (wParam == kSlideTimer) {
        OnSlideTick();
    } else if (wParam == kStayTimer) {
        // The timer repeats until it is killed, and one firing is enough to begin the hiding.
        platform::KillTimer(GetSafeHwnd(), kStayTimer);
        platform::SetTimer(GetSafeHwnd(), kSlideTimer, kSlidePeriodMs);
        m_showing = false;
    }
    return 0;
}

void CSlideNotifyDlg::OnSlideTick() {
    if (m_showing) {
        m_rect.top -= kSlideStep;
        const int fullTop = m_rect.bottom - m_height;
        if (m_rect.top <= fullTop) {
            // A height that is no multiple of the step still ends at exactly its full height.
            m_rect.top = fullTop;
            MoveToRect();
            platform::KillTimer(GetSafeHwnd(), kSlideTimer);
            platform::SetTimer(GetSafeHwnd(), kStayTimer, static_cast<platform::UINT>(m_stayMs));
            OnShown();
            return;
        }
        // The final step returns above, so a popup that gets from below half to full height in one
        // step doesn't take this hook.
        if (m_rect.bottom - m_rect.top >= m_height / 2 && TakeHook(OnceHook::ShowHalf))
            OnShowHalf();
    } else {
        m_rect.top += kSlideStep;
        if (m_rect.top >= m_rect.bottom) {
            platform::KillTimer(GetSafeHwnd(), kSlideTimer);
            DestroyWindow();
            return;
        }
        // With a height of 120 the two hiding hooks come due at 80 and 60 pixels. They are tested
        // separately, so one step may run both, in this order.
        if (m_rect.bottom - m_rect.top <= 2 * m_height / 3 && TakeHook(OnceHook::HideTwoThirds))
            OnHideTwoThirds();
        if (m_rect.bottom - m_rect.top <= m_height / 2 && TakeHook(OnceHook::HideHalf))
            OnHideHalf();
    }
    MoveToRect();
}

void CSlideNotifyDlg::MoveToRect() {
    // The geometry is set before the first show, so the window appears in its place.
    setGeometry(m_rect.ToQRect());
    if (!isVisible())
        show();
    update();
}

void CSlideNotifyDlg::DestroyWindow() {
    hide();
    // Cleared at once, because the object exists until its deferred deletion and would otherwise
    // still count in NotifiersOnScreen.
    m_onScreen = false;
    DestroyHandle();
    // The object goes with its window, once the current message is done with it.
    deleteLater();
}

void CSlideNotifyDlg::paintEvent(QPaintEvent*) {
    // The gradient is squeezed into the part that is out, so it is whole at every step of the slide.
    QPainter painter(this);
    m_gradient.Draw(painter, 0, 0, m_width, m_rect.bottom - m_rect.top);
}

} // namespace controls
