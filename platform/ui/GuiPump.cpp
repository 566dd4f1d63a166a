// Delivers the GUI thread's queue from Qt's event loop: a post wakes the pump through a queued call,
// and a precise single-shot QTimer wakes it when the next window timer is due.

#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform::detail {

namespace {

class GuiPump;

// What other threads reach the pump through: a thread that is about to wake it while Qt tears it down
// finds it gone instead of touching a destroyed object.
struct PumpLink {
    std::mutex mutex;
    GuiPump* pump = nullptr;
};

class GuiPump final : public QObject {
public:
    GuiPump(std::shared_ptr<ThreadQueue> queue, std::shared_ptr<PumpLink> link, QObject* parent)
        : QObject(parent), m_queue(std::move(queue)), m_link(std::move(link)) {
        m_link->pump = this;
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Drain(); });
    }

    ~GuiPump() override {
        {
            std::lock_guard lock(m_link->mutex);
            m_link->pump = nullptr;
        }
        m_queue->SetWaker(nullptr);
        GuiPumpGone();
    }

    // Any thread.
    void Wake() {
        if (!m_wakePending.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { Drain(); }, Qt::QueuedConnection);
    }

private:
    void Drain() {
        m_wakePending = false;
        // A bounded batch, so that a flood of posts still lets Qt paint in between.
        constexpr int kBatch = 256;
        int delivered = 0;
        while (delivered < kBatch) {
            auto msg = m_queue->TakeNext(UiTicks());
            if (!msg)
                break;
            Deliver(std::move(*msg));
            ++delivered;
        }
        if (delivered == kBatch)
            Wake();
        ArmTimer();
    }

    void ArmTimer() {
        const auto due = m_queue->NextTimerDue();
        if (!due) {
            m_timer.stop();
            return;
        }
        const auto now = UiTicks();
        constexpr std::uint64_t kTestClockSliceMs = 10;
        const std::uint64_t limit = UiClockIsReal() ? INT32_MAX : kTestClockSliceMs;
        m_timer.start(static_cast<int>(std::min<std::uint64_t>(*due > now ? *due - now : 0, limit)));
    }

    std::shared_ptr<ThreadQueue> m_queue;
    std::shared_ptr<PumpLink> m_link;
    QTimer m_timer;
    std::atomic<bool> m_wakePending{false};
};

} // namespace

bool AttachGuiPump(const std::shared_ptr<ThreadQueue>& queue) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto link = std::make_shared<PumpLink>();
    new GuiPump(queue, link, app); // owned by the application object
    queue->SetWaker([link] {
        std::lock_guard lock(link->mutex);
        if (link->pump)
            link->pump->Wake();
    });
    return true;
}

} // namespace platform::detail
