/*
 * Each recording window logs a message, marked with whether a blocking wait is running, and then
 * hands it to its hook, whose result goes back to the sender, or answers 0 without one.
 */
#include "support_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

namespace testing_ui {

std::vector<Received> MessageLog::For(platform::HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    // The matches are copied under the lock, so a test can walk them while another thread goes on
    // logging.
    std::vector<Received> out;
    for (const auto& r : m_entries)
        if (r.hwnd == hwnd)
            out.push_back(r);
    return out;
}

platform::LRESULT RecordingReceiver::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                               platform::MessageBlockPtr block) {
    // Logged before the hook runs, so a message whose hook throws or pumps further messages still
    // has its entry ahead of theirs.
    m_log.Add({GetSafeHwnd(), message, wParam, platform::IsInBlockingWait()});
    return m_hook ? m_hook(message, wParam, lParam, block) : 0;
}

platform::LRESULT RecordingWidget::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                             platform::MessageBlockPtr block) {
    m_log.Add({GetSafeHwnd(), message, wParam, platform::IsInBlockingWait()});
    return m_hook ? m_hook(message, wParam, lParam, block) : 0;
}

void RecordingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    m_lastPainted = m_colour;
    if (platform::IsInBlockingWait())
        ++m_paintsDuringWait;
}

void PumpFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace testing_ui
