#pragma once
// The main frame every card game client of the platform derives its own from. It is where the outside
// world reaches the client on the GUI thread: the lobby's data, the relayed server messages, the timers
// of the lobby watch, the notice downloads, the heartbeat and the delayed close, and the skin menu. It runs
// the enter sequence (table data accepted, enter request, OnGameEntered), the disconnection handling and
// the close sequence (game-running question, confirmation, leave request, lobby report, end of the
// communication thread).
//
// The game's frame makes the panes and hands them out through the getters; whatever the framework does
// to a pane is skipped while its getter gives none.

#include "framework/core/LobbyRecords.h"
#include "framework/core/WireRecord.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/WindowTypes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct CopyData;
} // namespace platform

namespace framework {

class CGameApp;
class CGameChatView;
class CGamePlayerView;
class CGameTableView;
class CNoticeDownloads;

using platform::UINT;
using platform::UINT_PTR;

// To itself: the lobby's table data was accepted; then: send the enter request.
inline constexpr UINT WM_GAME_TABLE_READY = platform::WM_APP + 1557;
inline constexpr UINT WM_GAME_ENTER = platform::WM_APP + 1558;
// From a notice download thread, with its NoticeReady block.
inline constexpr UINT WM_GAME_NOTICE_READY = platform::WM_APP + 1559;
// With a PlayerInfo block: show a player's details (the game's frame does; the lobby's record calls
// ShowPlayerInfo directly).
inline constexpr UINT WM_GAME_SHOW_PLAYER_INFO = platform::WM_APP + 1657;
// The game frame's own ways to leave the table, posted by the game's push handlers.
inline constexpr UINT WM_GAME_QUIT_TABLE = 0xBE;
inline constexpr UINT WM_GAME_CLOSE_TABLE = 0xC8;

inline constexpr UINT_PTR TIMER_LOBBY_WATCH = 1;
inline constexpr UINT_PTR TIMER_NOTICE = 2;
inline constexpr UINT_PTR TIMER_DELAYED_CLOSE = 3;
inline constexpr UINT_PTR TIMER_APPLY_SKIN = 4;
inline constexpr UINT_PTR TIMER_HEARTBEAT = 5;

inline constexpr unsigned kLobbyWatchMs = 1000;
inline constexpr unsigned kDelayedCloseMs = 3000;
inline constexpr int kDefaultHeartbeatSeconds = 60;

// The skin menu's button (CSkinCaptionButton) sends WM_GAME_SKIN_MENU with its rectangle, relative to the
// frame window's outer top-left corner (the frame opens the menu at its own top plus the rectangle's bottom).
struct SkinMenuButton {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CGameFrameWnd : public QWidget, public platform::MessageReceiver {
public:
    explicit CGameFrameWnd(CGameApp& app, QWidget* parent = nullptr);
    ~CGameFrameWnd() override;

    // Makes the window: the title is the application's alone, then OnCreate. False when OnCreate refuses.
    bool LoadFrame();
    // Shows the frame with a show command (the game shows it maximised). The frame has no menu bar.
    virtual void ActivateFrame(int showCommand);

    // The game's parts; the framework has none.
    virtual QWidget* GetDialogBar() { return nullptr; }
    virtual CGameTableView* GetTableView() { return nullptr; }
    virtual CGameChatView* GetChatView() { return nullptr; }
    virtual CGamePlayerView* GetPlayerView() { return nullptr; }
    // The plain payload of the lobby's custom kind; this framework keeps nothing of it.
    virtual void OnLobbyData(ConstBytes) {}
    virtual void OnSkinChanged() {}
    virtual void OnDisconnected();
    virtual void OnGameAborted(const LobbyAbortRecord& record);
    // 1: the player may leave the running game.
    virtual int ConfirmClose();
    virtual void StartHeartbeat(int seconds);
    virtual void StartDefaultHeartbeat() { StartHeartbeat(kDefaultHeartbeatSeconds); }

    // Fetches the server's notice file on a thread of its own; its text comes back through ShowNotice.
    void StartNoticeDownload();
    void ShowNotice(const std::string& utf8);
    // 1 while the lobby window exists (or the client runs on its own); 0 ends the message loop.
    int CheckLobbyAlive();
    void ApplySkin(const std::string& skinIniPath);
    // The plain bytes of the lobby's enciphered payload (whole blocks only), under the lobby key.
    std::vector<std::uint8_t> DecipherLobbyData(ConstBytes enciphered) const;
    // Waits for the download threads still running and drops every record.
    void FreeNoticeDownloads();

    // Cleared for good once the server reports that the table's game ended with a player gone.
    int IsTableActive() const { return m_tableActive; }
    void ClearTableActive() { m_tableActive = 0; }

    CGameApp& GetApp() const { return m_app; }
    UINT_PTR GetTimerId(UINT_PTR timer) const;
    // False once the window has been destroyed (the close went through).
    bool IsDestroyed() const { return m_destroyed; }

    platform::LRESULT OnMessage(UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    virtual int OnCreate();
    virtual platform::LRESULT OnCopyData(platform::HWND sender, const platform::CopyData* data);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnTableData(ConstBytes payload);
    virtual platform::LRESULT OnTableReady();
    virtual int OnEnterGame();
    virtual void OnOnlookerData(ConstBytes payload);
    virtual void OnLobbyAbort(ConstBytes payload);
    virtual void OnLobbyPlayerInfo(ConstBytes payload);
    // The game was entered (also WM_GAME_ENTERED): the game's frame tells its panes; nothing here.
    virtual platform::LRESULT OnGameEntered() { return 0; }
    // A player's record from the lobby (also WM_GAME_SHOW_PLAYER_INFO), for the game's details dialog;
    // the framework shows none.
    virtual void ShowPlayerInfo(PlayerInfo* /*player*/) {}
    // The panes laid out again for the frame's size once a skin is applied. Qt's layouts follow the frame
    // by themselves, so a frame built on one has nothing to do.
    virtual void RecalcLayout() {}
    virtual platform::LRESULT OnServerMessage(platform::MessageBlockPtr block);
    virtual platform::LRESULT OnNoticeReady(platform::MessageBlockPtr block);
    virtual platform::LRESULT OnUrlOpened();
    virtual platform::LRESULT OnSkinMenu(const SkinMenuButton* button);
    virtual platform::LRESULT OnSkinCommand(int command);

    // What the base close does: the window goes, and with the main window the message loop ends.
    void DestroyWindow();
    // Ends the GUI thread's message loop (the program); tests replace it.
    virtual void EndMessageLoop();

    // The title bar's close button asks the frame as WM_CLOSE does.
    void closeEvent(QCloseEvent* event) override;

private:
    UINT_PTR& TimerSlot(UINT_PTR timer);
    void StartFrameTimer(UINT_PTR timer, unsigned ms);
    void KillFrameTimer(UINT_PTR timer);

    CGameApp& m_app;
    // The ids of the lobby watch, notice, delayed-close and heartbeat timers; 0 while not set.
    std::array<UINT_PTR, 4> m_timers{};
    std::unique_ptr<CNoticeDownloads> m_notices;
    int m_tableActive = 1;
    bool m_destroyed = false;
};

} // namespace framework
