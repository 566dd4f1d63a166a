#include "framework/TimedMsgBox.h"

#include "platform/ui/Messages.h"

#include <QScreen>

namespace framework {

CTimedMsgBox::CTimedMsgBox(TimedMsgSettings settings, QWidget* parent) : CTimedMsgBase(std::move(settings), parent) {
    setModal(true);
}

int CTimedMsgBox::DoModal() {
    InitDialog();
    // Answered already (a test, or a countdown that ran out before the box was shown): no loop to run.
    if (!HasEnded())
        exec();
    return m_result;
}

void CTimedMsgBox::EndDialog(int result) {
    if (HasEnded())
        return;
    m_result = result;
    KillCountdown();
    done(result);
}

namespace {

TimedMsgSettings WithModelessSeconds(TimedMsgSettings settings) {
    if (settings.seconds <= 0)
        settings.seconds = 10;
    return settings;
}

} // namespace

CTimedMsgWnd::CTimedMsgWnd(TimedMsgSettings settings, QWidget* parent, platform::HWND mainWindow)
    : CTimedMsgBase(WithModelessSeconds(std::move(settings)), parent), m_mainWindow(mainWindow) {}

CTimedMsgWnd* CTimedMsgWnd::Create(TimedMsgSettings settings, QWidget* parent, platform::HWND mainWindow) {
    auto* box = new CTimedMsgWnd(std::move(settings), parent, mainWindow);
    box->InitDialog();
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

void CTimedMsgWnd::OnInitDialog() {
    CTimedMsgBase::OnInitDialog();
    if (const QWidget* main = parentWidget()) {
        const QRect frame = main->window()->geometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    } else if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void CTimedMsgWnd::EndTimedMsg() {
    if (m_ended)
        return;
    m_ended = true;
    KillCountdown();
    hide();
    PostNcDestroy();
}

void CTimedMsgWnd::PostNcDestroy() {
    if (m_mainWindow != platform::HWND{})
        platform::PostMessage(m_mainWindow, platform::WM_CLOSE);
    // The window is gone from now on: later posts to it fail, even before Qt deletes the object.
    DestroyHandle();
    deleteLater();
}

} // namespace framework
