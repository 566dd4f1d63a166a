#pragma once
// An application seated at a chair of the tests' choosing, with a game-data block of its own, for the
// objects that lay the table out.

#include "framework/GameApp.h"
#include "framework/GameTableView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace seattest {

struct Seat {
    int chair = 0;
    int lookOn = 0;
    int optionsB = 0;
};

class SeatApp : public framework::CGameApp {
public:
    explicit SeatApp(Seat seat = {});
    std::span<std::uint8_t> GetGameDataBuffer() override { return gameData; }
    int ShowMessageBox(const std::string& utf8, unsigned type) override;
    int TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) override;
    void LeaveTable() override { ++leaves; }
    // Puts a player of that name at a chair, as the lobby's table data does.
    void SeatPlayer(int chair, const std::string& name);

    struct TimedBox {
        std::string text;
        int seconds = 0;
        int type = 0;
    };
    std::vector<TimedBox> timedBoxes;
    int leaves = 0;
    std::vector<std::uint8_t> gameData = std::vector<std::uint8_t>(264, 0);
};

// The table colour of the tests' view, plain so that anything drawn over it stands out.
inline constexpr controls::COLORREF kTableColor = 0x204000; // RGB 0, 64, 32

// A table view that paints its background and then whatever the test hands it, as the game's view paints
// its layers in order.
class TableTestView : public framework::CGameTableView {
public:
    explicit TableTestView(framework::CGameApp& app, int width = 800, int height = 600);
    void DrawBackground(QPainter& painter, const QRect& rect) override;
    void OnDraw(QPainter& painter, const QRect& rect) override;
    // A full paint of the view, as its next repaint of everything would show it.
    QImage Picture();

    std::function<void(QPainter&)> layers;
    std::vector<QRect> repainted;
};

// Every inked pixel (not the key colour) of the bitmap's piece shows at `at` of the picture.
::testing::AssertionResult ShowsPiece(const QImage& picture, QPoint at, const QImage& bitmap, QRect piece, QRgb key);

// Lets the GUI thread deliver what was posted and painted.
void Settle();

} // namespace seattest
