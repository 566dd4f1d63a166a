#include "framework/GameFrameWnd.h"

#include "framework/CommMessages.h"
#include "framework/FrameworkMessages.h"
#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameSkin.h"
#include "framework/NoticeDownload.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SkinLibrary.h"

#include <QCloseEvent>
#include <QScreen>

namespace framework {

namespace {

// The value the skin library takes with the main frame.
constexpr int kSkinFrameFlags = 0x80;

} // namespace

CGameFrameWnd::CGameFrameWnd(CGameApp& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_notices(std::make_unique<CNoticeDownloads>(app.GetTempDir())) {}

CGameFrameWnd::~CGameFrameWnd() {
    FreeNoticeDownloads();
}

bool CGameFrameWnd::LoadFrame() {
    // The title is the application's alone, never "document - application".
    setWindowTitle(QString::fromStdString(m_app.GetTitle()));
    return OnCreate() != -1;
}

int CGameFrameWnd::OnCreate() {
    if (CGameSkin* skin = m_app.GetSkin())
        skin->GetLibrary().SkinFrameWindow(GetSafeHwnd(), kSkinFrameFlags);
    StartFrameTimer(TIMER_LOBBY_WATCH, kLobbyWatchMs);
    return 0;
}

void CGameFrameWnd::ActivateFrame(int showCommand) {
    // A frame never sized is sized by Qt from its layout before it is first shown, and ours has none that
    // asks for any width: a window of width 0 is never mapped. The screen's working area is what a
    // maximised frame gets anyway, and what it returns to when it is restored.
    if (!testAttribute(Qt::WA_Resized) && showCommand != platform::SW_HIDE) {
        if (const QScreen* screen = this->screen())
            resize(screen->availableGeometry().size());
    }
    switch (showCommand) {
    case platform::SW_HIDE:
        hide();
        break;
    case platform::SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case platform::SW_SHOWMINIMIZED:
    case platform::SW_MINIMIZE:
        showMinimized();
        break;
    case platform::SW_RESTORE:
    case platform::SW_SHOWNORMAL:
        showNormal();
        break;
    default:
        show();
        break;
    }
}

UINT_PTR& CGameFrameWnd::TimerSlot(UINT_PTR timer) {
    switch (timer) {
    case TIMER_LOBBY_WATCH:
        return m_timers[0];
    case TIMER_NOTICE:
        return m_timers[1];
    case TIMER_DELAYED_CLOSE:
        return m_timers[2];
    default:
        return m_timers[3];
    }
}

UINT_PTR CGameFrameWnd::GetTimerId(UINT_PTR timer) const {
    if (timer == TIMER_APPLY_SKIN || timer < TIMER_LOBBY_WATCH || timer > TIMER_HEARTBEAT)
        return 0;
    return const_cast<CGameFrameWnd*>(this)->TimerSlot(timer);
}

void CGameFrameWnd::StartFrameTimer(UINT_PTR timer, unsigned ms) {
    const UINT_PTR id = platform::SetTimer(GetSafeHwnd(), timer, ms);
    if (timer != TIMER_APPLY_SKIN)
        TimerSlot(timer) = id;
}

void CGameFrameWnd::KillFrameTimer(UINT_PTR timer) {
    if (timer == TIMER_APPLY_SKIN) {
        platform::KillTimer(GetSafeHwnd(), timer);
        return;
    }
    UINT_PTR& slot = TimerSlot(timer);
    if (slot != 0)
        platform::KillTimer(GetSafeHwnd(), slot);
    slot = 0;
}

platform::LRESULT CGameFrameWnd::OnMessage(UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                           platform::MessageBlockPtr block) {
    switch (message) {
    case platform::WM_COPYDATA:
        return OnCopyData(platform::HwndFromParam(wParam), platform::BlockAs<platform::CopyData>(block));
    case platform::WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case platform::WM_CLOSE:
        OnClose();
        return 0;
    case WM_GAME_TABLE_READY:
        return OnTableReady();
    case WM_GAME_ENTER:
        return OnEnterGame();
    case WM_GAME_ENTERED:
        return OnGameEntered();
    case WM_GAME_SHOW_PLAYER_INFO:
        ShowPlayerInfo(platform::BlockAs<PlayerInfo>(block));
        return 0;
    case WM_GAME_SKIN_MENU:
        return OnSkinMenu(platform::BlockAs<SkinMenuButton>(block));
    case WM_GAME_SKIN_COMMAND:
        return OnSkinCommand(static_cast<int>(wParam));
    case WM_GAME_NOTICE_READY:
        return OnNoticeReady(std::move(block));
    case WM_GAME_URL_OPENED:
        return OnUrlOpened();
    case WM_NET_MESSAGE:
        return OnServerMessage(std::move(block));
    default:
        (void)lParam;
        return 0;
    }
}

void CGameFrameWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_LOBBY_WATCH:
        CheckLobbyAlive();
        break;
    case TIMER_NOTICE:
        StartNoticeDownload();
        break;
    case TIMER_DELAYED_CLOSE:
        KillFrameTimer(TIMER_DELAYED_CLOSE);
        // A player-left push may have ended the table meanwhile; the game's own handling closes it then.
        if (m_tableActive && platform::IsWindow(m_app.GetMainWnd()))
            platform::PostMessage(GetSafeHwnd(), platform::WM_CLOSE);
        break;
    case TIMER_APPLY_SKIN:
        KillFrameTimer(TIMER_APPLY_SKIN);
        if (CGameSkin* skin = m_app.GetSkin())
            ApplySkin(skin->GetPendingPath());
        break;
    case TIMER_HEARTBEAT:
        if (CGameConnection* connection = m_app.GetConnection())
            connection->SendHeartbeat();
        break;
    default:
        break;
    }
}

int CGameFrameWnd::CheckLobbyAlive() {
    if (m_app.IsStandAlone() || platform::IsWindow(m_app.GetLobbyWnd()))
        return 1;
    // The lobby is gone: nobody is left to report to, so the loop just ends.
    EndMessageLoop();
    return 0;
}

void CGameFrameWnd::OnDestroy() {
    KillFrameTimer(TIMER_LOBBY_WATCH);
    KillFrameTimer(TIMER_NOTICE);
    KillFrameTimer(TIMER_DELAYED_CLOSE);
    KillFrameTimer(TIMER_HEARTBEAT);
}

void CGameFrameWnd::DestroyWindow() {
    if (m_destroyed)
        return;
    const bool isMain = GetSafeHwnd() == m_app.GetMainWnd();
    OnDestroy();
    m_destroyed = true;
    hide();
    // From now on the frame is no window: the communication thread frees what still comes for it.
    DestroyHandle();
    if (isMain)
        EndMessageLoop();
}

void CGameFrameWnd::EndMessageLoop() {
    platform::PostQuitMessage(0);
}

void CGameFrameWnd::closeEvent(QCloseEvent* event) {
    if (m_destroyed) {
        event->accept();
        return;
    }
    // Closing is the frame's decision: a running game may keep it open.
    event->ignore();
    OnClose();
}

void CGameFrameWnd::FreeNoticeDownloads() {
    if (m_notices)
        m_notices->Clear();
}

} // namespace framework
