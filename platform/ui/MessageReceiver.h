#pragma once
// A window in the message sense: anything with a handle that messages and timers are delivered to. A
// widget class inherits QWidget (or a subclass) and MessageReceiver; a thread's hidden window or the
// lobby's stand-in inherits MessageReceiver alone. Message maps are built on OnMessage.
//
// The handle is handed out by the constructor, on the constructing thread, which becomes the window's
// thread: its messages and timers are delivered there, and the object must be destroyed there. The
// destructor forgets the handle: later posts to it fail, its queued messages are dropped with their
// blocks, and its timers end.

#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

class QWidget;

namespace platform {

class MessageReceiver {
public:
    // Asks for one particular handle value, for windows whose handle is chosen elsewhere (the lobby's).
    struct AdoptHandle {
        HWND hwnd{};
    };

    MessageReceiver();
    // GetSafeHwnd() stays HWND{} when the value is 0 or already taken.
    explicit MessageReceiver(AdoptHandle wanted);
    virtual ~MessageReceiver();

    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;

    HWND GetSafeHwnd() const { return m_hwnd; }

    // Every message, timer and sent message for this window arrives here, on the window's thread. The
    // block is the handler's: move it out to keep it, or it is freed on return.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block) = 0;

protected:
    // Forgets the handle before the object goes (a window destroyed while its object lives on).
    void DestroyHandle();
    // Gives the object a new handle after DestroyHandle; the current thread becomes the window's thread.
    HWND RecreateHandle();

private:
    HWND m_hwnd{};
};

// True while the handle names a live window (on any thread).
bool IsWindow(HWND hwnd);

// The receiver behind a handle; only meaningful on the window's own thread.
MessageReceiver* FromHandle(HWND hwnd);
// The widget behind a handle, when the receiver is one (GUI thread only).
QWidget* WidgetFromHandle(HWND hwnd);
// The handle of a widget that is a receiver, else HWND{}.
HWND HandleOf(const QWidget* widget);

// The thread a window belongs to, or ThreadId{} for no window.
ThreadId GetWindowThreadId(HWND hwnd);

// The calling thread's queue id (the queue is made on first use).
ThreadId GetMessageThreadId();

// Marks a window whose messages and timers are delivered even while its thread is in a blocking wait
// (the communication status dialog). The mark ends with the window.
void SetWaitExempt(HWND hwnd, bool exempt);

} // namespace platform
