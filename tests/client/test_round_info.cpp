// The hand's record and what is done with it: the game start's copy, the stake panel and its slide, and
// the count of own turns that ran out.

#include "support_seat_app.h"

#include "client/RoundInfo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "rules/RecordBytes.h"
#include "tests/support/CloseCountingWindow.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <numeric>

using client::CRoundInfo;
using seattest::SeatApp;

namespace {

TEST(RoundInfo, GameStartFillsItsPlacesAndLeavesTheRestOfTheRecord) {
    SeatApp app;
    CRoundInfo round(app);
    auto bytes = round.GetGameDataBuffer();
    ASSERT_EQ(bytes.size(), 264u);
    // Every word of the record marked, so that a word written where it does not belong shows.
    for (std::size_t offset = 0; offset < 264; offset += 4)
        rules::WriteRecordInt(bytes, offset, 7000 + static_cast<int>(offset));

    rules::GameStartRecord start{};
    const int words[11] = {3, 500, 5, 1, 2, 0, 1, 20, 3, 8, 1};
    std::copy(std::begin(words), std::end(words), &start.bout);
    for (int i = 0; i < 13; ++i)
        start.hand[i] = 40 - i;
    round.SetGameStart(start);

    struct Place {
        int offset;
        int value;
    };
    for (const Place& p : {Place{0, 3}, Place{4, 500}, Place{8, 5}, Place{12, 1}, Place{28, 2}, Place{20, 0},
                           Place{24, 1}, Place{32, 20}, Place{36, 3}, Place{40, 8}, Place{44, 1}})
        EXPECT_EQ(rules::ReadRecordInt(bytes, p.offset), p.value) << "offset " << p.offset;
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(rules::ReadRecordInt(bytes, 124 + 4 * i), 40 - i) << i;
    // The state word is the deal's to set; everything past the first eleven words but the hand stays.
    EXPECT_EQ(rules::ReadRecordInt(bytes, 16), 7016);
    for (std::size_t offset = 48; offset < 264; offset += 4) {
        if (offset >= 124 && offset < 176)
            continue;
        EXPECT_EQ(rules::ReadRecordInt(bytes, offset), 7000 + static_cast<int>(offset)) << offset;
    }

    // The readers see the same memory the framework writes.
    EXPECT_EQ(round.GetBaseScore(), 5);
    EXPECT_EQ(round.GameData().banker, 2);
    rules::WriteRecordInt(bytes, 16, 0x300);
    EXPECT_TRUE(round.IsPlaying());
    EXPECT_TRUE(round.IsStateBit200());
    EXPECT_FALSE(round.IsStateZero());
}

// Records what the count asks of the table.
class TableActions : public client::ITimeoutActions {
public:
    void StopAutoPlay() override { log += "stop "; }
    void PostAutoPlayOn() override { log += "auto "; }
    void SetHosted() override { log += "hosted "; }
    std::string log;
};

struct TimeoutCase {
    const char* name;
    int limit;
    int hostedRoom;
    int lookOn;
    int timeouts;
    const char* actions; // what the table was asked, in order
    const char* box; // the last timed box's text, "" for none
    int boxSeconds;
    int leaves;
    int closes;
};

class TimeoutCounting : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutCounting, WarnsThenTakesOverOrRemovesThePlayer) {
    const TimeoutCase& c = GetParam();
    SeatApp app({.chair = 1, .lookOn = c.lookOn});
    testsupport::CloseCountingWindow main;
    app.NotifyMainWindow(main.GetSafeHwnd());
    CRoundInfo round(app);
    round.GameData().timeoutsTolerated = c.limit;
    round.GameData().anyChairBit16384 = c.hostedRoom;
    TableActions table;
    for (int i = 0; i < c.timeouts; ++i)
        round.CountTimeout(table);
    seattest::Settle();

    EXPECT_EQ(table.log, c.actions);
    if (*c.box == '\0') {
        EXPECT_TRUE(app.timedBoxes.empty());
    } else {
        ASSERT_FALSE(app.timedBoxes.empty());
        EXPECT_EQ(app.timedBoxes.back().text, c.box);
        EXPECT_EQ(app.timedBoxes.back().seconds, c.boxSeconds);
        EXPECT_EQ(app.timedBoxes.back().type, 0);
    }
    EXPECT_EQ(app.leaves, c.leaves);
    EXPECT_EQ(main.closes, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, TimeoutCounting,
    ::testing::Values(TimeoutCase{"NoLimitCountsNothing", 0, 0, 0, 3, "", "", 0, 0, 0},
                      TimeoutCase{"OnlookersAreNeverCounted", 1, 0, 1, 2, "", "", 0, 0, 0},
                      TimeoutCase{"WarnedBeforeRemoval", 2, 0, 0, 1, "",
                                  "警告！您已经有1次自动出牌/放弃，再次出现这种情况，系统将作断线逃跑处理！！！", 10, 0,
                                  0},
                      TimeoutCase{"WarnedBeforeTakeOver", 2, 1, 0, 1, "",
                                  "警告！您已经有1次自动出牌/放弃，再次出现这种情况，系统将接管牌局！！！", 10, 0, 0},
                      // The second time-out puts the player on automatic play rather than applying the limit.
                      TimeoutCase{"SecondTimeoutMeansAutomaticPlay", 2, 0, 0, 3, "stop auto stop auto ",
                                  "警告！您已经有1次自动出牌/放弃，再次出现这种情况，系统将作断线逃跑处理！！！", 10, 0,
                                  0},
                      TimeoutCase{"RemovedAtOnceWithALimitOfOne", 1, 0, 0, 1, "",
                                  "您已经有1次自动出牌/放弃，系统对此作断线逃跑处理。", 5, 1, 1},
                      TimeoutCase{"TakenOverAtOnceInHostedRooms", 1, 1, 0, 1, "hosted ", "", 0, 0, 0},
                      TimeoutCase{"AHigherLimitOnlyCounts", 5, 0, 0, 1, "", "", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundInfo, EveryGameStartCountsTimeoutsAfresh) {
    SeatApp app;
    CRoundInfo round(app);
    round.GameData().timeoutsTolerated = 2;
    TableActions table;
    round.CountTimeout(table);
    EXPECT_EQ(round.GetTimeoutCount(), 1);
    rules::GameStartRecord start{};
    start.timeoutsTolerated = 2;
    round.SetGameStart(start);
    EXPECT_EQ(round.GetTimeoutCount(), 0);
    round.CountTimeout(table);
    EXPECT_EQ(app.timedBoxes.size(), 2u); // warned again, not put on automatic play
    EXPECT_EQ(table.log, "");
}

const QRgb kTable = qRgb(0, 64, 32); // seattest::kTableColor

// The stake panel drawn over the table colour, as the view's off-screen picture has it.
QImage PaintPanel(CRoundInfo& round) {
    QImage image(180, 40, QImage::Format_RGB32);
    image.fill(QColor(kTable));
    QPainter painter(&image);
    round.DrawPanel(painter);
    return image;
}

// Every inked (not white) pixel of the bitmap's piece from column sx shows at (x, y) of the picture.
::testing::AssertionResult ShowsPiece(const QImage& picture, int x, int y, const QImage& bitmap, int sx, int w, int h) {
    return seattest::ShowsPiece(picture, QPoint(x, y), bitmap, QRect(sx, 0, w, h), qRgb(255, 255, 255));
}

TEST(StakePanel, DrawsTheLabelTheDigitsAndTheUnitAfterThem) {
    SeatApp app;
    CRoundInfo round(app);
    const QImage label = platform::LoadBitmapResource(290).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage digits = platform::LoadBitmapResource(278).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(label.size(), QSize(74, 17));
    ASSERT_EQ(digits.size(), QSize(292, 21));

    round.GameData().baseScore = 5;
    EXPECT_EQ(PaintPanel(round), [] {
        QImage blank(180, 40, QImage::Format_RGB32);
        blank.fill(QColor(kTable));
        return blank;
    }()) << "a hidden panel draws nothing";

    round.SetPanelVisible(1);
    QImage one = PaintPanel(round);
    EXPECT_TRUE(ShowsPiece(one, 3, 6, label, 0, 40, 17));
    EXPECT_TRUE(ShowsPiece(one, 36, 4, digits, 150, 13, 21));
    EXPECT_TRUE(ShowsPiece(one, 42, 6, label, 40, 34, 17));
    // White is the table showing through.
    EXPECT_EQ(one.pixel(2, 2), kTable);
    EXPECT_EQ(one.pixel(36, 4), kTable);

    // Three digits: units rightmost, the unit 12 px further right for each character.
    round.GameData().baseScore = 125;
    QImage three = PaintPanel(round);
    EXPECT_TRUE(ShowsPiece(three, 60, 4, digits, 150, 13, 21));
    EXPECT_TRUE(ShowsPiece(three, 48, 4, digits, 60, 13, 21));
    EXPECT_TRUE(ShowsPiece(three, 36, 4, digits, 30, 13, 21));
    EXPECT_TRUE(ShowsPiece(three, 66, 6, label, 40, 34, 17));
    three.save(QStringLiteral(KMQT_BINARY_DIR "/stake_panel.png"));
}

TEST(StakePanel, SlidesInFromUnderItsRightEdge) {
    SeatApp app;
    seattest::TableTestView view(app, 800, 600);
    CRoundInfo round(app, &view);
    view.layers = [&](QPainter& p) { round.DrawPanel(p); };
    round.GameData().baseScore = 5;

    round.StartSlide();
    // 12 + 80, the top bar (left edge 285) leaving room for it.
    EXPECT_EQ(round.GetSlideOffset(), 92);
    EXPECT_FALSE(round.IsPanelVisible());

    view.repainted.clear();
    ASSERT_TRUE(round.SlideStep());
    EXPECT_TRUE(round.IsPanelVisible());
    EXPECT_EQ(round.GetSlideOffset(), 83);
    ASSERT_EQ(view.repainted.size(), 1u);
    EXPECT_EQ(view.repainted[0], CRoundInfo::GetPanelRect());
    // Mid-slide, what lies right of the panel's final width is table, not panel.
    const QImage sliding = view.Picture();
    for (int x = 92; x < 180; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(sliding.pixel(x, y), kTable) << x << ", " << y;

    int ticks = 1;
    while (round.SlideStep())
        ASSERT_LT(++ticks, 200) << "the slide must end";
    ++ticks;
    EXPECT_EQ(round.GetSlideOffset(), 0);
    EXPECT_GT(ticks, 10);
    EXPECT_TRUE(round.IsPanelVisible());
    const QImage label = platform::LoadBitmapResource(290).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ShowsPiece(view.Picture(), 3, 6, label, 0, 40, 17)) << "at rest at the table's left edge";
}

TEST(StakePanel, ANarrowTableShowsThePanelWithoutASlide) {
    SeatApp app;
    seattest::TableTestView view(app, 300, 400);
    CRoundInfo round(app, &view);
    round.GameData().baseScore = 5;
    round.StartSlide();
    EXPECT_LE(round.GetSlideOffset(), 0);
    EXPECT_FALSE(round.SlideStep());
    EXPECT_TRUE(round.IsPanelVisible());
    EXPECT_EQ(round.GetSlideOffset(), 0);
}

TEST(StakePanel, HiddenAtTheEndOfAHandAndShownAgainWhileAGameRuns) {
    SeatApp app;
    seattest::TableTestView view(app);
    CRoundInfo round(app, &view);
    round.SetPanelVisible(1);
    view.repainted.clear();
    round.HidePanel();
    EXPECT_FALSE(round.IsPanelVisible());
    ASSERT_EQ(view.repainted.size(), 1u);
    EXPECT_EQ(view.repainted[0], QRect(0, 0, 180, 40));

    round.ShowPanelIfPlaying();
    EXPECT_FALSE(round.IsPanelVisible());
    round.GameData().stateBits = 0x100;
    round.ShowPanelIfPlaying();
    EXPECT_TRUE(round.IsPanelVisible());
}

} // namespace
