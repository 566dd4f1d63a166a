#pragma once
// Cards by name for the card area's tests ("S9" is 黑桃9, "D4" 方块4, "SJ"/"BJ" the small and big joker),
// an application that records the sounds it is asked for, and a table view that records what it paints.

#include "support_seat_app.h"

#include "client/CardArea.h"
#include "framework/GameTableView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace cardtest {

// Suit letter D, C, H or S and a face "3" to "10", "J", "Q", "K", "A", "2"; "SJ" and "BJ" are the jokers.
int Card(const std::string& name);
client::CardList Cards(std::initializer_list<const char*> names);
client::CardList ListOf(const std::vector<std::string>& names);
std::string NameOf(int id);
// The ids of a list in order, without the padding, as names.
std::vector<std::string> Names(const client::CardList& list);

class SoundApp : public seattest::SeatApp {
public:
    using SeatApp::SeatApp;
    void PlaySound(int soundId, int flags) override { sounds.emplace_back(soundId, flags); }
    void SetBout(int bout);
    std::vector<std::pair<int, int>> sounds;
};

class PaintedView : public framework::CGameTableView {
public:
    explicit PaintedView(framework::CGameApp& app);
    void OnDraw(QPainter&, const QRect& rect) override { painted.push_back(rect); }
    void OnTimer(platform::UINT_PTR id) override { timers.push_back(id); }
    std::vector<QRect> painted;
    std::vector<platform::UINT_PTR> timers;
};

// Lets Qt and the program's timers run for that long in real time.
void PumpFor(int ms);

// A card area on a shown 800 x 600 table view, laid out for a new game.
class AreaOnView : public ::testing::Test {
protected:
    AreaOnView();
    SoundApp app;
    client::CCardArea area{app};
    PaintedView view{app};
};

// Names of the raised own cards in slot order.
std::vector<std::string> RaisedNames(const client::CCardArea& area);
// Gives the own hand exactly these cards in this slot order, from slot 0.
void SetOwnHand(client::CCardArea& area, std::initializer_list<const char*> names);

} // namespace cardtest
