#pragma once
// The test's end of the program's test driver (platform/ui/TestDriver.h): listens on a socket in a
// folder of the test's own, hands the program its path through KMQT_TEST_DRIVER, and then asks for the
// program's state and sends it input as a player would. Waiting is by the program's changes: between two
// looks at the state the link waits for the next paint, window shown or hidden, and so on; the time
// limits only end a test that would otherwise hang.

#include "platform/core/LobbyLinkSocket.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// A control of a window: where to click it.
struct DriverControl {
    qint64 win = 0;
    QJsonObject item;
    int CenterX() const { return item["x"].toInt() + item["w"].toInt() / 2; }
    int CenterY() const { return item["y"].toInt() + item["h"].toInt() / 2; }
};

class DriverLink {
public:
    static constexpr std::uint32_t kWaitMs = 60000;

    // `socketPath` lies in a folder only this user may enter.
    explicit DriverLink(std::string socketPath) : m_path(std::move(socketPath)) {
        std::string error;
        m_listener = platform::ListenLobbyLink(m_path, &error);
        EXPECT_TRUE(m_listener.Valid()) << error;
    }
    ~DriverLink() { ::unlink(m_path.c_str()); }
    DriverLink(const DriverLink&) = delete;
    DriverLink& operator=(const DriverLink&) = delete;

    // For the program's environment.
    std::string Environment() const { return "KMQT_TEST_DRIVER=" + m_path; }

    // Waits for the program to connect; a program started anew connects again.
    bool Accept(std::uint32_t timeoutMs = kWaitMs) {
        std::string error;
        m_link = platform::AcceptLobbyLink(m_listener.Get(), timeoutMs, &error);
        m_buffer.clear();
        EXPECT_TRUE(m_link.Valid()) << "the program did not reach its driver: " << error;
        return m_link.Valid();
    }
    bool Connected() const { return m_link.Valid(); }
    // The connected program's process, as the kernel names it; -1 without one.
    pid_t PeerPid() const {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (!m_link.Valid() || ::getsockopt(m_link.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
            return -1;
        return peer.pid;
    }

    // One request and its answer; an empty object when the program is gone or did not answer.
    QJsonObject Ask(const std::string& line, std::uint32_t timeoutMs = kWaitMs) {
        if (!m_link.Valid())
            return {};
        const std::string bytes = line + "\n";
        if (::write(m_link.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            m_link.Reset();
            return {};
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                const std::string answer = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd readable{m_link.Get(), POLLIN, 0};
            if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[65536];
            const ssize_t n = ::read(m_link.Get(), chunk, sizeof chunk);
            if (n <= 0) {
                m_link.Reset(); // the program ended
                return {};
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    QJsonObject State() { return Ask("state"); }

    // The first state that `done` accepts; nothing (with a failure naming `what` and the last state's
    // table) when the program ends or the limit passes first.
    std::optional<QJsonObject> WaitFor(const std::string& what, const std::function<bool(const QJsonObject&)>& done,
                                       std::uint32_t timeoutMs = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        QJsonObject state;
        for (;;) {
            state = State();
            if (state.isEmpty())
                break;
            if (done(state))
                return state;
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            // The next change, or a quarter second for what no paint shows.
            if (Ask("next " + std::to_string(state["changes"].toInteger()) + " 250").isEmpty())
                break;
        }
        ADD_FAILURE() << "waited in vain for " << what << "; last state: " << Describe(state);
        return std::nullopt;
    }

    // A state in short: the shown windows with their shown controls, then the table.
    static std::string Describe(const QJsonObject& state) {
        std::string text;
        for (const QJsonValue& w : Windows(state)) {
            if (!w["visible"].toBool())
                continue;
            text += "[window " + std::to_string(w["win"].toInteger()) + " " + w["class"].toString().toStdString() +
                    " \"" + w["title"].toString().toStdString() + "\" " + std::to_string(w["w"].toInt()) + "x" +
                    std::to_string(w["h"].toInt()) + (w["exposed"].toBool() ? " exposed" : "") + ":";
            for (const QJsonValue& c : w["controls"].toArray())
                if (c["visible"].toBool())
                    text += " " + std::to_string(c["id"].toInt()) + (c["enabled"].toBool() ? "" : "(off)") + "\"" +
                            c["text"].toString().left(20).toStdString() + "\"";
            text += "] ";
        }
        return text + QJsonDocument(Table(state)).toJson(QJsonDocument::Compact).left(4000).toStdString();
    }

    // Waits for the program to end: its end of the link closes.
    bool WaitGone(std::uint32_t timeoutMs = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const QJsonObject state = State();
            if (!Connected())
                return true;
            Ask("next " + std::to_string(state["changes"].toInteger()) + " 250");
        }
        ADD_FAILURE() << "the program did not end";
        return false;
    }

    bool Click(qint64 win, int x, int y, bool right = false) {
        const QJsonObject answer = Ask("click " + std::to_string(win) + " " + std::to_string(x) + " " +
                                       std::to_string(y) + (right ? " right" : ""));
        EXPECT_TRUE(answer.contains("queued")) << "click refused: " << answer["error"].toString().toStdString();
        return answer.contains("queued");
    }
    bool Click(const DriverControl& control) { return Click(control.win, control.CenterX(), control.CenterY()); }
    bool DoubleClick(qint64 win, int x, int y) {
        const QJsonObject answer =
            Ask("click " + std::to_string(win) + " " + std::to_string(x) + " " + std::to_string(y) + " double");
        EXPECT_TRUE(answer.contains("queued")) << "click refused: " << answer["error"].toString().toStdString();
        return answer.contains("queued");
    }
    bool Key(qint64 win, const std::string& key) {
        const QJsonObject answer = Ask("key " + std::to_string(win) + " " + key);
        EXPECT_TRUE(answer.contains("queued")) << "key refused: " << answer["error"].toString().toStdString();
        return answer.contains("queued");
    }
    bool Close(qint64 win) { return Ask("close " + std::to_string(win)).contains("queued"); }
    // Moves the program's clock on.
    bool Advance(std::uint64_t ms) { return Ask("advance " + std::to_string(ms)).contains("ticks"); }

    // ---- Reading a state.

    static QJsonArray Windows(const QJsonObject& state) { return state["windows"].toArray(); }
    static QJsonObject Table(const QJsonObject& state) { return state["table"].toObject(); }

    // The first window that is shown and that `match` accepts.
    static std::optional<QJsonObject> FindWindow(const QJsonObject& state,
                                                 const std::function<bool(const QJsonObject&)>& match) {
        for (const QJsonValue& w : Windows(state))
            if (w["visible"].toBool() && match(w.toObject()))
                return w.toObject();
        return std::nullopt;
    }
    // Whether the control's middle, where a click goes, lies inside its window as the window is now (a
    // popup sliding in shows its controls one line after another).
    static bool InsideWindow(const QJsonValue& window, const QJsonValue& control) {
        const int x = control["x"].toInt() + control["w"].toInt() / 2;
        const int y = control["y"].toInt() + control["h"].toInt() / 2;
        return x >= 0 && y >= 0 && x < window["w"].toInt() && y < window["h"].toInt();
    }
    // A shown, enabled control with that id in a shown window where a click reaches it (the first;
    // `match` narrows the windows).
    static std::optional<DriverControl> FindControl(
        const QJsonObject& state, int id,
        const std::function<bool(const QJsonObject&)>& match = [](const QJsonObject&) { return true; }) {
        for (const QJsonValue& w : Windows(state)) {
            if (!w["visible"].toBool() || !match(w.toObject()))
                continue;
            for (const QJsonValue& c : w["controls"].toArray())
                if (c["id"].toInt() == id && c["visible"].toBool() && c["enabled"].toBool() && InsideWindow(w, c))
                    return DriverControl{w["win"].toInteger(), c.toObject()};
        }
        return std::nullopt;
    }
    // A shown, enabled button with that text in a shown window where a click reaches it.
    static std::optional<DriverControl> FindButton(const QJsonObject& state, const QString& text) {
        for (const QJsonValue& w : Windows(state)) {
            if (!w["visible"].toBool())
                continue;
            for (const QJsonValue& c : w["controls"].toArray())
                if (c["text"].toString() == text && c["visible"].toBool() && c["enabled"].toBool() &&
                    InsideWindow(w, c))
                    return DriverControl{w["win"].toInteger(), c.toObject()};
        }
        return std::nullopt;
    }
    // Whether a shown window holds a label or button whose text contains `part`.
    static bool ShowsText(const QJsonObject& state, const QString& part) {
        for (const QJsonValue& w : Windows(state)) {
            if (!w["visible"].toBool())
                continue;
            if (w["title"].toString().contains(part))
                return true;
            for (const QJsonValue& c : w["controls"].toArray())
                if (c["visible"].toBool() && c["text"].toString().contains(part))
                    return true;
        }
        return false;
    }

    // ---- The card table (the program's "table" section).

    // A shown, enabled button of the table.
    static std::optional<DriverControl> TableButton(const QJsonObject& state, int id) {
        const QJsonObject table = Table(state);
        for (const QJsonValue& b : table["buttons"].toArray())
            if (b["id"].toInt() == id && b["visible"].toBool() && b["enabled"].toBool())
                return DriverControl{table["win"].toInteger(), b["rect"].toObject()};
        return std::nullopt;
    }
    static bool TableButtonShown(const QJsonObject& state, int id) {
        for (const QJsonValue& b : Table(state)["buttons"].toArray())
            if (b["id"].toInt() == id)
                return b["visible"].toBool();
        return false;
    }
    // The own card with that id, where a click hits it.
    static std::optional<DriverControl> OwnCard(const QJsonObject& state, int cardId) {
        const QJsonObject table = Table(state);
        for (const QJsonValue& c : table["ownCards"].toArray())
            if (c["id"].toInt() == cardId && c.toObject().contains("clickX")) {
                const int x = c["clickX"].toInt();
                const int y = c["clickY"].toInt();
                return DriverControl{table["win"].toInteger(), QJsonObject{{"x", x}, {"y", y}, {"w", 0}, {"h", 0}}};
            }
        return std::nullopt;
    }
    // The seat shown at a screen position (0 left, 1 top, 2 right, 3 bottom).
    static QJsonObject Seat(const QJsonObject& state, int position) {
        return Table(state)["seats"].toArray().at(position).toObject();
    }

private:
    std::string m_path;
    platform::UniqueFd m_listener;
    platform::UniqueFd m_link;
    std::string m_buffer;
};

} // namespace testsupport
