#pragma once
// The table view through a whole hand: the application seated as user 1234 at chair 2 with two named
// players beside it, timed boxes and leaving answered and written down instead of shown, every sound
// written down, and the server's side of the table scripted: each request the view makes is logged, and
// plays, passes and the game data are answered from queues the test fills.

#include "support_table_view.h"

#include "client/TableViewRequests.h"
#include "platform/core/Clock.h"
#include "rules/GameRecords.h"
#include "tests/support/CloseCountingWindow.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace handtest {

inline constexpr int kOwnChair = 2;
// Seen from chair 2: chair 0 sits on the left, chair 1 on the right.
inline constexpr int kLeftChair = 0;
inline constexpr int kRightChair = 1;

class HandApp : public apptest::QuietMainApp {
public:
    using QuietMainApp::QuietMainApp;
    // The relaunch a test asked for goes no further: it would start the test program again.
    ~HandApp() override { SetRelaunch(0); }
    void PlaySound(int soundId, int flags) override { sounds.emplace_back(soundId, flags); }
    int TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) override;
    void LeaveTable() override { ++leaves; }
    // Whether any sound of that number was asked for.
    bool Played(int soundId) const;

    struct TimedBox {
        std::string text;
        int seconds = 0;
    };
    std::vector<std::pair<int, int>> sounds;
    std::vector<TimedBox> timedBoxes;
    int leaves = 0;
};

// One answer of the server to the own play: accepted with the next turn, or rejected naming cards.
struct PlayAnswer {
    int nextChair = -1;
    int freeLead = 0;
    std::vector<int> rejected;
};

class ScriptedRequests final : public client::ITableRequests {
public:
    int SendStartGame(std::string& text, const framework::TableRequest& body) override;
    int SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair,
                      int& freeLead) override;
    int SendPass(int& nextChair, int& freeLead) override;
    int SendBankerChoice(int choice) override;
    int SendLookCards() override;
    void SendPlayForChair(int chair) override { log.push_back("play for " + std::to_string(chair)); }
    void SendPassForChair(int chair) override { log.push_back("pass for " + std::to_string(chair)); }
    void SendOfflineTimeout(int chair) override { log.push_back("offline " + std::to_string(chair)); }
    int RequestGameData() override;

    // What went out, one line per request: "play D4 S9", "pass", "banker 1", "game data".
    std::vector<std::string> log;
    bool startFails = false;
    std::deque<PlayAnswer> plays;   // none left: no answer at all
    std::deque<std::pair<int, int>> passes; // next chair and free lead; none left: no answer
    // The record a resynchronisation gets; none: the request fails.
    std::vector<std::pair<bool, rules::GameData>> gameData;
    rules::GameData* target = nullptr; // where the record goes
};

class HandTableTest : public tabletest::TableViewTest {
protected:
    HandTableTest();

    HandApp& App() const { return static_cast<HandApp&>(*app); }
    rules::GameData& Data() const;
    // Seated at chair 2 (lookOn 1: watching it), with "Left" at chair 0 and "Right" at chair 1, and the
    // room's options word B as given.
    void Seat(int lookOn = 0, int optionsB = 0);
    // A hand dealt through the game-start push: own cards as named (none for an onlooker), `turnChair`
    // to lead, `banker` known to the server.
    void Deal(std::initializer_list<const char*> own, int turnChair = kOwnChair, int banker = 0);
    // The table as it stands in the middle of a hand: the own cards, `held` for the others, the clock at
    // the position of `turnChair` with 20 seconds and the free lead as given.
    void MidHand(std::initializer_list<const char*> own, int turnChair, int freeLead, int held = 10);
    // Another chair's play, as the server pushes it.
    void PushPlay(int chair, int nextChair, std::initializer_list<const char*> cards, int freeLead = 0,
                  int bySystem = 0, int cardsLeft = -1);
    void PushPass(int chair, int nextChair, int freeLead = 0, int bySystem = 0);
    // A left click on the own card in that slot, where the card area says it lies.
    QPoint OwnCardPoint(int slot) const;
    void ClickOwnCard(int slot);
    bool Shown(const QWidget* control) const { return control != nullptr && !control->isHidden(); }
    // Runs the messages posted to the view and the main window (the commands it posts to itself).
    void DeliverPosted();

    ScriptedRequests* requests = nullptr;
    // The pauses of the hand pass at once, and no timer fires but those the test calls.
    platform::ManualClock clock;
    platform::ScopedClock scopedClock{clock};
    // The main window the table closes when the client must end.
    testsupport::CloseCountingWindow mainWindow;
};

} // namespace handtest
