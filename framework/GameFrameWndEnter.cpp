// Entering the game once the lobby's table data is in, the heartbeat, and the server's messages with the
// end of the connection.

#include "framework/GameFrameWnd.h"

#include "framework/CommMessages.h"
#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameNotify.h"
#include "framework/GameTableView.h"
#include "framework/TimedMsgBase.h"
#include "net/MessageSink.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace framework {

namespace {

constexpr std::uint32_t kEnterFailureShownMs = 3000;
constexpr int kDisconnectedSeconds = 30;
constexpr int kDisconnectedInGameHeight = 16;
// Longer periods are no notice period anyone means; the timer's milliseconds must fit.
constexpr std::int64_t kLongestTimerMs = 0x7FFFFFFF;

// The product is formed in 64 bits before it is capped: 60 gives 60000, while 3000000 would give
// 3000000000 and becomes 2147483647. Callers keep negative values out, because the cast would turn
// them into huge periods.
unsigned PeriodMs(std::int64_t seconds) {
    return static_cast<unsigned>(std::min(seconds * 1000, kLongestTimerMs));
}

} // namespace

platform::LRESULT CGameFrameWnd::OnTableReady() {
    // A period of 0 or less would fire continuously; the notice is then fetched only on entering.
    const std::int32_t period = m_app.GetTables().Game().noticePeriod;
    if (period > 0)
        StartFrameTimer(TIMER_NOTICE, PeriodMs(period));
    m_app.LoadPortraits();
    // Posted rather than called, so this handler returns before the enter request starts waiting
    // for the server.
    platform::PostMessage(GetSafeHwnd(), WM_GAME_ENTER);
    return 0;
}

// The panes learn of the entry before the heartbeat starts. On failure the status text stays up
// for three seconds, then the posted WM_CLOSE takes the ordinary way out through OnClose. Without
// a connection that text is empty.
int CGameFrameWnd::OnEnterGame() {
    std::string text;
    CGameConnection* connection = m_app.GetConnection();
    if (connection != nullptr && connection->EnterGame(text)) {
        OnGameEntered();
        StartDefaultHeartbeat();
        return 1;
    }
    m_app.ShowStatus(text, 1);
    platform::BlockingSleep(kEnterFailureShownMs);
    platform::PostMessage(GetSafeHwnd(), platform::WM_CLOSE);
    return 0;
}

void CGameFrameWnd::StartHeartbeat(int seconds) {
    // The running timer has to go first, so that a new period replaces it and the slot holds the
    // only heartbeat id.
    KillFrameTimer(TIMER_HEARTBEAT);
    StartFrameTimer(TIMER_HEARTBEAT, PeriodMs(std::max(seconds, 0)));
}

// A push passes three gates: it must hold a record, a connection must exist, and its id must match
// that connection. Only then is it taken as the end of the connection or handed to the dispatcher
// by its code.
platform::LRESULT CGameFrameWnd::OnServerMessage(platform::MessageBlockPtr block) {
    const auto* message = platform::BlockAs<NetMessage>(block);
    if (message == nullptr || !message->record)
        return 0;
    CGameConnection* connection = m_app.GetConnection();
    if (connection == nullptr) {
        LogDroppedPush(block, "no connection");
        return 0;
    }
    // What an earlier connection still sent is of no concern any more, its end included.
    const std::int32_t current = connection->GetConnectionId();
    if (!message->descriptor || message->descriptor->connectionId != current) {
        LogDroppedPush(block, current == 0 ? "its connection has ended" : "from an earlier connection");
        return 0;
    }
    const std::uint32_t code = message->record->header.GetCode();
    if (code == net::NET_NOTICE_CLOSED || code == net::NET_NOTICE_ERROR) {
        OnDisconnected();
        return 0;
    }
    CGameNotify* notify = m_app.GetNotify();
    if (notify == nullptr) {
        LogDroppedPush(block, "no dispatcher");
        return 0;
    }
    notify->OnNotify(code, message->Data());
    return 0;
}

void CGameFrameWnd::OnDisconnected() {
    // Read before the connection is closed and the table reset, so the saved flag and the choice
    // of text describe the moment of the break.
    const int inGame = m_app.IsGameInProgress();
    m_app.SetInGameAtDisconnection(inGame);
    m_app.CloseConnection();
    std::string text = "与服务器连接断开。";
    int extraHeight = 0;
    // Only a player in a running game is told where to return to, and the longer text needs a
    // taller box. Onlookers and idle players get the plain line.
    if (inGame && !m_app.IsLookOn()) {
        const GameInfo& game = m_app.GetTables().Game();
        text = "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【" + game.AreaName() + "_" + game.RoomName() + "】。";
        extraHeight = kDisconnectedInGameHeight;
    }
    if (CGameTableView* table = GetTableView())
        table->ResetTable();
    // The state is already cleaned up by now; without a main window only the message is dropped.
    if (!platform::IsWindow(m_app.GetMainWnd()))
        return;
    CGameApp::TimedBoxArgs args;
    args.okText = "确定";
    args.cancelText = "取消";
    args.type = MB_OKCANCEL | MB_ICONASTERISK;
    args.extraHeight = extraHeight;
    m_app.TimedMessage(text, kDisconnectedSeconds, args);
}

} // namespace framework
