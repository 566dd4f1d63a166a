/*
 * Carries the card game's server pushes to the panes of the main window. The constructor registers
 * a table of codes, shortest lengths and member handlers with the base class, and the handlers
 * then receive the raw bytes. Most parse them into a record and pass it to a pane looked up
 * through the frame for that one call, so a missing pane just means nobody is told. The round
 * information is the shared state, filled at a game start and its panel hidden at a game over.
 * Leaving the table is posted to the main window, not done inside a handler.
 */
#include "client/MainNotify.h"

#include "client/ChatView.h"
#include "client/LeaveAnswerDlgOwner.h"
#include "client/MainApp.h"
#include "client/MainConnectionRecords.h"
#include "client/RoundInfo.h"

#include "framework/GameFrameWnd.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <QWidget>

#include <array>
#include <cstdio>

namespace client {

namespace {

constexpr int kPlayerLeftSeconds = 10;
constexpr int kPlayerLeftBoxType = 65; // OK and Cancel, with the information icon
constexpr char kChairOutOfRange[] = "chair out of range";
constexpr char kCardsOutOfRange[] = "chair or card id out of range";

// One entry per game push: its code, the fewest bytes its handler reads, and the handler. The records
// check their chairs and counts themselves; the table's fewest bytes only keep short data away from them.
struct GamePushEntry {
    std::uint32_t code;
    std::size_t minBytes;
    void (CMainNotify::*handler)(framework::ConstBytes);
};

// The chair pushes have no kMinBytes of their own, so their lengths are spelled out here and must
// agree with the words their parsers read. Offline reads up to word 5, hence 6 * 4 = 24 bytes; the
// banker reads word 3, hence 16. A parser that starts to read a further word needs its entry
// raised too.
constexpr std::array kGamePushes = {
    GamePushEntry{framework::GR_START_GAME, ReadyPush::kMinBytes, &CMainNotify::OnPlayerReady},
    GamePushEntry{GR_NTF_GAME_START, sizeof(rules::GameStartRecord), &CMainNotify::OnGameStart},
    GamePushEntry{GR_NTF_GAME_OVER, sizeof(rules::GameResult), &CMainNotify::OnGameOver},
    GamePushEntry{GR_NTF_IGNORED, 0, &CMainNotify::IgnoreNotice},
    GamePushEntry{GR_LOOK_CARDS, 4, &CMainNotify::OnLookCardsAsked},
    GamePushEntry{GR_NTF_LOOK_CARDS_ANSWER, LookAnswerPush::kMinBytes, &CMainNotify::OnLookCardsAnswer},
    GamePushEntry{GR_NTF_PLAY_CARDS, PlayCardsPush::kMinBytes, &CMainNotify::OnCardsPlayed},
    GamePushEntry{GR_NTF_SHOW_CARDS, ShowCardsPush::kMinBytes, &CMainNotify::OnShowCards},
    GamePushEntry{GR_NTF_ONLOOKER_CARDS, OnlookerCardsPush::kMinBytes, &CMainNotify::OnOnlookerCards},
    GamePushEntry{GR_NTF_PASS, PassPush::kMinBytes, &CMainNotify::OnPlayerPassed},
    GamePushEntry{GR_NTF_LEAVE_REQUEST, LeaveRequestPush::kMinBytes, &CMainNotify::OnLeaveRequest},
    GamePushEntry{GR_NTF_LEAVE_RESULT, kLeaveResultBytes, &CMainNotify::OnLeaveResult},
    GamePushEntry{GR_NTF_QUIT_TABLE, 0, &CMainNotify::OnQuitTable},
    GamePushEntry{GR_NTF_PLAYER_OFFLINE, 6 * 4, &CMainNotify::OnPlayerOffline},
    GamePushEntry{GR_NTF_PLAYER_BACK, 4, &CMainNotify::OnPlayerBack},
    GamePushEntry{GR_NTF_BANKER_SHOWN, 4 * 4, &CMainNotify::OnBankerShown},
};

} // namespace

// Each lambda keeps this and its own copy of the member pointer, so the registered handlers are
// usable only as long as this object lives.
CMainNotify::CMainNotify(CMainApp& app, CRoundInfo& round) : CGameNotify(app), m_mainApp(app), m_round(round) {
    // A game push counts as handled once it got past its length, whatever its handler made of it.
    for (const GamePushEntry& push : kGamePushes)
        SetPushHandler(push.code, push.minBytes, [this, handler = push.handler](framework::ConstBytes data) {
            (this->*handler)(data);
            return 1;
        });
}

CMainNotify::~CMainNotify() = default;

// The cast gives null both for a missing table view and for one that does not implement
// IHandPushTarget, so callers need just one null test.
IHandPushTarget* CMainNotify::Table() const {
    framework::CGameFrameWnd* frame = GetMainFrame();
    return frame != nullptr ? dynamic_cast<IHandPushTarget*>(frame->GetTableView()) : nullptr;
}

CChatView* CMainNotify::Chat() const {
    framework::CGameFrameWnd* frame = GetMainFrame();
    return frame != nullptr ? dynamic_cast<CChatView*>(frame->GetChatView()) : nullptr;
}

// The message is posted even when no widget belongs to the handle; only the raising is skipped
// then. Posting lets the push handler return before the frame acts on the message.
void CMainNotify::PostToMainWindow(platform::UINT message) {
    const platform::HWND main = m_mainApp.GetMainWnd();
    if (!platform::IsWindow(main))
        return;
    if (QWidget* window = platform::WidgetFromHandle(main)) {
        window->raise();
        window->activateWindow();
    }
    platform::PostMessage(main, message);
}

void CMainNotify::OnPlayerReady(framework::ConstBytes data) {
    const auto push = ReadyPush::Parse(data);
    if (!push) {
        DropPush(kChairOutOfRange);
        return;
    }
    // The chat takes the raw bytes, so it must come after the parse has accepted the chair.
    if (CChatView* chat = Chat())
        chat->ShowPlayerStarted(data);
    if (IHandPushTarget* table = Table())
        table->OnPlayerReady(*push);
}

void CMainNotify::OnGameStart(framework::ConstBytes data) {
    const auto start = framework::ReadRecord<rules::GameStartRecord>(data);
    if (!start)
        return;
    // The table's OnGameStart gets no record and relies on the round information, so the new
    // numbers must be stored before any pane is told.
    m_round.SetGameStart(*start);
    if (CChatView* chat = Chat())
        chat->ShowBoutLine();
    if (IHandPushTarget* table = Table())
        table->OnGameStart();
}

void CMainNotify::OnGameOver(framework::ConstBytes data) {
    const auto result = framework::ReadRecord<rules::GameResult>(data);
    if (!result)
        return;
    framework::CGameFrameWnd* frame = GetMainFrame();
    // The player list reads the result from the raw bytes while the table gets the record. Both
    // steps depend on their pane, but the round panel is hidden even when there is no frame.
    if (frame != nullptr && frame->GetPlayerView() != nullptr)
        frame->GetPlayerView()->ApplyResult(data);
    if (IHandPushTarget* table = Table())
        table->OnGameOver(*result);
    m_round.HidePanel();
}

void CMainNotify::OnLookCardsAsked(framework::ConstBytes data) {
    const std::int32_t onlooker = PushInt(data, 0);
    // Either the user's general refusal or a mark against this onlooker ends the request here,
    // before the player list shows anything.
    if (m_mainApp.GetSettings().rejectKanPaiAsk != 0 || m_mainApp.GetTables().IsUnwelcome(onlooker) != 0)
        return;
    framework::CGameFrameWnd* frame = GetMainFrame();
    if (frame != nullptr && frame->GetPlayerView() != nullptr)
        frame->GetPlayerView()->ShowLookOnRequest(onlooker);
}

void CMainNotify::OnLookCardsAnswer(framework::ConstBytes data) {
    const auto push = LookAnswerPush::Parse(data);
    if (!push) {
        DropMalformed();
        return;
    }
    if (IHandPushTarget* table = Table())
        table->OnLookCardsAnswer(*push);
    if (CChatView* chat = Chat())
        chat->ShowLookCardsLine(data);
}

void CMainNotify::OnCardsPlayed(framework::ConstBytes data) {
    const auto push = PlayCardsPush::Parse(data);
    // A dropped push does not return at once. The test of push further down is what keeps the
    // empty optional from being dereferenced, and the handlers below that share this shape need it
    // just as much.
    if (!push)
        DropPush(kCardsOutOfRange);
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnCardsPlayed(*push);
}

void CMainNotify::OnShowCards(framework::ConstBytes data) {
    const auto push = ShowCardsPush::Parse(data);
    if (!push)
        DropPush(kCardsOutOfRange);
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnShowCards(*push);
}

void CMainNotify::OnOnlookerCards(framework::ConstBytes data) {
    const auto push = OnlookerCardsPush::Parse(data);
    if (!push)
        DropPush("chair or card id out of range, or a card count no hand holds");
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnOnlookerCards(*push);
}

void CMainNotify::OnPlayerPassed(framework::ConstBytes data) {
    const auto push = PassPush::Parse(data);
    if (!push)
        DropPush(kChairOutOfRange);
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnPlayerPassed(*push);
}

void CMainNotify::OnLeaveRequest(framework::ConstBytes data) {
    if (IHandPushTarget* table = Table())
        table->OnLeaveRequest(data);
}

// The table entry's 32 bytes are the only check made on this side; the bytes go on unparsed.
void CMainNotify::OnLeaveResult(framework::ConstBytes data) {
    if (IHandPushTarget* table = Table())
        table->OnLeaveResult(data);
}

void CMainNotify::OnQuitTable(framework::ConstBytes) {
    PostToMainWindow(framework::WM_GAME_QUIT_TABLE);
}

void CMainNotify::OnPlayerOffline(framework::ConstBytes data) {
    const auto push = ChairPush::ParseOffline(data);
    if (!push)
        DropPush(kChairOutOfRange);
    IHandPushTarget* table = Table();
    // Only a flag of exactly 1 reports the chair as offline. A valid chair with another flag is
    // passed over quietly and does not count as a malformed push.
    if (push && push->flag == 1 && table != nullptr)
        table->OnPlayerOffline(push->chair);
}

void CMainNotify::OnPlayerBack(framework::ConstBytes data) {
    const auto push = ChairPush::ParseBack(data);
    if (!push)
        DropPush(kChairOutOfRange);
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnPlayerBack(push->chair);
}

void CMainNotify::OnBankerShown(framework::ConstBytes data) {
    const auto push = ChairPush::ParseBanker(data);
    if (!push)
        DropPush(kChairOutOfRange);
    IHandPushTarget* table = Table();
    if (push && table != nullptr)
        table->OnBankerShown(push->chair);
}

// Losses arrive as negative changes and are printed as positive amounts: a scoreChange of -20
// shows as 20. Widening to long long before the minus keeps the negation of the smallest 32-bit
// value from overflowing.
std::string CMainNotify::PlayerLeftText(const PlayerLeftPush& push) const {
    const std::string name = m_mainApp.GetTables().GetChairDisplayName(push.chair);
    if (!push.forced)
        return name + " 已经离开，游戏结束。";
    char text[256];
    std::snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", name.c_str(),
                  -static_cast<long long>(push.silverChange), -static_cast<long long>(push.scoreChange));
    return text;
}

int CMainNotify::OnPlayerLeft(framework::ConstBytes data) {
    CGameNotify::OnPlayerLeft(data);
    const std::string text = PlayerLeftText(PlayerLeftPush::Parse(data));
    if (QWidget* window = platform::WidgetFromHandle(m_mainApp.GetMainWnd())) {
        window->raise();
        window->activateWindow();
    }
    m_mainApp.MessageBoxTimed(text, kPlayerLeftSeconds, kPlayerLeftBoxType);
    // The handle is fetched and tested again after the box, since the window may have gone in the
    // meantime. What the user chose in the box plays no part: the table is closed either way.
    if (platform::IsWindow(m_mainApp.GetMainWnd()))
        platform::PostMessage(m_mainApp.GetMainWnd(), framework::WM_GAME_CLOSE_TABLE);
    return 1;
}

// Runs the same path as a live game start, so the round information, chat and table are all
// brought up to date. Data shorter than the record returns 0 and changes nothing; extra bytes
// behind it are accepted.
int CMainNotify::OnGameDataResumed(framework::ConstBytes data) {
    if (data.size() < sizeof(rules::GameStartRecord))
        return 0;
    OnGameStart(data);
    return 1;
}

} // namespace client
