/*
 * Turns leave-request pushes into a popup and leave results into a chat line. A request is parsed,
 * shown, and only then reported as received; the later answer goes from the popup through its own
 * copy of the sender. The guarded pointer to the popup is the one piece of state that changes
 * between requests: while it is set, further requests are turned down. Reset deletes the popup and
 * frees the place.
 */
#include "client/LeaveAnswerDlgOwner.h"

#include "client/MainApp.h"

#include "framework/GameApp.h"
#include "framework/Sounds.h"

#include "platform/core/Cp936.h"
#include "rules/RecordBytes.h"

#include <QApplication>
#include <QString>

#include <algorithm>
#include <memory>

namespace client {

namespace {

// Byte offsets; the last int starts at 28 and ends at 32, which gives the minimum size.
constexpr std::size_t kResultMinBytes = 32;
constexpr std::size_t kResultAnswerer = 0;
constexpr std::size_t kResultRequester = 16;
constexpr std::size_t kResultAgreed = 28;

} // namespace

bool LeaveRequestPush::Parse(std::span<const std::uint8_t> data, LeaveRequestPush& out) {
    if (data.size() < kMinBytes)
        return false;
    out.requesterId = rules::ReadRecordInt(data, 0);
    out.requesterChair = rules::ReadRecordInt(data, 12);
    out.requestId = rules::ReadRecordInt(data, 16);
    // The size check above keeps this in range. A push of exactly 20 bytes leaves an empty span
    // and so an empty reason; without a zero byte the reason runs to the end of the push.
    const auto text = data.subspan(kReasonOffset);
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    out.reason = platform::Cp936ToUtf8(
        std::string_view(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(end - text.begin())));
    return true;
}

CLeaveAnswerOwner::CLeaveAnswerOwner(framework::CGameApp& app, QWidget* table, LeaveReplySender sender)
    : m_app(app), m_table(table), m_sender(std::move(sender)) {}

// The lambda holds the app by reference and asks for the connection at each answer, so the app
// must outlive this object and its popups.
CLeaveAnswerOwner::CLeaveAnswerOwner(CMainApp& app, QWidget* table)
    : CLeaveAnswerOwner(app, table, [&app](std::int32_t requesterId, std::int32_t requestId, int answer) {
          app.GetMainConnection().SendLeaveReply(requesterId, requestId, answer);
      }) {}

CLeaveAnswerOwner::~CLeaveAnswerOwner() {
    Reset();
}

bool CLeaveAnswerOwner::OnLeaveRequest(std::span<const std::uint8_t> data) {
    // The pointer turns null by itself when the popup is destroyed, so a popup still sliding away
    // counts as open.
    if (m_popup)
        return false;
    LeaveRequestPush push;
    if (!LeaveRequestPush::Parse(data, push))
        return false;
    // Heard even with the game's sounds off: someone waits for this answer.
    framework::PlaySoundResource(SND_LEAVE_REQUEST);

    auto* popup = new CLeaveAnswerDlg(m_table, m_sender);
    popup->SetReplyExpected(true);
    popup->SetRequest(push.requesterId, push.requestId);
    const QString name = QString::fromStdString(m_app.GetTables().GetChairPlayerName(push.requesterChair));
    // The name is filled in before the reason is appended, so a "%1" typed in the reason stays as
    // it is.
    const QString message = QStringLiteral("[%1]请求退出,是否同意?\r\n\r\n").arg(name) +
                            QString::fromStdString(push.reason).left(LeaveRequestPush::kShownReasonChars) +
                            QStringLiteral("\r\n");
    popup->SetMessage(message);
    if (!popup->Popup(QApplication::activeWindow())) {
        // Deletes the popup that couldn't be shown. The member is still null, so the next request
        // gets its chance, and no receipt is sent.
        std::unique_ptr<CLeaveAnswerDlg> failed{popup};
        return false;
    }
    m_popup = popup;
    if (m_sender)
        m_sender(push.requesterId, push.requestId, kLeaveReceived);
    return true;
}

std::string CLeaveAnswerOwner::OnLeaveResult(std::span<const std::uint8_t> data) const {
    if (data.size() < kResultMinBytes)
        return {};
    const framework::CPlayerTables& tables = m_app.GetTables();
    const std::string answerer = tables.GetPlayerName(rules::ReadRecordInt(data, kResultAnswerer));
    const std::string requester = tables.GetPlayerName(rules::ReadRecordInt(data, kResultRequester));
    // Only 1 counts as consent; any other value gives the refusal text.
    const bool agreed = rules::ReadRecordInt(data, kResultAgreed) == 1;
    return "\r\n<c=" + std::to_string(kLeaveResultColor) + ">" + answerer + (agreed ? "允许" : "拒绝") + requester +
           "中途退出!";
}

void CLeaveAnswerOwner::Reset() {
    // The member is cleared before the popup is deleted at the end of the scope. With no popup
    // this does nothing.
    std::unique_ptr<CLeaveAnswerDlg> open{m_popup.data()};
    m_popup = nullptr;
}

} // namespace client
