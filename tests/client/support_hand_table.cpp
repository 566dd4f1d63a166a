/*
 * Drives a table view through a hand with both the player's and the server's side under the test's
 * control. The fixture hands the view a ScriptedRequests and keeps a pointer to it; requests are
 * logged there, and plays, passes and game data are answered from the front of their queues. After
 * Seat, a test uses either Deal, which goes through the view's game start, or MidHand, which sets
 * the state directly. PushPlay and PushPass encode a server record as bytes and have it parsed
 * before the view gets it.
 */
#include "support_hand_table.h"

#include "support_card_area.h"

#include "client/MainApp.h"
#include "client/MainNotifyRecords.h"
#include "platform/ui/Messages.h"
#include "rules/RecordBytes.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace handtest {

namespace {

std::string CardLine(const std::string& head, const rules::HandList& cards) {
    std::string line = head;
    for (const std::string& name : cardtest::Names(cards))
        line += " " + name;
    return line;
}

} // namespace

// Answers OK at once and leaves `seconds` as it came in.
int HandApp::TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs&) {
    timedBoxes.push_back({utf8, seconds});
    return platform::IDOK;
}

bool HandApp::Played(int soundId) const {
    return std::any_of(sounds.begin(), sounds.end(), [soundId](const auto& sound) { return sound.first == soundId; });
}

int ScriptedRequests::SendStartGame(std::string& text, const framework::TableRequest& body) {
    log.push_back("start " + std::to_string(body.header.userId) + " " + std::to_string(body.header.chair));
    if (startFails)
        text = "the server says no";
    return startFails ? 0 : 1;
}

int ScriptedRequests::SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair,
                                    int& freeLead) {
    log.push_back(CardLine("play", cards));
    // With no answer queued the outputs stay untouched, which tells a missing answer from a
    // rejection that names cards.
    if (plays.empty())
        return 0;
    const PlayAnswer answer = plays.front();
    plays.pop_front();
    // A next chair of 0 or more means the play was accepted. Otherwise the rejected ids overwrite
    // the front of `rejected`, cut to its size, and the slots behind them keep what the caller put
    // there.
    if (answer.nextChair >= 0) {
        nextChair = answer.nextChair;
        freeLead = answer.freeLead;
        return 1;
    }
    std::copy_n(answer.rejected.begin(), std::min<std::size_t>(answer.rejected.size(), rejected.size()),
                rejected.begin());
    return 0;
}

int ScriptedRequests::SendPass(int& nextChair, int& freeLead) {
    log.push_back("pass");
    if (passes.empty())
        return 0;
    std::tie(nextChair, freeLead) = passes.front();
    passes.pop_front();
    return 1;
}

int ScriptedRequests::SendBankerChoice(int choice) {
    log.push_back("banker " + std::to_string(choice));
    return 1;
}

int ScriptedRequests::SendLookCards() {
    log.push_back("look");
    return 1;
}

int ScriptedRequests::RequestGameData() {
    log.push_back("game data");
    if (gameData.empty())
        return 0;
    // The entry is used up even when it stands for a failure, so a false entry followed by a true
    // one scripts a failed request and then a good one.
    const auto [ok, data] = gameData.front();
    gameData.erase(gameData.begin());
    if (ok && target != nullptr)
        *target = data;
    return ok ? 1 : 0;
}

HandTableTest::HandTableTest()
    : TableViewTest(0, [](const std::string& appDir) { return std::make_unique<HandApp>(appDir); }) {
    auto scripted = std::make_unique<ScriptedRequests>();
    // The raw pointer is taken before the move empties `scripted`; it does not own the object.
    requests = scripted.get();
    requests->target = &Data();
    view->SetRequests(std::move(scripted));
}

rules::GameData& HandTableTest::Data() const {
    return app->GetRoundInfo().GameData();
}

void HandTableTest::Seat(int lookOn, int optionsB) {
    app->SetCommandLine(apptest::SeatRecord(1, lookOn));
    ASSERT_TRUE(app->ParseCommandLine());
    app->GetTables().Game().optionsB = optionsB;
    app->NotifyMainWindow(mainWindow.GetSafeHwnd());
    for (const auto& [chair, name] : {std::pair{kLeftChair, "Left"}, std::pair{kRightChair, "Right"},
                                      std::pair{kOwnChair, lookOn ? "Watched" : "Me"}}) {
        framework::PlayerInfo& player = *app->GetTables().Chair(chair);
        player = framework::PlayerInfo{};
        // A seated player has id 1234 at the own chair; a watched one gets 2002, so the onlooker
        // is a different user.
        player.userId = chair == kOwnChair && !lookOn ? 1234 : 2000 + chair;
        player.tableNo = 5;
        player.chair = chair;
        player.SetUserName(name);
    }
}

void HandTableTest::Deal(std::initializer_list<const char*> own, int turnChair, int banker) {
    rules::GameStartRecord start{};
    start.bout = 3;
    start.baseScore = 100;
    start.currentChair = turnChair;
    start.banker = banker;
    start.dealChair = turnChair;
    start.turnSeconds = 20;
    start.timeoutsTolerated = 0;
    start.autoTurnSeconds = 3;
    std::fill(std::begin(start.hand), std::end(start.hand), rules::kNoCard);
    const client::CardList ids = cardtest::Cards(own);
    std::copy(ids.begin(), ids.end(), std::begin(start.hand));
    // The counts go straight into the round's data before OnGameStart runs.
    for (int& count : Data().heldCounts)
        count = 13;
    app->GetRoundInfo().SetGameStart(start);
    view->OnGameStart();
}

void HandTableTest::MidHand(std::initializer_list<const char*> own, int turnChair, int freeLead, int held) {
    client::CCardArea& area = view->GetCardArea();
    client::CSeatPanel& seats = view->GetSeatPanel();
    Data().stateBits = client::kStatePlaying;
    Data().turnSeconds = 20;
    Data().autoTurnSeconds = 3;
    Data().banker = kLeftChair;
    area.ResetHandLayout();
    area.ResetPlayedLayout();
    client::CardList none;
    client::CCardArea::ClearCardList(none);
    area.SetLastPlay(none);
    SetOwnHand(own);
    client::CardList hidden;
    client::CCardArea::ClearCardList(hidden);
    std::fill_n(hidden.begin(), held, 0);
    area.SetHand(client::POS_LEFT, held, hidden);
    area.SetHand(client::POS_RIGHT, held, hidden);
    seats.StartClock(seats.ChairToPosition(turnChair));
    seats.SetClockActive(1);
    seats.SetClockWarning(1);
    seats.SetFreeLead(freeLead);
    view->StartClock();
    // The buttons come last, once the hand, the last play and the free lead are in place.
    if (turnChair == kOwnChair) {
        view->ShowTurnButtons(1);
        view->UpdatePlayButton();
        view->UpdatePassButton();
    }
}

void HandTableTest::PushPlay(int chair, int nextChair, std::initializer_list<const char*> cards, int freeLead,
                             int bySystem, int cardsLeft) {
    const client::CardList ids = cardtest::Cards(cards);
    const int count = client::CCardArea::CountCardList(ids);
    const int position = view->GetSeatPanel().ChairToPosition(chair);
    // The fixed fields take 84 bytes and each card 4 more: a pair makes 92 bytes, with its ids at
    // 84 and 88. Fields not written stay 0.
    std::vector<std::uint8_t> bytes(4 * (21 + count), 0);
    rules::WriteRecordInt(bytes, 4, chair);
    rules::WriteRecordInt(bytes, 8, nextChair);
    rules::WriteRecordInt(bytes, 12, freeLead);
    // By default this is what the chair holds less this play: 10 held and 2 played leave 8. It has
    // to be read before the push reaches the view.
    rules::WriteRecordInt(bytes, 20, cardsLeft >= 0 ? cardsLeft : view->GetCardArea().CountCards(position) - count);
    rules::WriteRecordInt(bytes, 64, bySystem);
    rules::WriteRecordInt(bytes, 80, count);
    for (int k = 0; k < count; ++k)
        rules::WriteRecordInt(bytes, 84 + 4 * static_cast<std::size_t>(k), ids[static_cast<std::size_t>(k)]);
    const auto push = client::PlayCardsPush::Parse(bytes);
    ASSERT_TRUE(push.has_value());
    view->OnCardsPlayed(*push);
}

void HandTableTest::PushPass(int chair, int nextChair, int freeLead, int bySystem) {
    // Seven ints make 28 bytes; the by-system flag sits at 24 here, not at 64 as in a play.
    std::vector<std::uint8_t> bytes(4 * 7, 0);
    rules::WriteRecordInt(bytes, 4, chair);
    rules::WriteRecordInt(bytes, 8, nextChair);
    rules::WriteRecordInt(bytes, 12, freeLead);
    rules::WriteRecordInt(bytes, 24, bySystem);
    const auto push = client::PassPush::Parse(bytes);
    ASSERT_TRUE(push.has_value());
    view->OnPlayerPassed(*push);
}

QPoint HandTableTest::OwnCardPoint(int slot) const {
    const client::CCardArea& area = view->GetCardArea();
    // Slot positions are relative to the hand's rectangle, so its corner is added below. A slot
    // outside the list throws.
    const client::CardSlot& card = area.HeldSlots(client::POS_BOTTOM).at(static_cast<std::size_t>(slot));
    // The left edge of the card, which the next card does not cover.
    return area.GetHandRect(client::POS_BOTTOM).topLeft() + QPoint(card.x + 5, card.y + 40);
}

void HandTableTest::ClickOwnCard(int slot) {
    const QPoint at = OwnCardPoint(slot);
    // Only the press is sent, with no release after it, and it goes straight to the view.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
}

void HandTableTest::DeliverPosted() {
    platform::ProcessPendingMessages();
}

} // namespace handtest
