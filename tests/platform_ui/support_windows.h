#pragma once
// Windows for the message-layer tests: they record what they receive, and can run a hook on a message.

#include "platform/ui/BlockingWait.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <QColor>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace testing_ui {

struct Received {
    platform::HWND hwnd{};
    platform::UINT message = 0;
    platform::WPARAM wParam = 0;
    bool duringWait = false;
    bool operator==(const Received&) const = default;
};

// Shared by several windows, so that the order across windows shows.
class MessageLog {
public:
    void Add(const Received& r) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(r);
    }
    std::vector<Received> For(platform::HWND hwnd) const;
    std::vector<Received> All() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_entries;
};

using Hook =
    std::function<platform::LRESULT(platform::UINT, platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr&)>;

// A window without a widget, like a thread's hidden window.
class RecordingReceiver : public platform::MessageReceiver {
public:
    explicit RecordingReceiver(MessageLog& log, Hook hook = {}) : m_log(log), m_hook(std::move(hook)) {}
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;
    using MessageReceiver::DestroyHandle;

private:
    MessageLog& m_log;
    Hook m_hook;
};

// A widget that fills itself with one colour and counts its paints.
class RecordingWidget : public QWidget, public platform::MessageReceiver {
public:
    explicit RecordingWidget(MessageLog& log) : m_log(log) {}
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    void SetHook(Hook hook) { m_hook = std::move(hook); }
    void SetColour(QColor colour) {
        m_colour = colour;
        update();
    }
    int PaintsDuringWait() const { return m_paintsDuringWait; }
    QColor LastPaintedColour() const { return m_lastPainted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MessageLog& m_log;
    Hook m_hook;
    QColor m_colour = Qt::white;
    QColor m_lastPainted;
    int m_paintsDuringWait = 0;
};

// A block that counts its own destruction, to show who frees it and when.
class CountedBlock : public platform::MessageBlock {
public:
    explicit CountedBlock(std::atomic<int>& freed, int value = 0) : m_freed(freed), value(value) {}
    ~CountedBlock() override { ++m_freed; }

private:
    std::atomic<int>& m_freed;

public:
    int value;
};

// Runs Qt's event loop (and so the GUI thread's queue) for a while.
void PumpFor(int ms);

} // namespace testing_ui
