// The seat bars, their labels and marks, the turn clock and the ready and wait pictures, drawn on a table
// view the way the game's view layers them.

#include "support_seat_app.h"

#include "client/SeatPanel.h"
#include "platform/ui/Resources.h"
#include "rules/RecordBytes.h"
#include "tests/support/Ink.h"
#include "tests/support/TempDir.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

using client::CSeatPanel;
using seattest::SeatApp;
using seattest::ShowsPiece;
using seattest::TableTestView;

namespace {

// A pixel of this colour counts as bare table, with nothing painted over it.
const QRgb kTable = qRgb(0, 64, 32); // seattest::kTableColor
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Answers the panel's questions about the hand. The card counts are indexed by screen position,
// not by chair, and a test changes them directly before asking for a label or a picture.
class FakeHost : public client::ISeatHost {
public:
    // The position is used as an index unchecked, so it has to be 0 to 3.
    int CountSeatCards(int position) const override { return cards[static_cast<std::size_t>(position)]; }
    controls::COLORREF GetBankerColor() const override { return client::kDefaultBankerColor; }
    std::array<int, 4> cards{};
};

// A table for own chair 2 with three named players, the view layered as the game's view is.
struct Table {
    // Players are seated before FillSeats so that it finds them. The layers callback captures this
    // object, so a Table must stay where it was built and not be copied or moved.
    explicit Table(seattest::Seat seat = {.chair = 2}, int w = 800, int h = 600)
        : app(seat), view(app, w, h), panel(app, view, host) {
        app.SeatPlayer(0, "甲一");
        app.SeatPlayer(1, "乙二");
        app.SeatPlayer(2, "丙三");
        panel.FillSeats();
        view.layers = [this](QPainter& p) {
            panel.DrawReadyPictures(p);
            // Nobody sits at position 1, the top, so no bar is drawn there, though the offline
            // marks below are asked for at all four positions.
            for (int position : {0, 2, 3})
                panel.DrawSeat(p, position);
            panel.DrawClock(p);
            for (int position = 0; position < 4; ++position)
                panel.DrawOfflineMark(p, position);
            panel.DrawWaitPicture(p);
        };
    }
    // The order of these members matters: the panel is built from the app, the view and the host,
    // so it is declared last and is destroyed first.
    SeatApp app;
    FakeHost host;
    TableTestView view;
    CSeatPanel panel;
};

using testsupport::Ink;
using testsupport::InkOf;
using testsupport::InkWhere;
// Label text is smoothed; its strokes are the pixels well away from the dark table.
Ink LabelInk(const QImage& picture, const QRect& area) {
    // All three channels must be bright, so a yellow label, whose blue is 0, does not count as ink
    // here. The whole-table test relies on that to tell lit names from white ones.
    return InkWhere(picture, area, [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; });
}

// Converted to the format the pictures are compared in, so that pixel values match without regard
// to the resource's own depth.
QImage Bitmap(int id) {
    return platform::LoadBitmapResource(id).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SeatPanel, BarsAndClocksSitWhereTheTableIsLaidOut) {
    struct Case {
        int w, h, position;
        QRect seat, clock; // left, top, width, height
    };
    // The bottom bar is centred: (800 - 230) / 2 = 285, and for 801 the half of 571 truncates to
    // 285 again. Bars on the far edges follow the full size instead, 800 - 24 = 776 and 801 - 24 =
    // 777. The side bars start at 135, which is 50 above their centred place of 185.
    const Case cases[] = {
        {800, 600, 0, QRect(0, 135, 24, 230), QRect(102, 238, 30, 24)},
        {800, 600, 1, QRect(285, 0, 230, 24), QRect(385, 92, 30, 24)},
        {800, 600, 2, QRect(776, 135, 24, 230), QRect(668, 238, 30, 24)},
        {800, 600, 3, QRect(285, 576, 230, 24), QRect(223, 420, 30, 24)},
        // Odd sizes: the halves truncate.
        {801, 601, 0, QRect(0, 135, 24, 230), QRect(102, 238, 30, 24)},
        {801, 601, 2, QRect(777, 135, 24, 230), QRect(669, 238, 30, 24)},
        {801, 601, 3, QRect(285, 577, 230, 24), QRect(223, 421, 30, 24)},
    };
    for (const Case& c : cases) {
        Table table({.chair = 0}, c.w, c.h);
        EXPECT_EQ(table.panel.GetSeatRect(c.position), c.seat) << c.w << "x" << c.h << " position " << c.position;
        EXPECT_EQ(table.panel.GetClockRect(c.position), c.clock) << c.w << "x" << c.h << " position " << c.position;
    }
    Table table;
    // A position outside 0 to 3 gives an empty rectangle, so a caller can pass one on without
    // checking.
    EXPECT_TRUE(table.panel.GetSeatRect(4).isEmpty());
    EXPECT_TRUE(table.panel.GetClockRect(-1).isEmpty());
}

TEST(SeatPanel, SeatsFollowTheOwnChair) {
    // With own chair 2 the next chair, 0, sits on the left and chair 1 on the right. No chair
    // number equals its position except 0, so mixing the two up shows here.
    Table table({.chair = 2});
    EXPECT_EQ(table.panel.GetSeatName(3), "丙三");
    EXPECT_EQ(table.panel.GetSeatName(0), "甲一");
    EXPECT_EQ(table.panel.GetSeatName(2), "乙二");
    EXPECT_EQ(table.panel.GetSeatName(1), "");

    // A label counts the cards held, and only when there are some.
    table.host.cards = {13, 0, 0, 1};
    EXPECT_EQ(table.panel.SeatLabel(0), QStringLiteral("甲一 (13)"));
    EXPECT_EQ(table.panel.SeatLabel(2), QStringLiteral("乙二"));
    EXPECT_EQ(table.panel.SeatLabel(3), QStringLiteral("丙三 (1)"));
}

TEST(SeatPanel, LabelsRunAlongTheirBarsAndAreCentredOnThem) {
    Table table;
    table.host.cards = {13, 0, 13, 13};
    const QImage picture = table.view.Picture();
    for (int position : {0, 2, 3}) {
        const QRect bar = table.panel.GetSeatRect(position);
        const Ink inside = LabelInk(picture, bar);
        // The same count in an area 60 pixels larger on every side means that no stroke falls
        // outside the bar. No clock is running, so there are no other bright pixels nearby to
        // disturb it.
        const Ink around = LabelInk(picture, bar.adjusted(-60, -60, 60, 60));
        ASSERT_GT(inside.count, 20) << "position " << position;
        EXPECT_EQ(inside.count, around.count) << "the label of position " << position << " leaves its bar";
        // Centred along the bar within a couple of pixels (glyphs have their own side bearings).
        const QPoint offCentre = inside.box.center() - bar.center();
        EXPECT_LE(std::abs(position == 3 ? offCentre.x() : offCentre.y()), 3) << "position " << position;
        // The side labels read along the bar, not across it.
        if (position != 3) {
            // Text laid across the 24 pixel bar would be wider than tall; three times taller than
            // wide leaves no doubt about its direction.
            EXPECT_GT(inside.box.height(), 3 * inside.box.width()) << "position " << position;
        }
    }
    // Text running downward starts at the top, running upward at the bottom: the first glyph of "甲一 (13)"
    // is wide, the last, ")", narrow; the wide end is where the text begins.
    const auto widthAt = [&](int position, int y) {
        // Measures the ink of a single pixel row across the bar, which for a side label is a cut
        // through one glyph.
        return LabelInk(picture, QRect(table.panel.GetSeatRect(position).left(), y, 24, 1)).box.width();
    };
    const Ink left = LabelInk(picture, table.panel.GetSeatRect(0));
    int topWidth = 0, bottomWidth = 0;
    // One row may cross only a thin stroke or a gap, so the widest of the 14 rows at each end
    // stands for the glyph there.
    for (int dy = 0; dy < 14; ++dy) {
        topWidth = std::max(topWidth, widthAt(0, left.box.top() + dy));
        bottomWidth = std::max(bottomWidth, widthAt(0, left.box.bottom() - dy));
    }
    EXPECT_GT(topWidth, bottomWidth) << "the left label reads downward";
    const Ink right = LabelInk(picture, table.panel.GetSeatRect(2));
    topWidth = bottomWidth = 0;
    for (int dy = 0; dy < 14; ++dy) {
        topWidth = std::max(topWidth, widthAt(2, right.box.top() + dy));
        bottomWidth = std::max(bottomWidth, widthAt(2, right.box.bottom() - dy));
    }
    EXPECT_LT(topWidth, bottomWidth) << "the right label reads upward";
}

TEST(SeatPanel, NamesLightUpWhenReadyAndStayLitInLaterGames) {
    Table table;
    // Takes a position and paints afresh on each call, so it reports the state at that moment.
    // Only pure yellow and pure white are counted; smoothed edge pixels are neither.
    const auto lit = [&](int position) {
        const QImage picture = table.view.Picture();
        const QRect bar = table.panel.GetSeatRect(position);
        const int yellow = InkOf(picture, bar, kYellow).count;
        const int white = InkOf(picture, bar, kWhite).count;
        EXPECT_TRUE(yellow == 0 || white == 0) << "one colour per label";
        return yellow > 0;
    };
    EXPECT_FALSE(lit(0));
    EXPECT_FALSE(lit(3));

    table.view.repainted.clear();
    // MarkReady takes a chair while lit takes a position. They agree for chair 0 only; chairs 1
    // and 2 sit at positions 2 and 3.
    table.panel.MarkReady(0); // chair 0: left
    EXPECT_TRUE(table.panel.IsReadyPhase());
    ASSERT_EQ(table.view.repainted.size(), 1u);
    EXPECT_TRUE(table.view.repainted[0].contains(table.panel.GetSeatRect(0)));
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(3));

    // Reset puts all three players in the game, and being in the game lights a name just as being
    // ready does, so the two who never got ready light up as well.
    table.panel.Reset();
    for (int position : {0, 2, 3})
        EXPECT_TRUE(lit(position)) << position;
    // Between games the in-game marks go, the ready mark of a player seen ready does not.
    table.panel.ClearSeatMarks();
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(2));

    // Chairs without a position are ignored.
    table.panel.MarkReady(-1);
    // Chairs run from 0 to 2. Chair 3 is not the bottom position 3, and a chair that maps to no
    // position must not be used as an index.
    table.panel.MarkReady(3);
    table.panel.MarkBanker(7, 1);
    EXPECT_FALSE(lit(2));
}

TEST(SeatPanel, ClockDigitsAreTwoGlyphsFromTheStrip) {
    Table table;
    const QImage strip = Bitmap(160);
    // Ten digits side by side, each 13 pixels wide, so digit n starts at column 13 * n.
    ASSERT_EQ(strip.size(), QSize(130, 23));
    // StartClock takes its seconds from the record's word at offset 32, so that word must be
    // written first.
    rules::WriteRecordInt(table.app.GetGameDataBuffer(), 32, 5);
    table.panel.StartClock(3);
    EXPECT_EQ(table.panel.GetClockSeconds(), 5);
    EXPECT_EQ(table.panel.GetClockPosition(), 3);
    EXPECT_TRUE(table.panel.IsClockShown());

    struct Case {
        int seconds, tens, units;
    };
    // 27 takes the glyphs at columns 26 and 91 of the strip; 5 is drawn as 05, with its leading
    // zero. The second glyph starts 14 pixels after the first, which leaves a gap of one. Green is
    // the strip's see-through colour and is left out of the comparison.
    for (const Case& c : {Case{5, 0, 5}, Case{0, 0, 0}, Case{27, 2, 7}}) {
        table.panel.SetClockSeconds(c.seconds);
        const QImage picture = table.view.Picture();
        const QPoint at = table.panel.GetClockRect(3).topLeft();
        EXPECT_TRUE(ShowsPiece(picture, at, strip, QRect(13 * c.tens, 0, 13, 23), qRgb(0, 255, 0))) << c.seconds;
        EXPECT_TRUE(ShowsPiece(picture, at + QPoint(14, 0), strip, QRect(13 * c.units, 0, 13, 23), qRgb(0, 255, 0)))
            << c.seconds;
    }

    // The tick repaints only the clock; erasing it leaves the table there, and the clock itself as it was.
    table.view.repainted.clear();
    table.panel.TickClock();
    ASSERT_EQ(table.view.repainted.size(), 1u);
    EXPECT_EQ(table.view.repainted[0], table.panel.GetClockRect(3));
    // Erasing only paints over the place. The clock still counts as shown and would come back with
    // the next full picture, which is why hiding it takes the separate call below.
    table.panel.EraseClock(3);
    EXPECT_TRUE(table.panel.IsClockShown());
    table.panel.SetClockShown(0);
    const QImage hidden = table.view.Picture();
    // Every pixel of the 30x24 rectangle has to be table again.
    EXPECT_EQ(InkOf(hidden, table.panel.GetClockRect(3), kTable).count, 30 * 24);
}

TEST(SeatPanel, ClockRecordsOfATurnAndOfTheOfflineWait) {
    Table table;
    rules::WriteRecordInt(table.app.GetGameDataBuffer(), 32, 20);
    // The two flags are set before the turn starts, to show that StartClock leaves them alone
    // while it replaces the seconds and the position.
    table.panel.SetHosted(1);
    table.panel.SetClockActive(1);
    table.panel.StartClock(0);
    // A turn keeps the other flags; the offline wait starts a record of its own.
    EXPECT_EQ(table.panel.Clock().seconds, 20);
    EXPECT_TRUE(table.panel.IsHosted());
    EXPECT_TRUE(table.panel.IsClockActive());
    EXPECT_FALSE(table.panel.IsFreeLead());

    // The hosted flag was set above, so finding it off afterwards shows that this call replaces
    // the whole record and does not just add to it.
    table.panel.StartWaitClock(2, 90);
    const client::TurnClock& wait = table.panel.Clock();
    EXPECT_EQ(wait.seconds, 90);
    EXPECT_EQ(wait.position, 2);
    EXPECT_TRUE(wait.shown && wait.warning && wait.freeLead && wait.active);
    EXPECT_FALSE(wait.hosted);

    table.panel.DecrementClock();
    EXPECT_EQ(table.panel.GetClockSeconds(), 89);
    table.panel.ClearClock();
    // The position goes back to 0 as well, which is also the left seat, so only the shown flag
    // tells a cleared clock from one standing there.
    EXPECT_EQ(table.panel.Clock().seconds + table.panel.Clock().position + table.panel.Clock().shown, 0);
}

TEST(SeatPanel, BankerMarkAndColour) {
    Table table;
    const QImage mark = Bitmap(289);
    ASSERT_EQ(mark.size(), QSize(24, 24));
    // The two hands differ only in their second card, so 36 alone decides whether the mark is
    // given. The other ten places of the 13 hold -1.
    const int ids[13] = {3, 36, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const int without[13] = {3, 35, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    table.panel.CheckBankerCard(without, 2);
    EXPECT_FALSE(table.panel.Seat(3).banker);
    table.view.repainted.clear();
    table.panel.CheckBankerCard(ids, 2); // own chair: bottom
    EXPECT_TRUE(table.panel.Seat(3).banker);
    ASSERT_EQ(table.view.repainted.size(), 1u);
    const QRect bottom = table.panel.GetSeatRect(3);
    // The mark lies outside the bar, to its left, so a repaint of the bar alone would not bring it
    // up.
    EXPECT_TRUE(table.view.repainted[0].contains(QRect(bottom.left() - 24, bottom.top(), 24, 24)));

    // This adds a second mark and does not move the first: the picture below shows both, which
    // lets one picture check a bottom and a side bar.
    table.panel.MarkBanker(1, 1); // right
    const QImage picture = table.view.Picture();
    EXPECT_TRUE(ShowsPiece(picture, QPoint(bottom.left() - 24, bottom.top()), mark, mark.rect(), qRgb(255, 0, 255)))
        << "left of the bottom bar";
    const QRect right = table.panel.GetSeatRect(2);
    EXPECT_TRUE(ShowsPiece(picture, QPoint(right.left(), right.top() - 24), mark, mark.rect(), qRgb(255, 0, 255)))
        << "above a side bar";
    // The bar itself in the banker colour (16512: red 128, green 64), framed in black.
    EXPECT_EQ(picture.pixel(bottom.left() + 3, bottom.top() + 3), qRgb(128, 64, 0));
    // The frame takes the bar's outermost column, which is why the fill is sampled 3 pixels in.
    EXPECT_EQ(picture.pixel(bottom.left(), bottom.top() + 3), qRgb(0, 0, 0));
    // A seat without the mark has no fill, and the table shows inside its bar.
    EXPECT_EQ(picture.pixel(table.panel.GetSeatRect(0).left() + 3, table.panel.GetSeatRect(0).top() + 3), kTable);
}

TEST(SeatPanel, OfflineMarksBesideTheSideBarsGoWithTheSeatsRepaint) {
    Table table;
    const QImage mark = Bitmap(275);
    ASSERT_EQ(mark.size(), QSize(47, 44));
    // The argument is a chair. The marks are drawn at positions 0 and 2 and would be at 3 for the
    // own chair.
    table.panel.SetOfflineMark(0, 1); // left
    table.panel.SetOfflineMark(1, 1); // right
    table.panel.SetOfflineMark(2, 1); // own: never drawn
    const QImage picture = table.view.Picture();
    const QRect left = table.panel.GetSeatRect(0);
    const QRect right = table.panel.GetSeatRect(2);
    // QRect::right() is the last column inside, hence the + 1: 23 + 1 + 13 = 37. Half the bar's
    // length of 230 is 115, so the top is 135 + 115 - 22 = 228. The right mark starts at 776 - 53
    // = 723 and, being 47 wide, ends 6 pixels short of its bar.
    const QPoint leftPlace(left.right() + 1 + 13, left.top() + 115 - 22);
    const QPoint rightPlace(right.left() - 53, right.top() + 115 - 20);
    EXPECT_TRUE(ShowsPiece(picture, leftPlace, mark, mark.rect(), kWhite));
    EXPECT_TRUE(ShowsPiece(picture, rightPlace, mark, mark.rect(), kWhite));
    // The place is kept with the seat, since the repaint that removes the mark has to reach beyond
    // the bar to cover it.
    EXPECT_EQ(table.panel.Seat(0).offlinePlace, leftPlace);

    // Ready again: the mark goes, and the seat's repaint covers where it was.
    table.view.repainted.clear();
    // Getting ready clears the offline state too, and one repaint serves both changes.
    table.panel.MarkReady(0);
    EXPECT_FALSE(table.panel.IsOffline(0));
    ASSERT_EQ(table.view.repainted.size(), 1u);
    EXPECT_TRUE(table.view.repainted[0].contains(QRect(leftPlace, QSize(47, 44))));

    table.panel.Reset();
    EXPECT_FALSE(table.panel.IsOffline(1));
    EXPECT_FALSE(table.panel.IsOffline(2));
}

TEST(SeatPanel, ResetStartsTheGameClockAndClearsTheHand) {
    Table table;
    // Each kind of state is set first, so that Reset has something to clear and a forgotten one
    // would show.
    table.panel.MarkReady(0);
    table.panel.MarkBanker(1, 1);
    table.panel.SetWaitFlag();
    table.panel.StartWaitClock(0, 90);
    EXPECT_EQ(table.view.GetClockTimerId(), 0u);

    table.panel.Reset();
    // The view had no timer until now; Reset is what starts it.
    EXPECT_NE(table.view.GetClockTimerId(), 0u);
    EXPECT_FALSE(table.panel.IsReadyPhase());
    EXPECT_FALSE(table.panel.IsWaiting());
    EXPECT_FALSE(table.panel.IsClockShown());
    for (int position : {0, 2, 3}) {
        EXPECT_TRUE(table.panel.Seat(position).inGame);
        EXPECT_FALSE(table.panel.Seat(position).banker);
    }
    // Reset has left a timer running, so it is stopped before the table goes away.
    table.view.StopClock();
}

TEST(SeatPanel, EnteringARunningGameMarksEveryoneInGame) {
    Table table;
    // The state word is still zero, so no game is running and nobody is marked.
    table.panel.RefreshInGame();
    EXPECT_FALSE(table.panel.Seat(0).inGame);
    // Offset 16 is the record's state word, and 0x100 in it means that a game is running.
    // RefreshInGame reads it anew at each call.
    rules::WriteRecordInt(table.app.GetGameDataBuffer(), 16, 0x100);
    table.panel.RefreshInGame();
    EXPECT_TRUE(table.panel.Seat(0).inGame && table.panel.Seat(2).inGame && table.panel.Seat(3).inGame);
}

TEST(SeatPanel, ScoresAreKeptPerChair) {
    Table table;
    table.panel.SetTotal(0, 40);
    table.panel.SetBoutScore(0, -8);
    EXPECT_EQ(table.panel.GetTotal(0), 40);
    // Scores are set by chair but Seat is asked by position; chair 0 is at position 0 here. The
    // hand's score leaves the total of 40 as it was.
    EXPECT_EQ(table.panel.Seat(0).boutScore, -8); // chair 0 sits on the left
    EXPECT_EQ(table.panel.GetTotal(1), 0);
}

// Writes the skin's two pictures below a program folder of the test's own.
struct SkinPictures {
    // Each picture is one flat colour found nowhere else on the table, so counting that colour
    // gives the exact area drawn: 81 * 34 for ready and 184 * 34 for wait.
    SkinPictures() {
        std::filesystem::create_directories(dir.Path() + "skins/skin1");
        QImage ready(81, 34, QImage::Format_RGB32);
        ready.fill(QColor(200, 40, 40));
        ready.save(QString::fromStdString(dir.Path() + "skins/skin1/ready.BMP"), "BMP");
        QImage wait(184, 34, QImage::Format_ARGB32);
        wait.fill(QColor(40, 40, 200));
        wait.save(QString::fromStdString(dir.Path() + "skins/skin1/wait.png"), "PNG");
    }
    // Owns the folder the pictures are loaded from. The tests declare it before the table, so it
    // outlasts all drawing.
    testsupport::TempDir dir;
};

TEST(SeatPanel, ReadyPicturesShowForReadySeatsUntilTheGameStarts) {
    SkinPictures skin;
    Table table;
    // The panel finds the skin below this folder, so it is set before the first picture is taken.
    table.app.SetAppDir(skin.dir.Path());
    const QRgb red = qRgb(200, 40, 40);
    EXPECT_EQ(InkOf(table.view.Picture(), table.view.rect(), red).count, 0);

    table.panel.MarkReady(1); // right
    table.panel.MarkReady(2); // own
    const QImage picture = table.view.Picture();
    const QRect right = table.panel.GetReadyRect(1);
    const QRect own = table.panel.GetReadyRect(2);
    // The place follows the clock of the same seat. Chair 1 is at position 2, whose clock is at
    // (668, 238), so the picture starts at (618, 233); the own one, from (223, 420), starts at
    // (363, 415).
    EXPECT_EQ(right, QRect(table.panel.GetClockRect(2).left() - 50, table.panel.GetClockRect(2).top() - 5, 81, 34));
    EXPECT_EQ(own, QRect(table.panel.GetClockRect(3).left() + 140, table.panel.GetClockRect(3).top() - 5, 81, 34));
    EXPECT_EQ(InkOf(picture, right, red).count, 81 * 34);
    EXPECT_EQ(InkOf(picture, own, red).count, 81 * 34);
    // Counting over the whole view also shows that the two pictures neither overlap nor are
    // clipped.
    EXPECT_EQ(InkOf(picture, table.view.rect(), red).count, 2 * 81 * 34) << "nobody else is ready";
    EXPECT_TRUE(table.panel.GetReadyRect(5).isEmpty());

    table.panel.Reset();
    EXPECT_EQ(InkOf(table.view.Picture(), table.view.rect(), red).count, 0);
    table.view.StopClock();
}

TEST(SeatPanel, WaitPictureOnlyForPlayersOfAutoReadyRooms) {
    SkinPictures skin;
    const QRgb blue = qRgb(40, 40, 200);
    struct Case {
        int optionsB, lookOn, waiting, shown;
    };
    // The first case meets all three conditions: the option is on, the player is no onlooker and
    // the wait flag is set. Each of the others breaks exactly one of them, so each condition is
    // shown to matter by itself.
    for (const Case& c : {Case{2, 0, 1, 1}, Case{0, 0, 1, 0}, Case{2, 1, 1, 0}, Case{2, 0, 0, 0}}) {
        Table table({.chair = 0, .lookOn = c.lookOn, .optionsB = c.optionsB});
        table.app.SetAppDir(skin.dir.Path());
        if (c.waiting)
            table.panel.SetWaitFlag();
        const Ink ink = InkOf(table.view.Picture(), table.view.rect(), blue);
        EXPECT_EQ(ink.count, c.shown ? 184 * 34 : 0) << c.optionsB << c.lookOn << c.waiting;
        if (c.shown) {
            // Half of the width of 184 is 92, so the picture is centred across the 800 pixel
            // table, and its top is 32 pixels below the middle, at (308, 332).
            EXPECT_EQ(ink.box.topLeft(), QPoint(400 - 92, 300 + 32));
        }
    }
}

// The whole table with the default skin's pictures, for a look by eye.
TEST(SeatPanel, PaintsAWholeTable) {
    Table table;
    table.app.SetAppDir(KMQT_BINARY_DIR "/");
    table.host.cards = {13, 0, 9, 13};
    table.panel.MarkReady(0);
    // Chair 1 is banker here and also offline below, so both marks have to find room at the one
    // right-hand bar.
    table.panel.MarkBanker(1, 1);
    table.panel.SetOfflineMark(1, 1);
    // Unlike the calls above, this one takes a position: 3 is the bottom seat.
    table.panel.StartWaitClock(3, 7);
    const QImage picture = table.view.Picture();
    ASSERT_FALSE(picture.isNull());
    picture.save(QStringLiteral(KMQT_BINARY_DIR "/seat_panel.png"));

    const QRect left = table.panel.GetSeatRect(0);
    const QRect right = table.panel.GetSeatRect(2);
    const QRect bottom = table.panel.GetSeatRect(3);
    // Each name in its own bar: the ready player's lit yellow, the others white.
    EXPECT_GT(InkOf(picture, left, kYellow).count, 5);
    EXPECT_EQ(LabelInk(picture, left).count, 0) << "nothing white";
    for (const QRect& bar : {right, bottom}) {
        EXPECT_GT(LabelInk(picture, bar).count, 20);
        EXPECT_EQ(InkOf(picture, bar, kYellow).count, 0);
    }
    // The banker's bar in the banker colour with his mark above it, and the offline mark beside it.
    EXPECT_EQ(picture.pixel(right.left() + 3, right.top() + 3), qRgb(128, 64, 0));
    const QImage banker = Bitmap(289);
    EXPECT_TRUE(ShowsPiece(picture, QPoint(right.left(), right.top() - 24), banker, banker.rect(), qRgb(255, 0, 255)));
    const QImage offline = Bitmap(275);
    EXPECT_TRUE(ShowsPiece(picture, table.panel.Seat(2).offlinePlace, offline, offline.rect(), kWhite));
    // The ready picture at the ready chair, the waiting clock at the bottom seat, and nothing where
    // neither is.
    const auto drawn = [&](const QRect& area) {
        // The top byte is masked off so that only the colours are compared, whatever the alpha of
        // a picture is.
        return InkWhere(picture, area, [](QRgb p) { return (p & 0xFFFFFF) != (kTable & 0xFFFFFF); }).count;
    };
    // The skin's own pictures have no flat colour to count, so a loose lower bound stands in for
    // the exact areas of the earlier tests.
    EXPECT_GT(drawn(table.panel.GetReadyRect(0)), table.panel.GetReadyRect(0).width() * 10);
    EXPECT_GT(drawn(table.panel.GetClockRect(3)), 30);
    // There is one clock for the whole table, so with it at the bottom the top's place stays bare.
    EXPECT_EQ(drawn(table.panel.GetClockRect(1)), 0);
    EXPECT_EQ(drawn(QRect(300, 60, 200, 100)), 0) << "the top seat is empty";
}

} // namespace
