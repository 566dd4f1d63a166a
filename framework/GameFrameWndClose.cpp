// Leaving the table by closing the frame: a running game is only left when the player confirms it, the
// server may keep a player at a random table, and the lobby hears of the end.

#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/TimedMsgBase.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Messages.h"

namespace framework {

namespace {

constexpr int kCloseQuestionSeconds = 5;
constexpr char kKeepPlayingText[] =
    "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr char kConfirmLeaveText[] = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

CGameApp::TimedBoxArgs OkCancel(int type) {
    CGameApp::TimedBoxArgs args;
    args.okText = "确定";
    args.cancelText = "取消";
    args.type = type;
    return args;
}

} // namespace

void CGameFrameWnd::OnClose() {
    if (m_destroyed)
        return;
    CGameConnection* connection = m_app.GetConnection();
    if (!m_app.IsLookOn() && connection != nullptr && connection->IsGameRunning() && !ConfirmClose())
        return;
    if (connection != nullptr) {
        if (m_app.IsRandomTable()) {
            std::string text;
            if (connection->LeaveRandomTable(text, m_app.GetUserId(), m_app.GetChairNo())) {
                int seconds = kCloseQuestionSeconds;
                m_app.TimedMessageBox(text, seconds, OkCancel(0));
                return;
            }
        } else {
            connection->LeaveTable(m_app.GetUserId(), m_app.GetChairNo());
        }
    }
    m_app.NotifyLobby(GetSafeHwnd());
    m_app.StopCommThread();
    DestroyWindow();
}

int CGameFrameWnd::ConfirmClose() {
    int seconds = kCloseQuestionSeconds;
    if (m_app.IsLeaveLocked()) {
        CGameApp::TimedBoxArgs args;
        m_app.TimedMessageBox(kKeepPlayingText, seconds, args);
        return 0;
    }
    // Nobody answering within the seconds keeps the player at the table.
    const int answer = m_app.TimedMessageBox(kConfirmLeaveText, seconds, OkCancel(MB_OKCANCEL | MB_ICONQUESTION));
    return answer == platform::IDCANCEL ? 0 : 1;
}

} // namespace framework
