/*
 * Seats an application at a chosen chair and offers a bare table view whose paints can be checked
 * pixel by pixel. The seat goes in through a lobby command line, so the normal parser sets the
 * state. TableTestView draws its background, then the test's layers, and notes each repainted
 * rectangle; Picture captures the result and ShowsPiece compares it with a source bitmap.
 */
#include "support_seat_app.h"

#include "framework/core/PlayerTables.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace seattest {

SeatApp::SeatApp(Seat seat) : CGameApp("kmqt", 21430, 1, 1) {
    SetCommandLine("7|127.0.0.1|301|4711|99|1234|5|" + std::to_string(seat.chair) + "|" + std::to_string(seat.lookOn) +
                   "|0|Table five|21430|4|" + std::to_string(seat.optionsB) + "|8");
    EXPECT_TRUE(ParseCommandLine());
}

int SeatApp::ShowMessageBox(const std::string& utf8, unsigned) {
    ADD_FAILURE() << "unexpected message box: " << utf8;
    return framework::IDNO;
}

int SeatApp::TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) {
    // Keeps the seconds as they were on entry; the box is answered with 1 at once and the caller's
    // counter is left alone.
    timedBoxes.push_back({utf8, seconds, args.type});
    EXPECT_EQ(args.okText, "确定");
    EXPECT_EQ(args.cancelText, "取消");
    return 1;
}

void SeatApp::SeatPlayer(int chair, const std::string& name) {
    framework::PlayerInfo& player = *GetTables().Chair(chair);
    // Clears what an earlier player left in the record. The id follows the chair, so chair 2 gets
    // user 2002.
    player = framework::PlayerInfo{};
    player.userId = 2000 + chair;
    player.tableNo = 5;
    player.chair = chair;
    player.SetUserName(name);
}

TableTestView::TableTestView(framework::CGameApp& app, int width, int height) : CGameTableView(app, nullptr) {
    SetBackgroundColor(kTableColor);
    resize(width, height);
    OnSize(framework::SIZE_RESTORED, width, height);
    show();
    Settle();
}

void TableTestView::DrawBackground(QPainter& painter, const QRect& rect) {
    TileBackground(painter, rect);
}

void TableTestView::OnDraw(QPainter& painter, const QRect& rect) {
    repainted.push_back(rect);
    DrawBackground(painter, rect);
    if (layers)
        layers(painter);
}

QImage TableTestView::Picture() {
    return grab().toImage().convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult ShowsPiece(const QImage& picture, QPoint at, const QImage& bitmap, QRect piece, QRgb key) {
    int inked = 0;
    for (int row = 0; row < piece.height(); ++row)
        for (int col = 0; col < piece.width(); ++col) {
            // The alpha byte is masked off on both sides, so only red, green and blue count.
            const QRgb want = bitmap.pixel(piece.left() + col, piece.top() + row) & 0xFFFFFF;
            if (want == (key & 0xFFFFFF))
                continue;
            ++inked;
            if ((picture.pixel(at.x() + col, at.y() + row) & 0xFFFFFF) != want)
                return ::testing::AssertionFailure() << "pixel (" << at.x() + col << ", " << at.y() + row << ")";
        }
    // A piece made up wholly of the key colour fails, as no pixel was compared.
    return inked ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "an empty piece proves nothing";
}

void Settle() {
    // Handling one message can post another, so both queues are served several times in turn.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        platform::ProcessPendingMessages();
    }
}

} // namespace seattest
