#pragma once
// The whole-program tests' hands and eyes inside the running program. Off unless KMQT_TEST_DRIVER names
// a Unix socket (in a folder of the test's own) on which the test listens; the program then connects to
// it at start and answers one line per request line:
//
//   state                   {"changes":N,"ticks":T,"windows":[...],<each section's name>:...}
//   next N MS               {"changes":M} as soon as M > N, or after MS real milliseconds
//   click WIN X Y [right|double]  a press and a release at (X, Y) of the platform window WIN (a double
//                           click: two, as one double click)
//   key WIN KEY             a key press and release (KEY as Qt names it: Return, Escape, Space, A)
//   close WIN               the window system's close of WIN
//   advance MS              moves the program's clock MS milliseconds on
//
// A window is described with its platform window's id, visibility, exposure, geometry and title, and
// its controls (the dialog ids, the buttons and labels) with their rectangles in that window. "changes"
// counts what the screen could show differently (paints, windows shown, hidden, enabled or renamed),
// so a test waits for an event rather than for a time. Input goes into the platform window as the
// window system delivers it, never to a slot; while the program sits in a blocking wait, which a player
// could not click through either, it is held back until the wait ends. Answers to bad lines carry
// "error".

#include "platform/core/AdjustableClock.h"
#include "platform/core/LobbyLinkSocket.h"

#include <QJsonValue>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace platform {

class CTestDriver final : public QObject {
public:
    // The environment variable naming the socket.
    static constexpr const char* kEnvironment = "KMQT_TEST_DRIVER";

    // Null when the variable is unset or the test cannot be reached (said on standard error). Installs
    // the driver's adjustable clock as the program's clock; call it before anything reads the time.
    static std::unique_ptr<CTestDriver> FromEnvironment();
    ~CTestDriver() override;

    // A part of the state answer that the layers above describe (the card table, say).
    void AddSection(std::string name, std::function<QJsonValue()> describe);

private:
    explicit CTestDriver(UniqueFd link);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnReadable();
    // Answers the lines read so far, in order; stops at a `next` that is still waiting.
    void HandleLines();
    // The answer to one line; nothing while it must wait for a change.
    std::optional<QJsonValue> Handle(const std::string& line);
    void Answer(const QJsonValue& answer);
    void Changed();
    void DeliverInput();

    QJsonValue DescribeState() const;

    AdjustableClock m_clock;
    ScopedClock m_installedClock{m_clock};
    UniqueFd m_link;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_buffer;
    std::deque<std::string> m_lines;
    std::vector<std::pair<std::string, std::function<QJsonValue()>>> m_sections;
    long long m_changes = 0;
    // The `next` being waited for: the count it must pass.
    std::optional<long long> m_nextAfter;
    QTimer m_nextDeadline;
    // Input waiting for the end of a blocking wait, in the order it came.
    std::deque<std::function<void()>> m_input;
    QTimer m_inputRetry;
};

} // namespace platform
