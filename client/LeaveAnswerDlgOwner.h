#pragma once
// The table's side of other players' leave requests: a request pops up the answer popup (one at a time)
// and says at once that it arrived; the outcome becomes a line of the chat.

#include "client/LeaveAnswerDlg.h"

#include <QPointer>

#include <cstdint>
#include <span>
#include <string>

class QWidget;

namespace framework {
class CGameApp;
} // namespace framework

namespace client {

class CMainApp;

// What a leave-request push carries: ints 0 (requester), 3 (his chair) and 4 (the request id), then the
// reason in code page 936 from byte 20.
struct LeaveRequestPush {
    static constexpr std::size_t kMinBytes = 20;
    static constexpr std::size_t kReasonOffset = 20;
    // The reason is shown up to this many characters.
    static constexpr int kShownReasonChars = 64;

    std::int32_t requesterId = 0;
    std::int32_t requesterChair = -1;
    std::int32_t requestId = 0;
    std::string reason; // UTF-8

    // False for a push too short for its words.
    static bool Parse(std::span<const std::uint8_t> data, LeaveRequestPush& out);
};

inline constexpr std::uint32_t kLeaveResultColor = 2906200;

class CLeaveAnswerOwner {
public:
    // `table` owns the popups; `sender` takes the answers to the server.
    CLeaveAnswerOwner(framework::CGameApp& app, QWidget* table, LeaveReplySender sender);
    // The answers go out through the game's connection.
    CLeaveAnswerOwner(CMainApp& app, QWidget* table);
    ~CLeaveAnswerOwner();
    CLeaveAnswerOwner(const CLeaveAnswerOwner&) = delete;
    CLeaveAnswerOwner& operator=(const CLeaveAnswerOwner&) = delete;

    void SetSender(LeaveReplySender sender) { m_sender = std::move(sender); }

    // A request while a popup is shown, or a push too short, is ignored (false).
    bool OnLeaveRequest(std::span<const std::uint8_t> data);
    // The chat line of a leave result (marked up, UTF-8); empty for a push too short.
    std::string OnLeaveResult(std::span<const std::uint8_t> data) const;
    // The table goes back to idle: an open popup goes with it.
    void Reset();

    // The popup shown now, null when none.
    CLeaveAnswerDlg* Popup() const { return m_popup.data(); }

private:
    framework::CGameApp& m_app;
    QWidget* m_table;
    LeaveReplySender m_sender;
    QPointer<CLeaveAnswerDlg> m_popup;
};

} // namespace client
