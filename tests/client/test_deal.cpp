// The deal of a new hand, the end-of-deal setup of the first turn, and the table rebuilt from the
// game-table record.

#include "support_deal_table.h"
#include "support_pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace client;
using dealtest::DealApp;
using dealtest::DealView;
using dealtest::NewGame;
using dealtest::RecordingHooks;

// Thirteen cards of a hand, in the server's order (not sorted).
constexpr std::initializer_list<int> kOwnCards = {14, 3, 40, 27, 8, 51, 1, 22, 35, 10, 45, 5, 30};

// What of a card in a fanned hand its right-hand (or upper) neighbour leaves to be seen.
QRect UncoveredStrip(int pos) {
    switch (pos) {
    case POS_LEFT:
        return QRect(0, 0, 68, 12);
    case POS_TOP:
        return QRect(38, 0, 12, 68);
    case POS_RIGHT:
        return QRect(0, 38, 68, 12);
    default:
        return QRect(0, 0, 15, 96);
    }
}

// Whether the image shows the picture's part `part` at `at` plus that part's offset, wherever the card's
// mask keeps the card.
bool Shows(const QImage& image, QPoint at, const QImage& picture, const QRect& part) {
    const QImage mask = platform::PaintCardMask(picture.size());
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(mask.pixel(x, y)) < 128 && image.pixel(at + QPoint(x, y)) != picture.pixel(x, y))
                return false;
    return true;
}

class DealTest : public ::testing::Test {
protected:
    explicit DealTest(seattest::Seat seat = {}) : app(seat) {
        view.SetArea(&area);
        area.SetTableView(&view);
        area.SetDealHooks(&hooks);
    }

    // The position that each dealt card went to, in dealing order, as the screen showed it.
    std::vector<int> DealtPositions() const {
        std::vector<int> order;
        std::array<int, 4> before{};
        for (const dealtest::Paint& paint : view.paints) {
            for (int pos = 0; pos < kPositionCount; ++pos)
                if (paint.held[static_cast<std::size_t>(pos)] > before[static_cast<std::size_t>(pos)])
                    order.push_back(pos);
            before = paint.held;
        }
        return order;
    }

    int SoundCount(int id) const {
        return static_cast<int>(
            std::count_if(app.sounds.begin(), app.sounds.end(), [id](const auto& s) { return s == std::pair(id, 5); }));
    }

    DealApp app;
    DealView view{app};
    CCardArea area{app};
    RecordingHooks hooks;
};

TEST_F(DealTest, ThePileLiesInTwoStacksOfPairsTwoPixelsApartInTheCentreBox) {
    area.LayoutDealPile();
    struct Case {
        int record, x, y;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 2}, Case{17, 0, 16}, Case{18, 0, 18},
                          Case{19, 58, 0}, Case{20, 58, 0}, Case{21, 58, 2}, Case{38, 58, 18}}) {
        EXPECT_EQ(area.DealPileSlot(c.record).x, c.x) << c.record;
        EXPECT_EQ(area.DealPileSlot(c.record).y, c.y) << c.record;
    }
    EXPECT_EQ(area.GetCenterRect(), QRect(400 - 54, 300 - 93, 108, 86));
}

// Play passes left, bottom, right; the deal goes the same way round from the deal chair.
TEST_F(DealTest, TheDealGoesRoundFromTheDealChairAndFillsEverySlotOfEveryHand) {
    struct Case {
        int dealChair;
        std::vector<int> firstThree;
    };
    // Own chair 0: chair 1 sits left, chair 2 right.
    for (const Case& c : {Case{1, {0, 3, 2}}, Case{0, {3, 2, 0}}, Case{2, {2, 0, 3}}}) {
        SCOPED_TRACE(c.dealChair);
        view.paints.clear();
        app.sounds.clear();
        app.SetData(NewGame(c.dealChair, 0, kOwnCards));
        area.StartDeal();
        const std::vector<int> order = DealtPositions();
        ASSERT_EQ(order.size(), 39u);
        for (std::size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(order[k], c.firstThree[k % 3]) << "card " << k;
        for (int pos : {POS_LEFT, POS_BOTTOM, POS_RIGHT}) {
            EXPECT_EQ(area.CountCards(pos), 13);
            EXPECT_EQ(area.FirstCardSlot(pos), 0);
            EXPECT_EQ(area.LastCardSlot(pos), 12);
        }
        EXPECT_EQ(area.CountCards(POS_TOP), 0);
        EXPECT_EQ(area.GetDealtCount(), 39);
        EXPECT_EQ(SoundCount(2000), 13);
    }
}

TEST_F(DealTest, EachCardLeavingThePileRepaintsOnlyWhatItUncovers) {
    app.SetData(NewGame(1, 0, kOwnCards));
    view.paints.clear();
    area.StartDeal();
    const QPoint box = area.GetCenterRect().topLeft();
    // The pile's repaints are the ones made while a card had just left it and before it reached a hand.
    std::vector<QRect> pileRects;
    int pile = 39;
    for (const dealtest::Paint& paint : view.paints)
        if (paint.pile < pile) {
            pileRects.push_back(paint.rect);
            pile = paint.pile;
        }
    ASSERT_EQ(pileRects.size(), 39u);
    // The first card uncovers the left column down to the card now on top; the 19th empties the left
    // stack and needs only its own place; the 20th opens the right stack's column.
    EXPECT_EQ(pileRects[0], QRect(box.x(), box.y(), 52, 68));
    EXPECT_EQ(pileRects[2], QRect(box.x(), box.y(), 52, 2 + 68));
    EXPECT_EQ(pileRects[17], QRect(box.x(), box.y(), 52, 18 + 68));
    EXPECT_EQ(pileRects[18], QRect(box.x(), box.y() + 18, 52, 68));
    EXPECT_EQ(pileRects[19], QRect(box.x() + 58, box.y(), 52, 68));
    EXPECT_EQ(pileRects[38], QRect(box.x() + 58, box.y() + 18, 52, 68));
    for (int k = 0; k < kDealPileSize; ++k)
        EXPECT_FALSE(area.DealPileSlot(k).present);
}

TEST_F(DealTest, TheEndOfTheDealSortsTheHandsAndStartsTheFirstTurn) {
    rules::GameData data = NewGame(1, 0, kOwnCards);
    data.banker = 0;
    data.baseScore = 2500;
    app.SetData(data);
    area.StartDeal();
    EXPECT_EQ(app.Data().stateBits, 256);
    // Descending by the sort key: face first, then suit.
    CardList ids{};
    area.GetHandIds(POS_BOTTOM, ids);
    std::vector<int> own(ids.begin(), ids.end());
    std::vector<int> expected(kOwnCards);
    std::sort(expected.begin(), expected.end(),
              [](int a, int b) { return CCardArea::GetCardSortKey(a) > CCardArea::GetCardSortKey(b); });
    EXPECT_EQ(own, expected);
    // 4 digits: min(12 * 4 + 80, 400 - 115 - 12 * 4 - 64).
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clock 3 20 free", "player controls", "turn buttons",
                                                     "banker buttons", "stake 128"}));
    EXPECT_NE(view.GetClockTimerId(), 0u);
    ASSERT_FALSE(app.sounds.empty());
    EXPECT_EQ(app.sounds.back(), std::pair(2008, 5));
}

TEST_F(DealTest, TheStakePanelStopsShortOfTheTopSeatOnANarrowTable) {
    view.resize(500, 600);
    view.OnSize(framework::SIZE_RESTORED, 500, 600);
    rules::GameData data = NewGame(1, 2, kOwnCards);
    data.baseScore = 7;
    app.SetData(data);
    area.StartDeal();
    // min(12 + 80, 250 - 115 - 12 - 64); the first turn is the right-hand chair's.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clock 2 20 free", "player controls", "stake 59"}));
}

TEST_F(DealTest, ADealChairThatSitsNowhereStillDealsEveryCard) {
    app.SetData(NewGame(7, 0, kOwnCards));
    area.StartDeal();
    EXPECT_EQ(DealtPositions().front(), POS_LEFT);
    for (int pos : {POS_LEFT, POS_BOTTOM, POS_RIGHT})
        EXPECT_EQ(area.CountCards(pos), 13);
}

class OnlookerDealTest : public DealTest {
protected:
    OnlookerDealTest() : DealTest({.chair = 1, .lookOn = 1}) {}
};

TEST_F(OnlookerDealTest, AnOnlookerSeesThirtyNineBacksAndHearsEveryCardOfTheBottomSeat) {
    // The watched chair is the banker: its choice is not the onlooker's to make.
    rules::GameData data = NewGame(1, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    data.banker = 1;
    app.SetData(data);
    area.StartDeal();
    EXPECT_EQ(SoundCount(2000), 13);
    EXPECT_FALSE(area.IsHandFaceUp(POS_BOTTOM));
    EXPECT_EQ(area.CountCards(POS_BOTTOM), 13);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clock 3 20 free", "stake 116"}));
    // Every own card shows the back: the top-left corner of the leftmost card is the back's blue.
    const QImage table = client::test::Grab(view);
    const QRect own = area.GetHandRect(POS_BOTTOM);
    const CardSlot& first = area.HeldSlots(POS_BOTTOM)[0];
    const QImage& back = area.GetPictures().GetBack(platform::CardPictureSet::BACK_OWN);
    EXPECT_EQ(table.pixelColor(own.topLeft() + QPoint(first.x + 7, first.y + 30)), back.pixelColor(7, 30));
}

// The table as the record has it when a client enters a running hand or resynchronises.
TEST_F(DealTest, ARebuildFollowsTheStateWord) {
    struct Case {
        const char* what;
        int state;
        int playCounter;
        std::vector<std::string> calls;
        int pile;
    };
    const std::vector<std::string> scores = {"bout line", "seat 0 3 30", "seat 1 -1 -10", "seat 2 -2 -20",
                                             "scoreboard 3,-1,-2 30,-10,-20"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = scores;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        {"before the first game", 0, 0, with({}), 39},
        {"first lead", 0x100, 0, with({"clock 2 20 free", "player controls"}), 0},
        {"later turn", 0x100, 4, with({"clock 2 20", "player controls"}), 0},
        {"between hands", 0x400, 4, with({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hooks.calls.clear();
        rules::GameData data = NewGame(1, 2, kOwnCards);
        data.stateBits = c.state;
        data.playCounter = c.playCounter;
        data.boutScores[0] = 3, data.boutScores[1] = -1, data.boutScores[2] = -2;
        data.runningTotals[0] = 30, data.runningTotals[1] = -10, data.runningTotals[2] = -20;
        data.heldCounts[1] = 9;
        data.heldCounts[2] = 4;
        app.SetData(data);
        area.RestoreFromGameData();
        EXPECT_EQ(hooks.calls, c.calls);
        int pile = 0;
        for (int k = 0; k < kDealPileSize; ++k)
            pile += area.DealPileSlot(k).present;
        EXPECT_EQ(pile, c.pile);
        // Chair 1 sits left, chair 2 right, both centred.
        EXPECT_EQ(area.CountCards(POS_LEFT), 9);
        EXPECT_EQ(area.FirstCardSlot(POS_LEFT), 2);
        EXPECT_EQ(area.CountCards(POS_RIGHT), 4);
        EXPECT_EQ(area.FirstCardSlot(POS_RIGHT), 4);
        EXPECT_EQ(area.CountCards(POS_BOTTOM), 13);
        EXPECT_TRUE(area.IsHandFaceUp(POS_BOTTOM));
        CardList own{};
        EXPECT_EQ(area.GetHandIds(POS_BOTTOM, own), 13);
    }
}

TEST_F(DealTest, ARebuildWithAPlayToBeatShowsItAtItsChairAndKeepsItAsTheLastPlay) {
    rules::GameData data = NewGame(1, 0, kOwnCards);
    data.stateBits = 0x300;
    data.playCounter = 2;
    data.lastPlayer = 2;
    std::fill(std::begin(data.lastPlay), std::end(data.lastPlay), -1);
    data.lastPlay[0] = 9;
    data.lastPlay[1] = 22;
    data.bankerCardSeen = 1;
    data.banker = 2;
    app.SetData(data);
    area.RestoreFromGameData();
    EXPECT_EQ(area.CountPlayed(POS_RIGHT), 2);
    EXPECT_EQ(area.PlayedSlots(POS_RIGHT)[0].id, 9);
    EXPECT_EQ(area.GetLastPlay()[0], 9);
    EXPECT_EQ(area.GetLastPlay()[1], 22);
    EXPECT_EQ(area.GetLastPlay()[2], -1);
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "banker 2"), hooks.calls.end());
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "clock 3 20"), hooks.calls.end());
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "turn buttons"), hooks.calls.end());
    // Without the must-beat bit nothing is shown, however the record's play looks.
    data.stateBits = 0x100;
    app.SetData(data);
    area.RestoreFromGameData();
    EXPECT_EQ(area.CountPlayed(POS_RIGHT), 0);
}

TEST_F(DealTest, APlayerWhoseSavedCardsAreGoneAsksForThemAgain) {
    rules::GameData data = NewGame(1, 1, {});
    data.stateBits = 0x100;
    app.SetData(data);
    area.RestoreFromGameData();
    EXPECT_EQ(area.CountCards(POS_BOTTOM), 0);
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "own cards"), hooks.calls.end());
}

TEST_F(OnlookerDealTest, AnOnlookersRebuildShowsTheWatchedHandAsBacksAndAsksForNothing) {
    rules::GameData data = NewGame(1, 1, {});
    data.stateBits = 0x100;
    data.heldCounts[1] = 11;
    app.SetData(data);
    area.RestoreFromGameData();
    EXPECT_EQ(area.CountCards(POS_BOTTOM), 11);
    EXPECT_FALSE(area.IsHandFaceUp(POS_BOTTOM));
    EXPECT_EQ(hooks.calls.back(), "clock 3 20 free");
}

TEST_F(DealTest, ARecordWithCountsBeyondAHandIsKeptToThirteenCards) {
    rules::GameData data = NewGame(1, 1, kOwnCards);
    data.stateBits = 0x100;
    data.heldCounts[1] = 40;
    data.heldCounts[2] = -3;
    data.currentChair = 9;
    app.SetData(data);
    area.RestoreFromGameData();
    EXPECT_EQ(area.CountCards(POS_LEFT), 13);
    EXPECT_EQ(area.CountCards(POS_RIGHT), 0);
}

// Cards drawn straight onto a cloth the size of the view.
class CardDrawingTest : public DealTest {
protected:
    QImage Drawn(void (CCardArea::*draw)(QPainter&, int) const, int pos) const {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        (area.*draw)(painter, pos);
        return image;
    }
    const platform::CardPictureSet& pictures() const { return area.GetPictures(); }
};

TEST_F(CardDrawingTest, InEveryRowTheCardOnTheRightLiesOnTop) {
    area.ResetHandLayout();
    area.ResetPlayedLayout();
    const CardList ids{12, 25, 38, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int pos : {POS_LEFT, POS_RIGHT, POS_BOTTOM}) {
        SCOPED_TRACE(pos);
        area.SetPlayedCards(pos, 3, ids);
        const QImage image = Drawn(&CCardArea::DrawPlayed, pos);
        // The 14 px strip of the leftmost card on screen and the middle of the rightmost one.
        const QPoint origin = area.GetPlayedRect(pos).topLeft();
        const auto& places = area.PlayedSlots(pos);
        const int leftSlot = pos == POS_RIGHT ? 2 : (pos == POS_BOTTOM ? 5 : 0);
        const int rightSlot = pos == POS_RIGHT ? 0 : leftSlot + 2;
        const QPoint strip = origin + QPoint(places[leftSlot].x + 6, places[leftSlot].y + 10);
        const QPoint middle = origin + QPoint(places[rightSlot].x + 35, places[rightSlot].y + 48);
        EXPECT_EQ(image.pixelColor(strip), pictures().Upright(places[leftSlot].id).pixelColor(6, 10));
        EXPECT_EQ(image.pixelColor(middle), pictures().Upright(places[rightSlot].id).pixelColor(35, 48));
        EXPECT_EQ(places[rightSlot].id, pos == POS_RIGHT ? 12 : 38);
    }
}

TEST_F(CardDrawingTest, EachPositionShowsItsOwnPicturesFaceUpAndFaceDown) {
    area.ResetHandLayout();
    const CardList jokers{52, 53, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    struct Case {
        int pos;
        bool faceUp;
        const QImage& first; // the picture of the hand's first card
        const QImage& last;
    };
    using Set = platform::CardPictureSet;
    const Case cases[] = {
        {POS_LEFT, true, pictures().Sideways(52), pictures().Sideways(53)},
        {POS_RIGHT, true, pictures().Sideways(Set::kSidewaysSmallJokerLeft),
         pictures().Sideways(Set::kSidewaysBigJokerLeft)},
        {POS_BOTTOM, true, pictures().Upright(52), pictures().Upright(53)},
        {POS_LEFT, false, pictures().GetBack(Set::BACK_LEFT), pictures().GetBack(Set::BACK_LEFT)},
        {POS_TOP, false, pictures().GetBack(Set::BACK_TOP), pictures().GetBack(Set::BACK_TOP)},
        {POS_RIGHT, false, pictures().GetBack(Set::BACK_RIGHT), pictures().GetBack(Set::BACK_RIGHT)},
        {POS_BOTTOM, false, pictures().GetBack(Set::BACK_OWN), pictures().GetBack(Set::BACK_OWN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos) + (c.faceUp ? " up" : " down"));
        area.SetHand(c.pos, 2, jokers);
        area.SetHandHidden(c.pos, !c.faceUp);
        const QImage image = Drawn(&CCardArea::DrawHand, c.pos);
        const QPoint origin = area.GetHandRect(c.pos).topLeft();
        const CardSlot& first = area.HeldSlots(c.pos)[static_cast<std::size_t>(area.FirstCardSlot(c.pos))];
        const CardSlot& last = area.HeldSlots(c.pos)[static_cast<std::size_t>(area.LastCardSlot(c.pos))];
        // The first card shows only the strip that the second leaves uncovered; the second shows whole.
        EXPECT_TRUE(Shows(image, origin + QPoint(first.x, first.y), c.first, UncoveredStrip(c.pos)));
        EXPECT_TRUE(Shows(image, origin + QPoint(last.x, last.y), c.last, c.last.rect()));
    }
    // Nobody sits at the top: its cards face up are not drawn at all.
    area.SetHand(POS_TOP, 2, jokers);
    area.SetHandHidden(POS_TOP, 0);
    const QImage top = Drawn(&CCardArea::DrawHand, POS_TOP);
    EXPECT_EQ(top.pixelColor(area.GetHandRect(POS_TOP).center()), QColor(Qt::black));
}

TEST_F(DealTest, ADealtTableToLookAt) {
    rules::GameData data = NewGame(1, 0, kOwnCards);
    app.SetData(data);
    area.StartDeal();
    area.SetHandHidden(POS_LEFT, 0);
    CardList left{};
    left.fill(-1);
    std::copy_n(std::begin({7, 20, 33, 46, 52, 2, 15, 28, 41, 11, 24, 37, 50}), 13, left.begin());
    area.ReplaceHandIds(POS_LEFT, left);
    CardList played{};
    played.fill(-1);
    played[0] = 12, played[1] = 25, played[2] = 38;
    area.SetPlayedCards(POS_RIGHT, 3, played);
    area.SetPlayedCards(POS_BOTTOM, 2, CardList{4, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    area.SetCardRaised(POS_BOTTOM, 5, 1);
    const QImage table = client::test::Grab(view);
    client::test::Keep(table, QStringLiteral("dealt_table"));
    ASSERT_EQ(table.size(), QSize(800, 600));
    using Set = platform::CardPictureSet;
    const platform::CardPictureSet& pictures = area.GetPictures();
    // Every card where its area's slot says, showing what of its own picture its neighbour leaves: the own
    // hand face up (the raised card higher up), the left hand's faces sideways, the right hand's backs, and
    // the cards played at the right and at the bottom.
    struct Row {
        const char* name;
        QPoint origin;
        const HandSlots& cards;
        std::function<const QImage&(int id)> picture;
        QRect strip; // what of a card the one lying on it leaves uncovered
        int step; // +1: the next card on screen lies to the right or below, -1: above
    };
    const Row rows[] = {
        {"own hand", area.GetHandRect(POS_BOTTOM).topLeft(), area.HeldSlots(POS_BOTTOM),
         [&](int id) -> const QImage& { return pictures.Upright(id); }, UncoveredStrip(POS_BOTTOM), 1},
        {"left hand", area.GetHandRect(POS_LEFT).topLeft(), area.HeldSlots(POS_LEFT),
         [&](int id) -> const QImage& { return pictures.Sideways(id); }, UncoveredStrip(POS_LEFT), 1},
        {"right hand", area.GetHandRect(POS_RIGHT).topLeft(), area.HeldSlots(POS_RIGHT),
         [&](int) -> const QImage& { return pictures.GetBack(Set::BACK_RIGHT); }, UncoveredStrip(POS_RIGHT), -1},
        {"played right", area.GetPlayedRect(POS_RIGHT).topLeft(), area.PlayedSlots(POS_RIGHT),
         [&](int id) -> const QImage& { return pictures.Upright(id); }, QRect(0, 0, 14, 96), 1},
        {"played bottom", area.GetPlayedRect(POS_BOTTOM).topLeft(), area.PlayedSlots(POS_BOTTOM),
         [&](int id) -> const QImage& { return pictures.Upright(id); }, QRect(0, 0, 14, 96), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const CardSlot*> present;
        for (const CardSlot& slot : row.cards)
            if (slot.present)
                present.push_back(&slot);
        ASSERT_FALSE(present.empty());
        // In screen order: the last card lies on all the others and shows whole.
        std::sort(present.begin(), present.end(), [&row](const CardSlot* a, const CardSlot* b) {
            return row.step * (a->x + a->y) < row.step * (b->x + b->y);
        });
        for (std::size_t i = 0; i < present.size(); ++i) {
            const CardSlot& slot = *present[i];
            const QImage& picture = row.picture(slot.id);
            const QRect part = i + 1 == present.size() ? picture.rect() : row.strip;
            EXPECT_TRUE(Shows(table, row.origin + QPoint(slot.x, slot.y), picture, part)) << "card " << slot.id;
        }
    }
    const CardSlot& raised = area.HeldSlots(POS_BOTTOM)[5];
    EXPECT_LT(raised.y, area.HeldSlots(POS_BOTTOM)[4].y) << "the raised card stands out above its row";
    // Nobody at the top, nothing in the middle: the cloth shows there.
    EXPECT_EQ(table.pixelColor(400, 60), table.pixelColor(5, 5));
    EXPECT_EQ(table.pixelColor(area.GetCenterRect().center()), table.pixelColor(5, 5));

    // Before a hand: the full pile waits between the hands, in two stacks whose top cards show whole.
    data.stateBits = 0;
    app.SetData(data);
    area.RestoreFromGameData();
    const QImage waiting = client::test::Grab(view);
    client::test::Keep(waiting, QStringLiteral("waiting_table"));
    const QImage& pileBack = pictures.GetBack(Set::BACK_PILE);
    for (int top : {0, 19})
        EXPECT_TRUE(Shows(waiting,
                          area.GetCenterRect().topLeft() + QPoint(area.DealPileSlot(top).x, area.DealPileSlot(top).y),
                          pileBack, pileBack.rect()))
            << "pile card " << top;
}

} // namespace
