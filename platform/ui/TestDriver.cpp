/*
 * Turns request lines from a test's socket into JSON answers and into input for the program's
 * windows, driven by the Qt event loop. OnReadable cuts the byte stream into lines, HandleLines
 * passes them to Handle in order, and a `next` that has to wait parks the lines behind it until
 * Changed answers it. The application-wide event filter raises the change count that `next` is
 * compared with. Clicks, keys and closes are answered once queued and run later by DeliverInput,
 * so their answer says nothing yet about their effect.
 */
#include "platform/ui/TestDriver.h"

#include "platform/ui/BlockingWait.h"
#include "platform/ui/DialogBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

// A request line longer than this is no test's.
constexpr std::size_t kLineLimit = 4096;
// DeliverInput polls at this interval while a blocking wait lasts.
constexpr int kInputRetryMs = 5;

void AddRect(QJsonObject& object, const QRect& r) {
    object.insert("x", r.x());
    object.insert("y", r.y());
    object.insert("w", r.width());
    object.insert("h", r.height());
}

// Controls other than buttons and labels give an empty text, so a test has to find them by id.
QString ControlText(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return {};
}

QJsonArray DescribeControls(const QWidget* top) {
    QJsonArray controls;
    // The search is recursive, so controls nested in panels appear in the same flat list.
    for (const QWidget* control : top->findChildren<QWidget*>()) {
        const int id = GetDlgCtrlID(control);
        const bool named = qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control);
        // Plain containers are left out; a label or button without an id stays in, and so does
        // another control that has one.
        if (id == 0 && !named)
            continue;
        if (control->window() != top)
            continue; // a child window is described as a window of its own
        QJsonObject item{{"id", id},
                         {"class", control->metaObject()->className()},
                         {"text", ControlText(control)},
                         {"visible", control->isVisible()},
                         {"enabled", control->isEnabled()}};
        // Relative to the window, as `click` expects: a button at (5, 5) in a panel at (10, 30) is
        // listed at (15, 35).
        AddRect(item, QRect(control->mapTo(top, QPoint(0, 0)), control->size()));
        controls.append(item);
    }
    return controls;
}

QJsonObject DescribeWindow(const QWidget* top, const QWindow* window) {
    QJsonObject item{{"win", static_cast<qint64>(window->winId())},
                     {"title", window->title()},
                     {"class", top->metaObject()->className()},
                     {"name", top->objectName()},
                     {"visible", window->isVisible()},
                     {"exposed", window->isExposed()},
                     {"modal", top->isModal()},
                     {"dialog", qobject_cast<const QDialog*>(top) != nullptr},
                     {"active", window->isActive()},
                     {"controls", DescribeControls(top)}};
    // Without the window frame and in screen coordinates, unlike the controls' rectangles.
    AddRect(item, window->geometry());
    return item;
}

// Searches the live windows on each call, so the id of a window that is gone gives null where a
// kept pointer would dangle.
QWindow* FindWindow(qint64 id) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (static_cast<qint64>(window->winId()) == id)
            return window;
    return nullptr;
}

QJsonObject Error(const std::string& text) {
    return QJsonObject{{"error", QString::fromStdString(text)}};
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from `done`. MSG_NOSIGNAL
        // turns a vanished peer into a failed send; a SIGPIPE would by default end the program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::unique_ptr<CTestDriver> CTestDriver::FromEnvironment() {
    const char* path = std::getenv(kEnvironment);
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::string error;
    UniqueFd link = ConnectLobbyLink(path, &error);
    if (!link.Valid()) {
        std::fprintf(stderr, "kmqt: no test driver: %s\n", error.c_str());
        return nullptr;
    }
    // The constructor is private, which puts it out of reach of make_unique.
    return std::unique_ptr<CTestDriver>(new CTestDriver(std::move(link)));
}

// The notifier is built from the descriptor, so m_link must stay declared before m_notifier; the
// same order destroys the notifier before the link.
CTestDriver::CTestDriver(UniqueFd link)
    : m_link(std::move(link)), m_notifier(std::make_unique<QSocketNotifier>(m_link.Get(), QSocketNotifier::Read)) {
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    m_nextDeadline.setSingleShot(true);
    QObject::connect(&m_nextDeadline, &QTimer::timeout, this, [this] { Changed(); });
    m_inputRetry.setSingleShot(true);
    QObject::connect(&m_inputRetry, &QTimer::timeout, this, [this] { DeliverInput(); });
    qApp->installEventFilter(this);
}

CTestDriver::~CTestDriver() {
    // qApp is null once the application object is gone, and its filters went with it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void CTestDriver::AddSection(std::string name, std::function<QJsonValue()> describe) {
    m_sections.emplace_back(std::move(name), std::move(describe));
}

bool CTestDriver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::EnabledChange:
    case QEvent::WindowTitleChange:
    case QEvent::Close:
        ++m_changes;
        // The filter sees the event before its target does, so the answer is queued to let the
        // event through first. Several events may queue several calls; Changed checks its
        // condition again each time, so the surplus ones do nothing.
        if (m_nextAfter)
            QMetaObject::invokeMethod(
                this, [this] { Changed(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The base class returns false, so the driver watches events without swallowing them.
    return QObject::eventFilter(watched, event);
}

void CTestDriver::OnReadable() {
    char chunk[1024];
    // One read per activation is enough: the notifier fires again while unread bytes remain, which
    // also covers the interrupted read below.
    const ssize_t n = ::read(m_link.Get(), chunk, sizeof chunk);
    if (n <= 0) {
        if (n < 0 && errno == EINTR)
            return;
        // The test went; the program goes on as it would without one.
        m_notifier->setEnabled(false);
        return;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    // Only complete lines are taken; "state\nnext 5" yields `state` and leaves `next 5` in the
    // buffer for the next read.
    for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
        m_lines.push_back(m_buffer.substr(0, end));
        m_buffer.erase(0, end + 1);
    }
    // Measured after the complete lines are out, so the limit bounds the unfinished tail kept
    // between reads.
    if (m_buffer.size() > kLineLimit) {
        m_buffer.clear();
        Answer(Error("line too long"));
    }
    HandleLines();
}

void CTestDriver::HandleLines() {
    // A Handle that returns nothing has set m_nextAfter, which ends the loop. The remaining lines
    // wait for Changed to call back here, so these answers keep the order of their requests.
    while (!m_nextAfter && !m_lines.empty()) {
        const std::string line = m_lines.front();
        m_lines.pop_front();
        if (const auto answer = Handle(line))
            Answer(*answer);
    }
}

void CTestDriver::Changed() {
    if (!m_nextAfter)
        return;
    // Serves both callers: a queued call without a new change goes on waiting, while on timeout
    // the single-shot timer is no longer active and the unchanged count is answered.
    if (m_changes <= *m_nextAfter && m_nextDeadline.isActive())
        return;
    // Must be cleared before HandleLines, whose loop would otherwise stop at once.
    m_nextAfter.reset();
    m_nextDeadline.stop();
    Answer(QJsonObject{{"changes", m_changes}});
    HandleLines();
}

std::optional<QJsonValue> CTestDriver::Handle(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "state")
        return DescribeState();
    if (command == "next") {
        long long after = 0;
        int ms = 0;
        if (!(words >> after >> ms) || ms < 0)
            return Error("next N MS");
        // With a count of 7, `next 5 1000` answers 7 at once, while `next 7 1000` waits for the
        // eighth change or one second.
        if (m_changes > after)
            return QJsonObject{{"changes", m_changes}};
        m_nextAfter = after;
        m_nextDeadline.start(ms);
        return std::nullopt;
    }
    if (command == "advance") {
        std::uint64_t ms = 0;
        if (!(words >> ms))
            return Error("advance MS");
        m_clock.Advance(ms);
        return QJsonObject{{"ticks", static_cast<qint64>(m_clock.GetTickCount())}};
    }
    if (command == "click" || command == "key" || command == "close") {
        qint64 win = 0;
        if (!(words >> win))
            return Error(command + " needs a window");
        // Checked here for an immediate error and again inside each closure, since the window may
        // be gone by the time the input runs; hence the closures hold the id and not a pointer.
        if (FindWindow(win) == nullptr)
            return Error("no such window");
        std::function<void()> input;
        if (command == "click") {
            int x = 0;
            int y = 0;
            std::string which = "left";
            if (!(words >> x >> y))
                return Error("click WIN X Y [right|double]");
            // Optional: at the end of the line the extraction fails and leaves "left" in place.
            // `double` uses the left button.
            words >> which;
            const Qt::MouseButton button = which == "right" ? Qt::RightButton : Qt::LeftButton;
            const bool twice = which == "double";
            input = [win, x, y, button, twice] {
                if (QWindow* window = FindWindow(win)) {
                    // The pointer is moved first, so the window sees it arrive before the press.
                    QTest::mouseMove(window, QPoint(x, y));
                    if (twice)
                        QTest::mouseDClick(window, button, Qt::NoModifier, QPoint(x, y));
                    else
                        QTest::mouseClick(window, button, Qt::NoModifier, QPoint(x, y));
                }
            };
        } else if (command == "key") {
            std::string name;
            words >> name;
            const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(name));
            if (sequence.isEmpty())
                return Error("no such key");
            // The check above guarantees a first combination; only its key is sent, without
            // modifiers.
            const auto key = sequence[0].key();
            input = [win, key] {
                if (QWindow* window = FindWindow(win))
                    QTest::keyClick(window, key);
            };
        } else {
            input = [win] {
                if (QWindow* window = FindWindow(win))
                    window->close();
            };
        }
        m_input.push_back(std::move(input));
        // Delivered from the event loop, not from here: input that opens a modal dialog runs that
        // dialog's loop, in which the driver must go on answering.
        m_inputRetry.start(0);
        // The count includes this input and earlier ones that have not run yet.
        return QJsonObject{{"queued", static_cast<qint64>(m_input.size())}};
    }
    return Error("unknown request");
}

void CTestDriver::DeliverInput() {
    while (!m_input.empty()) {
        // Looked at again before each input, so whatever is still queued when a wait is on stays
        // queued, in order.
        if (IsInBlockingWait()) {
            m_inputRetry.start(kInputRetryMs);
            return;
        }
        // Taken off the queue before it runs: input that opens a modal dialog does not return
        // until the dialog's loop ends, and DeliverInput may run again inside that loop. Left at
        // the front, the same input would be delivered twice.
        const std::function<void()> input = std::move(m_input.front());
        m_input.pop_front();
        input();
    }
}

void CTestDriver::Answer(const QJsonValue& answer) {
    // Compact JSON contains no raw line break, since those inside strings are escaped, so the
    // newline added below marks the end of the answer.
    const QByteArray text = answer.isObject() ? QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(answer.toArray()).toJson(QJsonDocument::Compact);
    // A failed write is treated like a closed link: requests are no longer read and the program
    // carries on.
    if (!WriteAll(m_link.Get(), text.toStdString() + "\n"))
        m_notifier->setEnabled(false);
}

QJsonValue CTestDriver::DescribeState() const {
    QJsonArray windows;
    // A widget has no window handle until its native window is created, so dialogs that were built
    // but not yet shown are normally missing from the list.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (const QWindow* window = top->windowHandle())
            windows.append(DescribeWindow(top, window));
    QJsonObject state{{"changes", m_changes},
                      {"ticks", static_cast<qint64>(GetTickCount())},
                      {"pendingInput", static_cast<qint64>(m_input.size())},
                      {"waiting", IsInBlockingWait()},
                      {"windows", windows}};
    // The section functions run anew for each `state`, so what they capture must live as long as
    // they can be called. insert replaces an equal key, so a section named `windows` would
    // displace the list above.
    for (const auto& [name, describe] : m_sections)
        state.insert(QString::fromStdString(name), describe());
    return state;
}

} // namespace platform
