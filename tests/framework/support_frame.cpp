/*
 * Runs a game frame without a server: the recording connection answers from fields the test sets
 * and logs each request as a text, while the application notes its boxes and returns a fixed
 * answer. FrameFixture joins application, frame and lobby window. Lobby data goes in through
 * SendLobbyData, and what the client reports back is read from LobbyReports. The record must be
 * parsed before the frame is made over the application, and the frame goes before the application
 * does.
 */
#include "support_frame.h"

#include "controls/ReportList.h"
#include "framework/CommMessages.h"
#include "platform/ui/Messages.h"
#include "resources/PlayerDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>

namespace frametest {

using framework::ConstBytes;
using framework::PlayerInfo;

int RecordingConnection::IsGameRunning() {
    calls.push_back("running");
    return gameRunning;
}

int RecordingConnection::EnterGame(std::string& text) {
    calls.push_back("enter");
    // On success the caller's text is left untouched.
    if (!enterSucceeds)
        text = enterText;
    return enterSucceeds ? 1 : 0;
}

int RecordingConnection::LeaveTable(std::int32_t userId, std::int32_t chair) {
    calls.push_back("leave " + std::to_string(userId) + "/" + std::to_string(chair));
    return 1;
}

// The result runs against EnterGame's: 1 means refused, 0 means the leave went through with an
// empty text. The optional decides, not its content, so a refusal set to "" still returns 1.
int RecordingConnection::LeaveRandomTable(std::string& text, std::int32_t userId, std::int32_t chair) {
    calls.push_back("random " + std::to_string(userId) + "/" + std::to_string(chair));
    text = randomRefusal.value_or("");
    return randomRefusal ? 1 : 0;
}

int RecordingConnection::SendHeartbeat() {
    calls.push_back("heartbeat");
    return 1;
}

void RecordingConnection::Close() {
    calls.push_back("close");
    CGameConnection::Close();
}

FrameApp::FrameApp() : connection(std::make_unique<RecordingConnection>(*this)) {}

FrameApp::~FrameApp() {
    // The thread stops first, so that no connection is released while it runs. The connections go
    // here, not with the members, because the recording one was made over this object and should
    // not outlive its FrameApp part.
    StopCommThread();
    wire.reset();
    connection.reset();
}

// Returns at once and leaves `seconds` as it was; the last field of the record tells this modal
// box from TimedMessage's.
int FrameApp::TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) {
    boxes.push_back({utf8, seconds, args.type, args.extraHeight, args.okText, args.cancelText, true});
    return boxAnswer;
}

void FrameApp::TimedMessage(const std::string& utf8, int seconds, const TimedBoxArgs& args) {
    boxes.push_back({utf8, seconds, args.type, args.extraHeight, args.okText, args.cancelText, false});
}

void StandInTable::OnDraw(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, QColor(0x1e, 0x6b, 0x3a));
    painter.setPen(Qt::white);
    painter.drawText(this->rect(), Qt::AlignCenter, QStringLiteral("牌桌"));
}

TestFrame::TestFrame(framework::CGameApp& app, bool withChat) : CGameFrameWnd(app) {
    resize(800, 600);
    table = new StandInTable(app, this);
    // Without the chat both side panes stay null, and so do GetChatView and GetPlayerView.
    if (!withChat) {
        table->setGeometry(0, 0, 800, 600);
        return;
    }
    // The panes fill the 800 by 600 frame: 560 for the table plus a column of 240, split into 200
    // for the list and 400 for the chat.
    table->setGeometry(0, 0, 560, 600);
    players = new framework::CGamePlayerView(app, &resources::kPlayerViewDialog, this);
    players->setGeometry(560, 0, 240, 200);
    players->OnInitialUpdate();
    // The list has its columns from the first entry on; the tests start with them.
    platform::SendMessage(players->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    chat = new chattest::RecordingChatView(app, this);
    chat->setGeometry(560, 200, 240, 400);
    chat->OnInitialUpdate();
}

platform::LRESULT TestFrame::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                       platform::MessageBlockPtr block) {
    if (message == framework::WM_GAME_NOTICE_READY)
        ++noticesReady;
    return CGameFrameWnd::OnMessage(message, wParam, lParam, std::move(block));
}

platform::LRESULT TestFrame::OnGameEntered() {
    // As the game's frame does: every pane hears of it.
    ++entered;
    // The casts give both panes one type for the list, and a null pane stays null through them.
    // The panes are looked up at each call, so one that a test put in later hears of it too.
    for (const platform::MessageReceiver* pane :
         {static_cast<platform::MessageReceiver*>(players), static_cast<platform::MessageReceiver*>(chat)})
        if (pane != nullptr)
            platform::SendMessage(pane->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    return 0;
}

void TestFrame::ShowPlayerInfo(PlayerInfo* player) {
    // Keeps a copy, so later changes to the player do not alter what was recorded.
    if (player != nullptr)
        shownPlayers.push_back(*player);
}

platform::MessageBlockPtr LobbyCopyData(std::uint32_t kind, ConstBytes plain) {
    platform::CopyData data;
    data.dwData = kind;
    data.bytes = framework::EncipherLobbyData(framework::DefaultLobbyKey(), plain);
    return platform::MakeBlock<platform::CopyData>(std::move(data));
}

PlayerInfo Player(std::int32_t userId, const char* name, int chair, int tableNo) {
    PlayerInfo p;
    // Fields not set below, such as flags and lookOn, are therefore 0.
    std::memset(&p, 0, sizeof p);
    p.userId = userId;
    p.chair = chair;
    p.tableNo = tableNo;
    p.score = 100;
    p.SetUserName(name);
    return p;
}

// Lays the records end to end: game, table, then the players, the own one last.
std::vector<std::uint8_t> TablePayload(int ownChair, int noticePeriod, int lookOn) {
    framework::GameInfo game;
    std::memset(&game, 0, sizeof game);
    game.noticeFileId = 3;
    game.noticePeriod = noticePeriod;
    framework::SetFieldText(game.areaName, "东区");
    framework::SetFieldText(game.roomName, "新手房");
    framework::SetFieldText(game.noticeBase, "127.0.0.1:1");
    framework::TableInfo table;
    std::memset(&table, 0, sizeof table);
    table.tableNo = 5;
    // Must match the number of player records appended below, here user 77 and the own one.
    table.playerCount = 2;
    std::vector<std::uint8_t> bytes;
    framework::AppendRecord(bytes, game);
    framework::AppendRecord(bytes, table);
    PlayerInfo own = Player(apptest::kUserId, "自己", ownChair);
    own.lookOn = lookOn;
    framework::AppendRecord(bytes, Player(77, "对手", 0));
    framework::AppendRecord(bytes, own);
    return bytes;
}

FrameFixture::FrameFixture(int optionsB, int lookOn, bool withChat) {
    app.SetAppDir(dir.Path());
    app.SetCommandLine(apptest::SeatRecord(1, optionsB, lookOn));
    app.ParseCommandLine();
    frame = std::make_unique<TestFrame>(app, withChat);
    frame->LoadFrame();
    app.NotifyMainWindow(frame->GetSafeHwnd());
    // Drops what the start-up told the lobby, so that a test finds only what its own steps caused.
    lobby->received.clear();
}

FrameFixture::~FrameFixture() {
    frame.reset();
}

bool FrameFixture::HasRow(std::int32_t userId) const {
    // A frame without a player list also gives false, the same as a missing row.
    return frame->players != nullptr && frame->players->GetList()->FindItemByData(userId) >= 0;
}

void FrameFixture::SendLobbyData(std::uint32_t kind, ConstBytes plain) {
    platform::SendMessage(frame->GetSafeHwnd(), platform::WM_COPYDATA, apptest::kLobbyWnd, 0,
                          LobbyCopyData(kind, plain));
}

std::vector<apptest::LobbyMessage> FrameFixture::LobbyReports() const {
    std::vector<apptest::LobbyMessage> reports;
    // Other messages to the lobby are left out here but remain in `received`.
    for (const apptest::LobbyMessage& m : lobby->received)
        if (m.message == platform::WM_COPYDATA)
            reports.push_back(m);
    return reports;
}

} // namespace frametest
