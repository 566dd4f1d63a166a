#pragma once
// The slide-in popup in which a player answers another player's request to leave the running hand. The
// popup says at once that the request arrived; a click on "同意" or "拒绝" sends the answer and slides it
// away. Left alone it slides away after 30 seconds and the server decides without this answer.

#include "controls/SlideNotifyDlg.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace client {

// The answers to a leave request.
inline constexpr int kLeaveRefused = 0;
inline constexpr int kLeaveAgreed = 1;
inline constexpr int kLeaveReceived = 2;

inline constexpr int SND_LEAVE_REQUEST = 29015;

// Sends one answer to the server (requester's user id, request id, answer); nothing waits for a reply.
using LeaveReplySender = std::function<void(std::int32_t requesterId, std::int32_t requestId, int answer)>;

class CLeaveAnswerDlg : public controls::CSlideNotifyDlg {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    static constexpr int kStaySeconds = 30;

    // `owner` is the table, which keeps the popup while it is shown.
    CLeaveAnswerDlg(QWidget* owner, LeaveReplySender sender);

    // Builds the popup from its template and slides it in.
    bool Popup(QWidget* keepInFront = nullptr);

    void SetRequest(std::int32_t requesterId, std::int32_t requestId);
    std::int32_t RequesterId() const { return m_requesterId; }
    std::int32_t RequestId() const { return m_requestId; }
    // Without a reply the popup is a notice: its links read "确 定" and "取 消" and send nothing.
    void SetReplyExpected(bool expected) { m_replyExpected = expected; }
    bool ReplyExpected() const { return m_replyExpected; }
    // The question, with "\r\n" line breaks.
    void SetMessage(const QString& text);
    QString Message() const;

    void OnAgree() { Answer(kLeaveAgreed); }
    void OnRefuse() { Answer(kLeaveRefused); }

    QWidget* Owner() const { return m_owner; }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    bool OnInitDialog() override;
    QWidget* CreateControl(const platform::DialogItem& item, QWidget* parent) override;

private:
    void Answer(int answer);

    QWidget* m_owner;
    LeaveReplySender m_sender;
    std::int32_t m_requesterId = 0;
    std::int32_t m_requestId = 0;
    bool m_replyExpected = true;
    bool m_answered = false;
    QString m_message;
};

} // namespace client
