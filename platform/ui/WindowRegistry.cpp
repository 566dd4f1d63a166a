#include "platform/ui/WindowRegistry.h"

#include "platform/ui/MessageReceiver.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <map>
#include <mutex>

namespace platform::detail {

namespace {

// Handles start above the small numbers that tests and stand-ins like to pick for foreign windows.
constexpr std::uint32_t kFirstHandle = 0x10000;

struct Registry {
    std::mutex mutex;
    std::map<HWND, WindowEntry> windows;
    std::map<ThreadId, std::weak_ptr<ThreadQueue>> threads;
    std::uint32_t nextHandle = kFirstHandle;
    std::uint32_t nextThread = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// What a thread owns of the message layer; it goes with the thread.
struct ThreadContext {
    std::shared_ptr<ThreadQueue> queue;
    ThreadMessageHandler handler;
    bool pumpAttached = false;

    ~ThreadContext() {
        if (!queue)
            return;
        {
            // Windows the thread left behind die with it: IsWindow turns false and posts to them fail.
            auto& registry = TheRegistry();
            std::lock_guard lock(registry.mutex);
            registry.threads.erase(queue->Id());
            std::erase_if(registry.windows, [&](const auto& entry) { return entry.second.queue == queue; });
        }
        for (auto& msg : queue->Close())
            if (msg.reply)
                msg.reply->Finish(0);
    }
};

ThreadContext& Context() {
    thread_local ThreadContext context;
    return context;
}

} // namespace

bool IsGuiThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    auto& context = Context();
    if (!context.queue) {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const ThreadId id{registry.nextThread++};
        context.queue = std::make_shared<ThreadQueue>(id);
        registry.threads[id] = context.queue;
    }
    if (!context.pumpAttached && IsGuiThread())
        context.pumpAttached = AttachGuiPump(context.queue);
    return context.queue;
}

void GuiPumpGone() {
    Context().pumpAttached = false;
}

std::shared_ptr<ThreadQueue> QueueOfThread(ThreadId thread) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.threads.find(thread);
    return it == registry.threads.end() ? nullptr : it->second.lock();
}

std::optional<WindowEntry> FindWindow(HWND hwnd) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.windows.find(hwnd);
    if (it == registry.windows.end())
        return std::nullopt;
    return it->second;
}

HWND RegisterWindow(MessageReceiver* receiver, HWND wanted) {
    auto queue = CurrentQueue();
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    HWND hwnd = wanted;
    if (hwnd == HWND{}) {
        // Skip values in use (adopted ones included) and never hand out 0 after wrapping.
        do {
            hwnd = HWND{registry.nextHandle++};
            if (registry.nextHandle == 0 || registry.nextHandle > INT32_MAX)
                registry.nextHandle = kFirstHandle;
        } while (registry.windows.contains(hwnd));
    } else if (registry.windows.contains(hwnd)) {
        return HWND{};
    }
    registry.windows[hwnd] = WindowEntry{receiver, std::move(queue)};
    return hwnd;
}

void UnregisterWindow(HWND hwnd, const MessageReceiver* receiver) {
    std::shared_ptr<ThreadQueue> queue;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.windows.find(hwnd);
        // The handle may already have gone with its thread and been taken by another window since.
        if (it == registry.windows.end() || it->second.receiver != receiver)
            return;
        queue = std::move(it->second.queue);
        registry.windows.erase(it);
    }
    // Blocks of messages that can no longer arrive are freed here, outside every lock.
    for (auto& msg : queue->Forget(hwnd))
        if (msg.reply)
            msg.reply->Finish(0);
}

ThreadMessageHandler& CurrentThreadHandler() {
    return Context().handler;
}

void Deliver(QueuedMessage&& msg) {
    LRESULT result = 0;
    // Handlers report failure through their results; whatever they throw stops here, so one faulty
    // handler cannot tear down the loop of every window on the thread.
    try {
        if (msg.hwnd == HWND{}) {
            if (msg.message == WM_QUIT && IsGuiThread())
                QCoreApplication::exit(static_cast<int>(msg.wParam));
            else if (auto& handler = CurrentThreadHandler())
                handler(msg.message, msg.wParam, msg.lParam, std::move(msg.block));
        } else if (const auto entry = FindWindow(msg.hwnd); entry && entry->queue == CurrentQueue()) {
            result = entry->receiver->OnMessage(msg.message, msg.wParam, msg.lParam, std::move(msg.block));
        }
    } catch (...) {
        result = 0;
    }
    if (msg.reply)
        msg.reply->Finish(result);
}

} // namespace platform::detail

namespace platform {

MessageReceiver::MessageReceiver() : m_hwnd(detail::RegisterWindow(this, HWND{})) {}

MessageReceiver::MessageReceiver(AdoptHandle wanted)
    : m_hwnd(wanted.hwnd == HWND{} ? HWND{} : detail::RegisterWindow(this, wanted.hwnd)) {}

MessageReceiver::~MessageReceiver() {
    DestroyHandle();
}

void MessageReceiver::DestroyHandle() {
    if (m_hwnd == HWND{})
        return;
    const HWND gone = m_hwnd;
    m_hwnd = HWND{};
    detail::UnregisterWindow(gone, this);
}

HWND MessageReceiver::RecreateHandle() {
    DestroyHandle();
    m_hwnd = detail::RegisterWindow(this, HWND{});
    return m_hwnd;
}

bool IsWindow(HWND hwnd) {
    return hwnd != HWND{} && detail::FindWindow(hwnd).has_value();
}

MessageReceiver* FromHandle(HWND hwnd) {
    const auto entry = detail::FindWindow(hwnd);
    return entry ? entry->receiver : nullptr;
}

QWidget* WidgetFromHandle(HWND hwnd) {
    return dynamic_cast<QWidget*>(FromHandle(hwnd));
}

HWND HandleOf(const QWidget* widget) {
    const auto* receiver = dynamic_cast<const MessageReceiver*>(widget);
    return receiver ? receiver->GetSafeHwnd() : HWND{};
}

ThreadId GetWindowThreadId(HWND hwnd) {
    const auto entry = detail::FindWindow(hwnd);
    return entry ? entry->queue->Id() : ThreadId{};
}

ThreadId GetMessageThreadId() {
    return detail::CurrentQueue()->Id();
}

void SetWaitExempt(HWND hwnd, bool exempt) {
    if (const auto entry = detail::FindWindow(hwnd))
        entry->queue->SetExempt(hwnd, exempt);
}

} // namespace platform
