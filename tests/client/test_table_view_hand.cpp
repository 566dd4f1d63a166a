// The table view through a hand: entering, getting ready, the deal's first turn, the own plays and passes
// from the buttons and the mouse with the server's answers, the other chairs' pushes, the result and the
// next hand, and the resynchronisation when the server's answer is of no use.

#include "support_card_area.h"
#include "support_hand_table.h"

#include "client/MainApp.h"
#include "client/ResultDlg.h"
#include "framework/GameApp.h"
#include "resources/TableViewDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

using namespace client;
using namespace handtest;
using cardtest::Cards;
using cardtest::Names;
using resources::IDC_BANKER_0;
using resources::IDC_BANKER_1;
using resources::IDC_BANKER_2;
using resources::IDC_PASS;
using resources::IDC_PLAY;
using resources::IDC_START;

using Strings = std::vector<std::string>;

// Takes the table view through the stages of a hand by calling its commands, mouse handlers and
// push handlers directly. A typical test seats the user, sets up a hand with MidHand or the game
// data, queues the server's answers in requests, acts, and then compares the request log with the
// hand, the seat panel and the buttons. Answers must be queued before the action, since the view
// uses them up inside the call and treats an empty queue as no answer. Entering, rejected plays
// and results run from tables of cases; the other tests stand alone.
Strings Played(const CCardArea& area, int position) {
    CardList ids;
    // The list is cleared first because only present slots are written. They are packed from the
    // front, so a gap between played slots does not show in the names.
    CCardArea::ClearCardList(ids);
    int n = 0;
    for (const CardSlot& slot : area.PlayedSlots(position))
        if (slot.present)
            ids[static_cast<std::size_t>(n++)] = slot.id;
    return Names(ids);
}

Strings Raised(const CCardArea& area) {
    return cardtest::RaisedNames(area);
}

// ---- Entering.

struct EnterCase {
    // Becomes the suffix of the test's name through the generator lambda, so it must be unique in
    // the table and hold only letters, digits and underscores.
    const char* name;
    int lookOn;
    int autoReady;
    int resuming;
    // Goes into the game data's stateBits; 0 stands for no hand being played.
    int state;
    bool start;
    bool waitPicture;
    bool lookButton;
    // Whether the first slot of the deal pile is present, which is so in the cases where no hand
    // is under way.
    bool pile;
};

// The parameter comes in through a class of its own, so that the plain tests can go on using
// HandTableTest without one.
class Entering : public HandTableTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(Entering, FillsTheSeatsAndOffersWhatTheUserCanDoNext) {
    const EnterCase& c = GetParam();
    Seat(c.lookOn, c.autoReady ? static_cast<int>(framework::kOptionAutoReady) : 0);
    app->SetResumingGame(c.resuming);
    Data().stateBits = c.state;
    Data().currentChair = kLeftChair;
    Data().turnSeconds = 20;
    // Nine matches the nine own cards below, and the left chair's count is checked against it.
    for (int& count : Data().heldCounts)
        count = 9;
    std::fill(std::begin(Data().ownCards), std::end(Data().ownCards), -1);
    const CardList own = Cards({"D4", "S9", "H10", "CK", "SA", "D2", "H5", "C6", "BJ"});
    std::copy(own.begin(), own.end(), std::begin(Data().ownCards));

    // Everything above has to be in place by now, as entering builds the table from the options
    // and the game data.
    view->OnGameEntered(0, 0, nullptr);

    const CSeatPanel& seats = view->GetSeatPanel();
    EXPECT_EQ(seats.GetSeatName(POS_LEFT), "Left");
    EXPECT_EQ(seats.GetSeatName(POS_RIGHT), "Right");
    EXPECT_EQ(seats.GetSeatName(POS_BOTTOM), c.lookOn ? "Watched" : "Me");
    EXPECT_EQ(Shown(view->StartButton()), c.start);
    EXPECT_EQ(seats.IsWaiting() != 0, c.waitPicture);
    EXPECT_EQ(Shown(view->LookCardsButton()), c.lookButton);
    EXPECT_EQ(view->GetCardArea().DealPileSlot(0).present != 0, c.pile);
    // Resuming or looking on is not enough without a hand under way. ResumingBetweenHands has
    // resuming 1 but state 0, so running is false and no timer may exist; OnlookerMidHand has
    // lookOn 1 and a playing state, so it is true.
    const bool running = (c.resuming || c.lookOn) && c.state != 0;
    EXPECT_EQ(view->GetClockTimerId() != 0, running) << "the clock runs while a hand is being played";
    // Only a running hand is rebuilt from the game data; the clock then stands at the left seat
    // because currentChair was set to it.
    if (running) {
        EXPECT_EQ(view->GetCardArea().CountCards(POS_LEFT), 9);
        EXPECT_EQ(seats.GetClockPosition(), POS_LEFT);
    }
}

// The values follow the field order of EnterCase. An automatic-ready room swaps the start button
// for the waiting picture, and an onlooker gets neither, only the button for looking at the cards.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entering,
    ::testing::Values(EnterCase{"Player", 0, 0, 0, 0, true, false, false, true},
                      EnterCase{"AutoReadyRoom", 0, 1, 0, 0, false, true, false, true},
                      EnterCase{"ResumingMidHand", 0, 0, 1, kStatePlaying, false, false, false, false},
                      // Nothing to resume between two hands: the player gets ready as anyone else.
                      EnterCase{"ResumingBetweenHands", 0, 0, 1, 0, true, false, false, true},
                      EnterCase{"OnlookerMidHand", 1, 0, 0, kStatePlaying, false, false, true, false},
                      EnterCase{"OnlookerBeforeTheHand", 1, 0, 0, 0, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandTableTest, AResumedPlayerPlaysOnFromTheGameData) {
    Seat();
    app->SetResumingGame(1);
    Data().stateBits = kStatePlaying;
    Data().currentChair = kOwnChair;
    Data().turnSeconds = 20;
    Data().playCounter = 4;
    // The left chair's D5 is the play to beat.
    Data().stateBits = kStatePlaying | kStateBit200;
    // lastPlayer and lastPlay together carry the play to beat. Unused entries are set to -1 so
    // that D5 stands alone.
    Data().lastPlayer = kLeftChair;
    std::fill(std::begin(Data().lastPlay), std::end(Data().lastPlay), -1);
    Data().lastPlay[0] = cardtest::Card("D5");
    for (int& count : Data().heldCounts)
        count = 2;
    std::fill(std::begin(Data().ownCards), std::end(Data().ownCards), -1);
    const CardList own = Cards({"S9", "D4"});
    std::copy(own.begin(), own.end(), std::begin(Data().ownCards));

    view->OnGameEntered(0, 0, nullptr);

    EXPECT_EQ(OwnHand(), (Strings{"S9", "D4"}));
    EXPECT_TRUE(Shown(view->PlayButton()));
    EXPECT_TRUE(view->PassButton()->isEnabled()) << "not the first play of the hand: no free lead";
    // The slot is looked up by card, so the click does not depend on how the restored hand is
    // ordered.
    ClickOwnCard(view->GetCardArea().FindCardSlot(POS_BOTTOM, cardtest::Card("S9")));
    // An accepted play names the next chair, then whether that chair leads freely; the list of
    // cards is used only when a play is turned down.
    requests->plays.push_back({kRightChair, 0, {}});
    view->OnCommand(IDC_PLAY);
    EXPECT_EQ(requests->log, (Strings{"play S9"}));
    EXPECT_EQ(OwnHand(), (Strings{"D4"}));
}

// ---- Getting ready.

TEST_F(HandTableTest, StartSendsTheRequestAndMarksTheOwnChairReadyAtOnce) {
    Seat();
    view->OnGameEntered(0, 0, nullptr);
    view->OnCommand(IDC_START);
    // The request carries the user's id and the chair, here 1234 and 2.
    EXPECT_EQ(requests->log, (Strings{"start 1234 2"}));
    EXPECT_FALSE(Shown(view->StartButton()));
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_BOTTOM).ready, 1);
    EXPECT_EQ(view->GetLeaveAllowance().Left(), CLeaveAllowance::kPerHand);
    EXPECT_TRUE(App().Played(SND_BUTTON_CLICK));
    // A hidden button does nothing.
    view->OnCommand(IDC_START);
    // The second command must add nothing to the log, so one entry is all there may be.
    EXPECT_EQ(requests->log.size(), 1u);
}

TEST_F(HandTableTest, AFailedStartShowsTheReasonAndClosesTheClient) {
    Seat();
    view->OnGameEntered(0, 0, nullptr);
    requests->startFails = true;
    view->OnCommand(IDC_START);
    EXPECT_EQ(app->messageBoxes, (Strings{"the server says no"}));
    // The message box appears within the command, but the closing of the main window is counted
    // only after the posted messages have been delivered.
    DeliverPosted();
    EXPECT_EQ(mainWindow.closes, 1);
}

TEST_F(HandTableTest, OthersGettingReadyAreMarkedOnTheirSeats) {
    Seat();
    view->OnGameEntered(0, 0, nullptr);
    view->OnPlayerReady(ReadyPush{2000, kRightChair});
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_RIGHT).ready, 1);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_LEFT).ready, 0);
}

// ---- The deal and the first turn.

TEST_F(HandTableTest, TheDealGivesTheLeaderTheTurnAndTheBankerTheChoice) {
    Seat();
    view->OnGameEntered(0, 0, nullptr);
    // The own chair is both the leader and the banker, so the turn's buttons and the three banker
    // buttons are expected together.
    Deal({"D4", "S9", "H10", "CK", "SA", "D2", "H5", "C6", "BJ", "S3", "S4", "S5", "S6"}, kOwnChair, kOwnChair);
    EXPECT_EQ(view->GetCardArea().CountCards(POS_BOTTOM), 13);
    EXPECT_EQ(view->GetCardArea().CountCards(POS_LEFT), 13);
    // The comparison is exact: kStateBit200, which the resumed hand sets along with a play to
    // beat, is still clear after the deal.
    EXPECT_EQ(Data().stateBits, kStatePlaying);
    EXPECT_NE(view->GetClockTimerId(), 0u) << "a game is in progress from the deal on";
    EXPECT_TRUE(Shown(view->PlayButton()));
    EXPECT_TRUE(Shown(view->PassButton()));
    EXPECT_FALSE(view->PassButton()->isEnabled()) << "the leader cannot pass";
    EXPECT_FALSE(view->PlayButton()->isEnabled()) << "nothing raised yet";
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(Shown(view->BankerButton(index)));
    // The own user is offered the banker's choice, yet the table does not count the banker as
    // known until the card is played or the banker is shown.
    EXPECT_EQ(view->IsBankerKnown(), 0);
}

TEST_F(HandTableTest, EachBankerButtonSendsItsChoiceAndHidesAllThree) {
    for (const auto& [id, choice] : {std::pair{IDC_BANKER_1, 1}, std::pair{IDC_BANKER_2, 2}, std::pair{IDC_BANKER_0, 0}}) {
        SCOPED_TRACE(id);
        requests->log.clear();
        Seat();
        // Each round has to show the buttons again, because the choice before it hid all three.
        view->ShowBankerButtons(1);
        view->OnCommand(id);
        EXPECT_EQ(requests->log, (Strings{"banker " + std::to_string(choice)}));
        for (int index = 0; index < 3; ++index)
            EXPECT_FALSE(Shown(view->BankerButton(index)));
    }
}

// ---- The own play.

TEST_F(HandTableTest, ClickedCardsGoOutWithThePlayButtonAndTheTurnMovesOn) {
    Seat();
    // The second argument is the chair to act and the third says whether it leads freely: with 1
    // the pass button is disabled, with 0 passing is allowed.
    MidHand({"D4", "S9", "H10"}, kOwnChair, 1);
    EXPECT_FALSE(view->PlayButton()->isEnabled());
    // Slots keep the order given to MidHand, so slot 1 is S9.
    ClickOwnCard(1);
    EXPECT_EQ(Raised(view->GetCardArea()), (Strings{"S9"}));
    EXPECT_TRUE(view->PlayButton()->isEnabled());
    requests->plays.push_back({kRightChair, 0, {}});
    view->OnCommand(IDC_PLAY);

    EXPECT_EQ(requests->log, (Strings{"play S9"}));
    EXPECT_EQ(OwnHand(), (Strings{"D4", "H10"}));
    EXPECT_EQ(Played(view->GetCardArea(), POS_BOTTOM), (Strings{"S9"}));
    // The answer's next chair moves the clock to the right seat and its second value, 0, clears
    // the free lead the hand began with.
    EXPECT_EQ(view->GetSeatPanel().GetClockPosition(), POS_RIGHT);
    EXPECT_EQ(view->GetSeatPanel().GetClockSeconds(), 20);
    EXPECT_EQ(view->GetSeatPanel().IsFreeLead(), 0);
    EXPECT_FALSE(Shown(view->PlayButton()));
    EXPECT_FALSE(Shown(view->PassButton()));
    EXPECT_TRUE(App().Played(SND_PLAY_CARDS));
}

TEST_F(HandTableTest, PlayingTheBankerCardMakesTheBankerKnown) {
    Seat();
    MidHand({"HK", "S9"}, kOwnChair, 1);
    // Slot 0 holds HK, the banker card, and playing it both marks the own seat and plays the
    // special sound.
    ClickOwnCard(0);
    requests->plays.push_back({kRightChair, 0, {}});
    view->PlaySelectedCards();
    EXPECT_EQ(view->IsBankerKnown(), 1);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_BOTTOM).banker, 1);
    EXPECT_TRUE(App().Played(SND_BANKER_CARD));
}

TEST_F(HandTableTest, RightClickPlaysTheRaisedCardsOnTheOwnTurnAndClearsBesideTheHand) {
    Seat();
    MidHand({"D4", "S9", "H10"}, kOwnChair, 1);
    ClickOwnCard(0);
    ClickOwnCard(2);
    // Beside the hand: every card goes down and the play button with them.
    view->OnRButtonDown(QPoint(5, 5));
    EXPECT_TRUE(Raised(view->GetCardArea()).empty());
    EXPECT_FALSE(view->PlayButton()->isEnabled());
    EXPECT_TRUE(requests->log.empty());

    // The click beside the hand lowered everything, so a card has to be raised again before the
    // next right click can play.
    ClickOwnCard(2);
    requests->plays.push_back({kRightChair, 0, {}});
    // The point lies on D4 while H10 is the raised card: a right click on the hand plays what is
    // raised, not the card under the mouse.
    view->OnRButtonDown(OwnCardPoint(0));
    EXPECT_EQ(requests->log, (Strings{"play H10"}));
}

TEST_F(HandTableTest, TheCursorIsAHandOverTheOwnCards) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 1);
    view->OnMouseMove(OwnCardPoint(1));
    EXPECT_EQ(view->GetCursorMode(), framework::CURSOR_HAND);
    view->OnMouseMove(QPoint(3, 3));
    EXPECT_EQ(view->GetCursorMode(), framework::CURSOR_ARROW);
}

TEST_F(HandTableTest, AnOnlookersClicksRaiseNothingAndPlayNothing) {
    Seat(1);
    // The watched chair has the turn and a free lead, so nothing but the onlooker's status can
    // keep the click and the play from working.
    MidHand({"D4", "S9"}, kOwnChair, 1);
    ClickOwnCard(0);
    view->PlaySelectedCards();
    EXPECT_TRUE(Raised(view->GetCardArea()).empty());
    EXPECT_TRUE(requests->log.empty());
}

// ---- The server turning the own play down.

struct RejectionCase {
    const char* name;
    // Handed out in order, one for each play sent. A next chair of -1 means the play was turned
    // down, and the cards are those the server wants instead; an empty list means no answer at
    // all.
    std::vector<PlayAnswer> answers;
    // Whether the request for the game data succeeds; it matters only in cases whose log contains
    // that request.
    bool dataComes;
    Strings log;
    // The hand as displayed, which after a successful fetch is in the view's own order and not in
    // the order of the fetched data.
    Strings handAfter;
    int closes;
};

class Rejections : public HandTableTest, public ::testing::WithParamInterface<RejectionCase> {};

// A rejected play is followed by raising the named cards that are in the hand and sending them at
// once. When no such card is named, no answer comes or the third play in a row is rejected, the
// view asks for the game data and rebuilds the table.
TEST_P(Rejections, AreFollowedAFewTimesThenTheTableIsFetchedAfresh) {
    const RejectionCase& c = GetParam();
    Seat();
    MidHand({"D4", "S9", "H10", "CK"}, kOwnChair, 1);
    for (const PlayAnswer& answer : c.answers)
        requests->plays.push_back(answer);
    // Starts as a copy of the present data, so only the fields changed below differ.
    rules::GameData fresh = Data();
    fresh.stateBits = kStatePlaying;
    fresh.currentChair = kLeftChair;
    for (int& count : fresh.heldCounts)
        count = 4;
    std::fill(std::begin(fresh.ownCards), std::end(fresh.ownCards), -1);
    // The same four cards as before but in another order. They end up shown as CK, H10, S9, D4,
    // which is not the D4, S9, H10, CK of MidHand, so a rebuilt hand can be told from an untouched
    // one.
    const CardList own = Cards({"S9", "CK", "H10", "D4"});
    std::copy(own.begin(), own.end(), std::begin(fresh.ownCards));
    requests->gameData.push_back({c.dataComes, fresh});

    // Slot 0 is D4, which is why every expected log begins with "play D4".
    ClickOwnCard(0);
    view->PlaySelectedCards();
    DeliverPosted();

    EXPECT_EQ(requests->log, c.log);
    EXPECT_EQ(OwnHand(), c.handAfter);
    EXPECT_EQ(mainWindow.closes, c.closes);
    // The expected count is 0 or 1, so it also serves as the expected relaunch flag: the client
    // closes here only to be started again.
    EXPECT_EQ(app->IsRelaunchSet(), c.closes);
}

// Card ids as an answer carries them. D4 and S9 are in the hand the test sets up; BJ is not.
const int kD4 = 1;
const int kS9 = 45;
const int kBJ = 53;

// In ThreeInARowFetchTheTable the first play and two repeats of D4 are turned down, which makes
// three; the fourth answer would accept, but it is never asked for because the game data is
// requested instead. In AFailedFetchClosesForARelaunch the hand stays as it was, since nothing
// came to rebuild it from.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rejections,
    ::testing::Values(
        // The server wants S9 and a card the hand does not hold: only S9 goes up and out.
        RejectionCase{"NamedCardsAreRaisedAndPlayed", {{-1, 0, {kS9, kBJ}}, {kRightChair, 0, {}}}, true,
                      {"play D4", "play S9"}, {"D4", "H10", "CK"}, 0},
        RejectionCase{"NoCardsNamedFetchesTheTable", {{-1, 0, {}}}, true, {"play D4", "game data"},
                      {"CK", "H10", "S9", "D4"}, 0},
        RejectionCase{"OnlyNonCardsNamedFetchesTheTable", {{-1, 0, {77, -5}}}, true, {"play D4", "game data"},
                      {"CK", "H10", "S9", "D4"}, 0},
        RejectionCase{"NoAnswerFetchesTheTable", {}, true, {"play D4", "game data"}, {"CK", "H10", "S9", "D4"}, 0},
        RejectionCase{"ThreeInARowFetchTheTable",
                      {{-1, 0, {kD4}}, {-1, 0, {kD4}}, {-1, 0, {kD4}}, {kRightChair, 0, {}}}, true,
                      {"play D4", "play D4", "play D4", "game data"}, {"CK", "H10", "S9", "D4"}, 0},
        // Without the table the client can only start again.
        RejectionCase{"AFailedFetchClosesForARelaunch", {{-1, 0, {}}}, false, {"play D4", "game data"},
                      {"D4", "S9", "H10", "CK"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The own pass.

TEST_F(HandTableTest, NoPassingOnAFreeLead) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 1);
    EXPECT_FALSE(view->PassButton()->isEnabled());
    // Called directly and not through the disabled button, so the refusal has to come from
    // PassTurn itself.
    view->PassTurn();
    EXPECT_TRUE(requests->log.empty());
}

TEST_F(HandTableTest, APassMovesTheTurnAndAFreeLeadClearsTheTable) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 0);
    // Both neighbours get a card on the table, so that the counts of 0 below show a real clearing.
    // The free lead takes away even the play of the chair that now leads.
    view->GetCardArea().SetPlayedCards(POS_LEFT, 1, Cards({"HA"}));
    view->GetCardArea().SetPlayedCards(POS_RIGHT, 1, Cards({"S2"}));
    // After the pass the right chair leads freely: its own last play was the one nobody beat.
    requests->passes.push_back({kRightChair, 1});
    view->OnCommand(IDC_PASS);
    EXPECT_EQ(requests->log, (Strings{"pass"}));
    EXPECT_EQ(view->GetSeatPanel().GetClockPosition(), POS_RIGHT);
    EXPECT_EQ(view->GetSeatPanel().IsFreeLead(), 1);
    EXPECT_EQ(view->GetCardArea().CountPlayed(POS_LEFT), 0);
    EXPECT_EQ(view->GetCardArea().CountPlayed(POS_RIGHT), 0);
    EXPECT_FALSE(Shown(view->PassButton()));
    EXPECT_TRUE(App().Played(kPassSound));
}

TEST_F(HandTableTest, APassThatGivesTheTurnBackShowsTheButtonsAgain) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 0);
    // The next chair is the own one and it leads freely, so the buttons return with passing
    // disabled.
    requests->passes.push_back({kOwnChair, 1});
    view->PassTurn();
    EXPECT_TRUE(Shown(view->PlayButton()));
    EXPECT_FALSE(view->PassButton()->isEnabled()) << "a free lead now";
}

TEST_F(HandTableTest, APassWithoutAnAnswerFetchesTheTable) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 0);
    // No answer to the pass is queued, which sends the view to the game data as an unanswered play
    // does.
    requests->gameData.push_back({true, Data()});
    view->PassTurn();
    EXPECT_EQ(requests->log, (Strings{"pass", "game data"}));
}

// ---- The other chairs.

TEST_F(HandTableTest, AnotherChairsPlayLeavesItsHandAndGivesTheNextTurn) {
    Seat();
    MidHand({"D4", "S9", "H10"}, kLeftChair, 1);
    PushPlay(kLeftChair, kOwnChair, {"C5", "H5"}, 0);

    const CCardArea& area = view->GetCardArea();
    EXPECT_EQ(area.CountCards(POS_LEFT), 8);
    EXPECT_EQ(Played(area, POS_LEFT), (Strings{"C5", "H5"}));
    // The play is remembered with its chair as the one to beat, apart from the cards lying in the
    // left seat's played area.
    EXPECT_EQ(area.GetLastPlayChair(), kLeftChair);
    EXPECT_EQ(Names(area.GetLastPlay()), (Strings{"C5", "H5"}));
    EXPECT_EQ(view->GetSeatPanel().GetClockPosition(), POS_BOTTOM);
    EXPECT_TRUE(Shown(view->PlayButton()));
    EXPECT_TRUE(view->PassButton()->isEnabled());
}

TEST_F(HandTableTest, APlayTheServerMadeForTheOwnChairDoesNotOpenTheOwnTurn) {
    Seat();
    MidHand({"D4", "S9", "H10"}, kLeftChair, 1);
    // The last argument marks a play the server made in the left chair's place. The clock still
    // moves to the own seat and the left chair is marked offline, but the play button stays
    // hidden.
    PushPlay(kLeftChair, kOwnChair, {"C5"}, 0, 1);
    EXPECT_EQ(view->GetSeatPanel().GetClockPosition(), POS_BOTTOM);
    EXPECT_FALSE(Shown(view->PlayButton()));
    EXPECT_EQ(view->GetSeatPanel().IsOffline(kLeftChair), 1);
    // The chair's own next play takes the mark away.
    PushPlay(kLeftChair, kOwnChair, {"C6"}, 0, 0);
    EXPECT_EQ(view->GetSeatPanel().IsOffline(kLeftChair), 0);
}

TEST_F(HandTableTest, AFaceUpHandLosesExactlyThePlayedCards) {
    Seat(1);
    MidHand({"D4", "S9", "H10"}, kOwnChair, 1);
    view->GetCardArea().SetHandHidden(POS_BOTTOM, 0);
    // The final 2 is what the chair has left: three cards less the one played.
    PushPlay(kOwnChair, kRightChair, {"S9"}, 0, 0, 2);
    // The face-up hand comes out with H10 before D4, the reverse of how MidHand was given them,
    // unlike an own play, which leaves the remaining cards in place.
    EXPECT_EQ(OwnHand(), (Strings{"H10", "D4"}));
    EXPECT_EQ(Played(view->GetCardArea(), POS_BOTTOM), (Strings{"S9"}));
}

TEST_F(HandTableTest, AnotherChairsPassOnAFreeLeadClearsTheOtherPlays) {
    Seat();
    MidHand({"D4", "S9"}, kRightChair, 0);
    view->GetCardArea().SetPlayedCards(POS_LEFT, 1, Cards({"HA"}));
    view->GetCardArea().SetPlayedCards(POS_BOTTOM, 1, Cards({"S2"}));
    PushPass(kRightChair, kLeftChair, 1);
    EXPECT_EQ(view->GetSeatPanel().GetClockPosition(), POS_LEFT);
    EXPECT_EQ(view->GetCardArea().CountPlayed(POS_BOTTOM), 0);
    EXPECT_EQ(view->GetCardArea().CountPlayed(POS_LEFT), 0);
    EXPECT_TRUE(App().Played(kPassSound));
}

TEST_F(HandTableTest, APassByTheServerStillOpensTheOwnTurn) {
    Seat();
    MidHand({"D4", "S9"}, kLeftChair, 0);
    // The server passed for the left chair, which is marked offline; unlike a play made by the
    // server, this pass does open the own turn.
    PushPass(kLeftChair, kOwnChair, 0, 1);
    EXPECT_TRUE(Shown(view->PlayButton()));
    EXPECT_EQ(view->GetSeatPanel().IsOffline(kLeftChair), 1);
}

TEST_F(HandTableTest, CardsLaidOpenLieInThatChairsPlayedArea) {
    Seat();
    MidHand({"D4", "S9"}, kLeftChair, 0);
    // A card from an earlier play lies on the table, so that the check below can see it swept away
    // when another chair lays its cards open.
    view->GetCardArea().SetPlayedCards(POS_BOTTOM, 1, Cards({"S2"}));
    ShowCardsPush push;
    push.chair = kRightChair;
    push.cards.count = 3;
    const CardList ids = Cards({"HK", "HQ", "HJ"});
    std::copy(ids.begin(), ids.end(), push.cards.ids.begin());
    view->OnShowCards(push);
    EXPECT_EQ(Played(view->GetCardArea(), POS_RIGHT), (Strings{"HK", "HQ", "HJ"}));
    EXPECT_EQ(view->GetCardArea().CountPlayed(POS_BOTTOM), 0);
}

TEST_F(HandTableTest, TheBankerShownIsMarkedAndKnown) {
    Seat();
    MidHand({"D4"}, kLeftChair, 0);
    view->OnBankerShown(kRightChair);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_RIGHT).banker, 1);
    EXPECT_EQ(view->IsBankerKnown(), 1);
}

TEST_F(HandTableTest, PlayersComingAndGoingChangeTheirSeats) {
    // The room's automatic-ready option is what makes the newcomer ready without any ready push.
    Seat(0, static_cast<int>(framework::kOptionAutoReady));
    framework::PlayerInfo newcomer{};
    newcomer.chair = kLeftChair;
    newcomer.SetUserName("Newcomer");
    view->OnPlayerArrive(newcomer);
    EXPECT_EQ(view->GetSeatPanel().GetSeatName(POS_LEFT), "Newcomer");
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_LEFT).ready, 1) << "ready on arrival in this room";
    view->OnPlayerLeave(newcomer);
    EXPECT_EQ(view->GetSeatPanel().GetSeatName(POS_LEFT), "");
    newcomer.chair = 7;
    // Chair 7 is none of the three seats; the call only has to return, and nothing is compared
    // after it.
    view->OnPlayerArrive(newcomer);
}

// ---- Onlookers.

TEST_F(HandTableTest, AnOnlookerAsksToSeeTheHandAndSeesItUntilRefused) {
    Seat(1);
    MidHand({"D4", "S9"}, kLeftChair, 0);
    view->OnGameEntered(0, 0, nullptr);
    // The hand is set up again because entering has just rebuilt the table from the game data.
    MidHand({"D4", "S9"}, kLeftChair, 0);
    CCardArea& area = view->GetCardArea();
    area.SetHandHidden(POS_BOTTOM, 1);
    ASSERT_TRUE(Shown(view->LookCardsButton()));
    view->OnLookCardsButton();
    EXPECT_EQ(requests->log, (Strings{"look"}));
    EXPECT_FALSE(view->LookCardsButton()->isEnabled());
    // The timer is fired by hand to stand for an answer that never came.
    view->OnTimer(TIMER_LOOK_CARDS);
    EXPECT_TRUE(view->LookCardsButton()->isEnabled()) << "no answer in time: the button comes back";

    OnlookerCardsPush wrongCount;
    wrongCount.chair = kOwnChair;
    wrongCount.cards.count = 3;
    view->OnOnlookerCards(wrongCount);
    EXPECT_EQ(area.IsHandFaceUp(POS_BOTTOM), 0) << "a count that is not the hand's is ignored";

    OnlookerCardsPush cards;
    cards.chair = kOwnChair;
    // The count agrees with the two cards held, so the hand turns face up and shows the pushed
    // ids, HA and C3, in place of D4 and S9.
    cards.cards.count = 2;
    cards.cards.ids[0] = cardtest::Card("HA");
    cards.cards.ids[1] = cardtest::Card("C3");
    view->OnOnlookerCards(cards);
    EXPECT_EQ(area.IsHandFaceUp(POS_BOTTOM), 1);
    EXPECT_EQ(OwnHand(), (Strings{"HA", "C3"}));

    // Someone else's refusal, and an allowance, change nothing.
    view->OnLookCardsAnswer(LookAnswerPush{2002, 999, false});
    view->OnLookCardsAnswer(LookAnswerPush{2002, 1234, true});
    EXPECT_EQ(area.IsHandFaceUp(POS_BOTTOM), 1);
    // The second value is the user who asked and the third whether it was allowed. Only a refusal
    // addressed to the own id, 1234, turns the hand face down; 999 was another user.
    view->OnLookCardsAnswer(LookAnswerPush{2002, 1234, false});
    EXPECT_EQ(area.IsHandFaceUp(POS_BOTTOM), 0);
}

// ---- The end of the hand.

struct ResultCase {
    const char* name;
    // Score changes by chair; the own chair is 2, so the last value decides between won, lost and
    // even.
    std::array<int, 3> changes;
    // Picks the wording: 1 gives the half result, 2 the all-red one and 4 the one with cards laid
    // open. Any other value leaves the title without a kind.
    int multiplier;
    const char* title;
    int sound;
};

class Results : public HandTableTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Results, TheDialogNamesTheKindOfTheOwnResult) {
    const ResultCase& c = GetParam();
    Seat();
    MidHand({"D4"}, kLeftChair, 0);
    // A start other than 0 shows that the change is added and does not replace the total: 10 gives
    // 110 and -20 gives 80, while boutScore holds the bare change.
    view->GetSeatPanel().SetTotal(kOwnChair, 100);
    rules::GameResult result{};
    result.multiplier = c.multiplier;
    for (int chair = 0; chair < 3; ++chair)
        result.scoreChange[chair] = c.changes[static_cast<std::size_t>(chair)];
    for (auto& held : result.heldCards)
        std::fill(std::begin(held), std::end(held), -1);
    result.heldCards[kOwnChair][0] = cardtest::Card("D4");
    // The bout number has to be set before the result arrives, as the dialog's title is built from
    // it.
    Data().bout = 7;

    view->OnGameOver(result);

    auto* dialog = dynamic_cast<CResultDlg*>(view->GetResultDlg());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title().toStdString(), c.title);
    EXPECT_EQ(dialog->SoundId(), c.sound);
    EXPECT_EQ(view->GetSeatPanel().GetTotal(kOwnChair), 100 + c.changes[kOwnChair]);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_BOTTOM).boutScore, c.changes[kOwnChair]);
    EXPECT_EQ(view->GetClockTimerId(), 0u) << "no game in progress once the result is in";
    EXPECT_EQ(Data().stateBits, 0);
}

// Even keeps multiplier 4, yet a change of 0 names no kind, so the title ends at the colon; it
// still gets the winning sound, since only a negative own change gives the losing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Results,
    ::testing::Values(ResultCase{"HalfWon", {-5, -5, 10}, 1, "第7局结果:赢一半", SND_RESULT_WIN},
                      ResultCase{"AllLost", {10, 10, -20}, 2, "第7局结果:输全红", SND_RESULT_LOSE},
                      ResultCase{"LaidOpenWon", {-5, -5, 10}, 4, "第7局结果:摆牌赢全红", SND_RESULT_WIN},
                      ResultCase{"Even", {5, -5, 0}, 4, "第7局结果:", SND_RESULT_WIN},
                      ResultCase{"UnknownKind", {-5, -5, 10}, 3, "第7局结果:", SND_RESULT_WIN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandTableTest, TheResultsOkPreparesTheNextHandAndASecondResultReplacesTheFirst) {
    Seat();
    MidHand({"D4"}, kLeftChair, 0);
    rules::GameResult result{};
    view->OnGameOver(result);
    // A QPointer turns null when its widget is destroyed, which a plain pointer could not show. It
    // is checked with no event processing in between, so the second result has to delete the first
    // dialog within the call.
    QPointer<QWidget> first = view->GetResultDlg();
    view->OnGameOver(result);
    EXPECT_TRUE(first.isNull()) << "the first dialog is gone";
    auto* dialog = dynamic_cast<CResultDlg*>(view->GetResultDlg());
    ASSERT_NE(dialog, nullptr);

    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(view->GetResultDlg(), nullptr);
    EXPECT_TRUE(Shown(view->StartButton()));
    EXPECT_EQ(view->GetCardArea().DealPileSlot(0).present, 1);
    // Preparing the next hand resets the game data as well as the view, and not to one value
    // throughout: in chairGroups[1] entry 0 becomes -1 but entry 3 becomes 0.
    EXPECT_EQ(Data().word176, -1);
    EXPECT_EQ(Data().chairGroups[1][0], -1);
    EXPECT_EQ(Data().chairGroups[1][3], 0);
}

TEST_F(HandTableTest, ALateOkDoesNotUndoAHandThatHasBegun) {
    Seat();
    // A running clock stands for a hand in progress, and PrepareNextGame must then leave the table
    // alone, so the start button stays hidden.
    view->StartClock();
    view->PrepareNextGame();
    EXPECT_FALSE(Shown(view->StartButton()));
}

TEST_F(HandTableTest, ResetLeavesNothingOfTheTurnBehind) {
    Seat();
    MidHand({"D4", "S9"}, kOwnChair, 0);
    view->OnAutoPlayOn();
    view->GetSeatPanel().MarkReady(kLeftChair);
    // Set in the game data and not on the seat panel: the reset clears the ready mark, the timer
    // and automatic play, but takes the banker from the data, so the right seat is marked and the
    // banker counts as known.
    Data().banker = kRightChair;
    view->ResetTable();
    EXPECT_EQ(view->GetClockTimerId(), 0u);
    EXPECT_FALSE(Shown(view->PlayButton()));
    EXPECT_FALSE(Shown(view->AutoPlayOnButton()));
    EXPECT_FALSE(Shown(view->AutoPlayOffButton()));
    EXPECT_EQ(view->IsAutoPlayOn(), 0);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_LEFT).ready, 0);
    EXPECT_EQ(view->GetSeatPanel().Seat(POS_RIGHT).banker, 1);
    EXPECT_EQ(view->IsBankerKnown(), 1);
}

} // namespace
