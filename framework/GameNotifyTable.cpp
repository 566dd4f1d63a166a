// The pushes about the people at the table: chat and calls, players sitting down and standing up,
// onlookers leaving, new scores, a move to a random table and the end of the table's game.

#include "framework/GameNotify.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/Sounds.h"

#include <cstring>

namespace framework {

namespace {

constexpr int kCalledSoundFlags = 1;

struct Panes {
    CGameChatView* chat = nullptr;
    CGamePlayerView* players = nullptr;
    CGameTableView* table = nullptr;
};

// Without a frame all three panes are null. With one, each pane can still be missing on its own,
// so the handlers test them one by one.
Panes PanesOf(CGameFrameWnd* frame) {
    if (frame == nullptr)
        return {};
    return {frame->GetChatView(), frame->GetPlayerView(), frame->GetTableView()};
}

} // namespace

int CGameNotify::OnChat(const ChatRecord& record) {
    // The pane gets a pointer to a copy, so the caller's record stays as it came whatever the pane
    // does with it.
    ChatRecord line = record;
    if (CGameChatView* chat = PanesOf(GetMainFrame()).chat)
        chat->ShowChatLine(&line);
    return 1;
}

int CGameNotify::OnCallPlayer(const CallRecord& record) {
    CallRecord call = record;
    if (CGameChatView* chat = PanesOf(GetMainFrame()).chat)
        chat->ShowCallPlayer(&call);
    // Only the player who was called hears the sound, and it does not depend on the chat pane
    // being there.
    if (record.calledUserId == m_app.GetUserId())
        m_app.PlaySound(SND_CALLED, kCalledSoundFlags);
    return 1;
}

// The data is not read, which is why the push table accepts this code with 0 bytes. Without a
// frame the status and the connection are still dealt with.
int CGameNotify::OnPlayerLeft(ConstBytes) {
    CGameFrameWnd* frame = GetMainFrame();
    if (frame != nullptr)
        frame->ClearTableActive();
    if (CGameTableView* table = PanesOf(frame).table)
        table->ResetTable();
    m_app.ShowStatus({}, 0);
    m_app.CloseConnection();
    return 1;
}

int CGameNotify::OnScoresChanged(const ScoresRecord& record) {
    const ScoresEntry* entries = record.Entries();
    for (std::int32_t i = 0; i < record.count; ++i) {
        ScoresEntry entry;
        // The entries lie in a plain byte vector, so each one is copied into a real ScoresEntry
        // before its fields are read.
        std::memcpy(&entry, entries + i, sizeof entry);
        PlayerInfo* player = m_app.FindPlayer(entry.userId);
        // An entry for an unknown user is passed over and the rest are still applied.
        if (player == nullptr)
            continue;
        player->score = entry.score;
        player->silver = entry.silver;
        player->levelIndex = entry.levelIndex;
        // The record's field keeps 15 bytes of the name, cut at a whole character.
        SetFieldText(player->levelName, FieldText(entry.levelName));
    }
    // This must follow the loop: RefreshScores takes only the user ids from the bytes and shows
    // the values now stored in the application's players.
    if (CGamePlayerView* players = PanesOf(GetMainFrame()).players)
        players->RefreshScores(record.bytes);
    return 1;
}

int CGameNotify::OnLookOnLeave(ConstBytes data) {
    PlayerInfo* onlooker = m_app.FindPlayer(WordAt(data, 0));
    if (onlooker == nullptr)
        return DropPush("no such onlooker");
    const Panes panes = PanesOf(GetMainFrame());
    // The chat comes first because RemovePlayer sets the whole record to zero, and the name would
    // be gone by then.
    if (panes.chat != nullptr)
        panes.chat->ShowLookOnLeave(onlooker);
    if (panes.players != nullptr)
        panes.players->RemovePlayer(onlooker);
    return 1;
}

int CGameNotify::OnEnterTable(const TableListEntry& entry) {
    // While a game runs, the seats stay as they are: both sitting down and leaving are dropped
    // with a log line.
    if (m_app.IsGameInProgress())
        return DropPush("a game is running");
    PlayerInfo* seat = m_app.GetTables().Chair(entry.chair);
    if (seat == nullptr)
        return DropPush("chair out of range");
    // The seat may still hold its last player, so it is emptied before the entry is filled in;
    // fields the entry does not set are then zero.
    std::memset(seat, 0, sizeof *seat);
    m_app.GetTables().EntryToPlayerInfo(*seat, entry);
    // The portrait is loaded before the panes are told, because SetPlayerRow fetches the new
    // pictures and looks up the index of this face.
    m_app.LoadPortrait(seat->faceId);
    const Panes panes = PanesOf(GetMainFrame());
    if (panes.chat != nullptr)
        panes.chat->ShowEnterTable(seat);
    if (panes.players != nullptr)
        panes.players->SetPlayerRow(seat);
    if (panes.table != nullptr)
        panes.table->OnPlayerArrive(*seat);
    return 1;
}

int CGameNotify::OnLeaveTable(ConstBytes data) {
    if (m_app.IsGameInProgress())
        return DropPush("a game is running");
    PlayerInfo* player = m_app.FindPlayer(WordAt(data, 0));
    // User, chair and table must all match, so a late push about a former seat does not remove a
    // player who has since moved.
    if (player == nullptr || player->chair != WordAt(data, 4) || player->tableNo != WordAt(data, 28))
        return DropPush("no such player at that chair");
    const Panes panes = PanesOf(GetMainFrame());
    if (panes.chat != nullptr)
        panes.chat->ShowLeaveTable(player);
    if (panes.players != nullptr)
        panes.players->DeletePlayerRow(player);
    if (panes.table != nullptr)
        panes.table->OnPlayerLeave(*player);
    // Clearing comes last: the panes still read the record, and DeletePlayerRow finds its row by
    // the user id in it.
    std::memset(player, 0, sizeof *player);
    return 1;
}

int CGameNotify::OnRandomTable(const RandomTableRecord& record) {
    // The chairs and portraits must be in place before the panes are told, since FillFromChairs
    // draws its rows from them. The game's block comes last, when the panes have been told of the
    // new table.
    m_app.LoadTablePlayers(record);
    m_app.LoadPortraits();
    const Panes panes = PanesOf(GetMainFrame());
    if (panes.chat != nullptr)
        panes.chat->ShowRandomTable();
    if (panes.players != nullptr)
        panes.players->FillFromChairs();
    if (panes.table != nullptr)
        panes.table->RefreshSeats();
    OnGameDataResumed(record.gameBlock);
    return 1;
}

} // namespace framework
