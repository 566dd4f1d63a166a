#include "platform/ui/BlockingWait.h"

#include "platform/core/Clock.h"

#include "platform/ui/Messages.h"
#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// How often a wait looks at its condition and its deadline when nobody wakes it.
constexpr std::uint32_t kPollMs = 5;

class HoldScope {
public:
    explicit HoldScope(std::shared_ptr<detail::ThreadQueue> queue) : m_queue(std::move(queue)) { m_queue->Hold(); }
    ~HoldScope() { m_queue->Release(); }
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

private:
    std::shared_ptr<detail::ThreadQueue> m_queue;
};

} // namespace

WaitResult BlockingWait(const std::function<bool()>& ready, std::uint32_t timeoutMs, int readable) {
    const auto queue = detail::CurrentQueue();
    const bool gui = detail::IsGuiThread();
    // On a test's clock time passes only through Sleep, so the wait moves it along slice by slice.
    const bool realTime = UiClockIsReal();
    const auto start = UiTicks();
    HoldScope hold(queue);

    QTimer poll;
    if (gui) {
        // Guarantees that the event loop below returns now and then even when nothing else happens.
        poll.setInterval(static_cast<int>(kPollMs));
        poll.start();
    }
    // The event loop below sleeps in the same poll as this descriptor: its bytes wake the loop, which
    // then returns to ask ready() again, with no other thread in between.
    std::optional<QSocketNotifier> watch;
    if (gui && realTime && readable >= 0)
        watch.emplace(static_cast<qintptr>(readable), QSocketNotifier::Read);
    for (;;) {
        if (ready && ready())
            return WaitResult::Ready;
        const auto elapsed = UiTicks() - start;
        if (timeoutMs != kWaitForever && elapsed >= timeoutMs)
            return WaitResult::TimedOut;
        auto slice = static_cast<std::uint64_t>(kPollMs);
        if (timeoutMs != kWaitForever)
            slice = std::min<std::uint64_t>(slice, timeoutMs - elapsed);
        if (gui && realTime) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        } else if (gui) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ProcessPendingMessages();
            Sleep(static_cast<std::uint32_t>(slice));
        } else {
            const std::uint64_t changes = queue->Changes();
            ProcessPendingMessages();
            if (realTime)
                queue->WaitForWork(static_cast<std::uint32_t>(slice), changes);
            else
                Sleep(static_cast<std::uint32_t>(slice));
        }
    }
}

bool WaitWatchesDescriptors() {
    return detail::IsGuiThread() && UiClockIsReal();
}

void BlockingSleep(std::uint32_t ms) {
    BlockingWait({}, ms);
}

void WakeBlockingWaits() {
    if (auto* app = QCoreApplication::instance())
        if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
}

bool IsInBlockingWait() {
    return detail::CurrentQueue()->Holding();
}

} // namespace platform
