/*
 * Translates between readable card names and the numeric ids a CardList holds, and prepares the
 * view and card area that tests act on. Card and NameOf are inverses over ids 0 to 53, and the
 * list helpers build on them with -1 as padding for empty slots. SetOwnHand goes in through Cards
 * and RaisedNames comes out through Names, so both ends of a check are text.
 */
#include "support_card_area.h"

#include "rules/RecordBytes.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <array>

namespace cardtest {

namespace {

// A face's index here is the id modulo 13 and a suit's index in kSuits is the id divided by 13, so
// the order of both fixes the ids.
constexpr std::array<const char*, 13> kFaces = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
constexpr char kSuits[] = "DCHS";

} // namespace

// S9 has suit index 3 and face index 6, giving 3 * 13 + 6 = 45. An unknown name fails the test
// without stopping it and yields -1, the same value as padding.
int Card(const std::string& name) {
    if (name == "SJ")
        return 52;
    if (name == "BJ")
        return 53;
    const std::string face = name.substr(1);
    for (int suit = 0; suit < 4; ++suit)
        if (name[0] == kSuits[suit])
            for (int f = 0; f < 13; ++f)
                if (face == kFaces[f])
                    return suit * 13 + f;
    ADD_FAILURE() << "no card named " << name;
    return -1;
}

client::CardList Cards(std::initializer_list<const char*> names) {
    client::CardList list{};
    list.fill(-1);
    int n = 0;
    for (const char* name : names)
        list.at(n++) = Card(name);
    return list;
}

client::CardList ListOf(const std::vector<std::string>& names) {
    client::CardList list{};
    list.fill(-1);
    for (std::size_t i = 0; i < names.size(); ++i)
        list.at(i) = Card(names[i]);
    return list;
}

std::string NameOf(int id) {
    if (id == 52)
        return "SJ";
    if (id == 53)
        return "BJ";
    if (id < 0 || id > 53)
        return "?";
    return std::string(1, kSuits[id / 13]) + kFaces[id % 13];
}

std::vector<std::string> Names(const client::CardList& list) {
    std::vector<std::string> names;
    for (int id : list)
        if (id != -1)
            names.push_back(NameOf(id));
    return names;
}

void SoundApp::SetBout(int bout) {
    rules::WriteRecordInt(gameData, 0, bout);
}

PaintedView::PaintedView(framework::CGameApp& app) : CGameTableView(app, nullptr) {
    resize(800, 600);
    OnSize(framework::SIZE_RESTORED, 800, 600);
    show();
    QApplication::processEvents();
    // Paints caused by showing the window are dropped, so the test starts with an empty record.
    painted.clear();
}

void PumpFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

AreaOnView::AreaOnView() {
    area.SetTableView(&view);
    area.ResetHandLayout();
    area.ResetPlayedLayout();
}

std::vector<std::string> RaisedNames(const client::CCardArea& area) {
    client::CardList raised{};
    area.GetSelectedCards(client::POS_BOTTOM, raised);
    return Names(raised);
}

void SetOwnHand(client::CCardArea& area, std::initializer_list<const char*> names) {
    area.SetHand(client::POS_BOTTOM, client::kHandSlots, Cards(names));
}

} // namespace cardtest
