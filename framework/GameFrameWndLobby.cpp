// The lobby's data: the table on entering, onlookers arriving, a player's details and a player who left
// the table in the lobby.

#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/core/LobbyCipher.h"
#include "platform/ui/Messages.h"

namespace framework {

namespace {

constexpr int kAbortStatusSeconds = 3;

} // namespace

// The key is looked up through the game's ini path on each call; the frame itself holds no copy of
// it.
std::vector<std::uint8_t> CGameFrameWnd::DecipherLobbyData(ConstBytes enciphered) const {
    return framework::DecipherLobbyData(LoadLobbyKey(m_app.GetGameIniPath()), enciphered);
}

platform::LRESULT CGameFrameWnd::OnCopyData(platform::HWND, const platform::CopyData* data) {
    if (data == nullptr)
        return 0;
    const std::uintptr_t kind = data->dwData;
    // Unknown kinds are turned away before deciphering, so no key is loaded for them. A new kind
    // has to be added both here and in the switch below.
    if (kind != LOBBY_DATA_TABLE && kind != LOBBY_DATA_ONLOOKER && kind != LOBBY_DATA_ABORT &&
        kind != LOBBY_DATA_PLAYER_INFO && kind != LOBBY_DATA_CUSTOM)
        return 0;
    const std::vector<std::uint8_t> plain = DecipherLobbyData(data->bytes);
    switch (kind) {
    case LOBBY_DATA_TABLE:
        OnTableData(plain);
        break;
    case LOBBY_DATA_ONLOOKER:
        OnOnlookerData(plain);
        break;
    case LOBBY_DATA_ABORT:
        OnLobbyAbort(plain);
        break;
    case LOBBY_DATA_PLAYER_INFO:
        OnLobbyPlayerInfo(plain);
        break;
    // After the check above, only LOBBY_DATA_CUSTOM can arrive here.
    default:
        OnLobbyData(plain);
        break;
    }
    // Every path returns 0, so the sender cannot tell from the result whether the data was used.
    return 0;
}

void CGameFrameWnd::OnTableData(ConstBytes payload) {
    // Data for another seat is kept, but only the lobby's data for the own seat leads to entering.
    if (m_app.LoadTableData(payload))
        platform::PostMessage(GetSafeHwnd(), WM_GAME_TABLE_READY);
}

void CGameFrameWnd::OnOnlookerData(ConstBytes payload) {
    const auto record = ReadRecord<PlayerInfo>(payload);
    if (!record || !m_app.GetTables().AddOnlooker(*record))
        return;
    // The record read above is a local copy that ends with this call. The panes get the
    // application's own entry instead, found again by user id.
    PlayerInfo* stored = m_app.FindPlayer(record->userId);
    if (stored == nullptr)
        return;
    if (CGamePlayerView* players = GetPlayerView())
        players->AddPlayer(stored);
    if (CGameChatView* chat = GetChatView())
        chat->ShowLookOnEnter(stored);
}

void CGameFrameWnd::OnLobbyPlayerInfo(ConstBytes payload) {
    // The pointer leads into the local record and is good only until ShowPlayerInfo returns.
    if (auto record = ReadRecord<PlayerInfo>(payload))
        ShowPlayerInfo(&*record);
}

void CGameFrameWnd::OnLobbyAbort(ConstBytes payload) {
    const auto record = ReadRecord<LobbyAbortRecord>(payload);
    // The record carries the lobby window in 32 bits, so the own handle is cut to the same width
    // before comparing. An abort for another table or another lobby window changes nothing, nor
    // does one that comes while no table is active.
    if (!record || !m_tableActive || record->tableNo != m_app.GetTableNo() ||
        record->lobbyWnd != static_cast<std::uint32_t>(m_app.GetLobbyWnd()))
        return;
    // An onlooker skips this step and only resets the table. The id and chair passed on are those
    // of the player named in the record, not the own ones.
    if (!m_app.IsLookOn()) {
        if (CGameConnection* connection = m_app.GetConnection())
            connection->LeaveTable(record->userId, record->chair);
    }
    if (CGameTableView* table = GetTableView())
        table->ResetTable();
    OnGameAborted(*record);
}

void CGameFrameWnd::OnGameAborted(const LobbyAbortRecord& record) {
    m_app.ShowStatusFor(m_app.GetTables().GetChairDisplayName(record.chair) + "已经退出,游戏结束。",
                        kAbortStatusSeconds);
    // The close is left to a timer, so this call first returns through OnCopyData. The status text
    // has its own time of 3 seconds, independent of kDelayedCloseMs.
    StartFrameTimer(TIMER_DELAYED_CLOSE, kDelayedCloseMs);
}

} // namespace framework
