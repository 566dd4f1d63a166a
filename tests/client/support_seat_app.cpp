#include "support_seat_app.h"

#include "framework/PlayerTables.h"

#include <gtest/gtest.h>

namespace seattest {

SeatApp::SeatApp(Seat seat) : CGameApp("kmqt", 21430, 1, 1) {
    SetCommandLine("7|127.0.0.1|301|4711|99|1234|5|" + std::to_string(seat.chair) + "|" +
                   std::to_string(seat.lookOn) + "|0|Table five|21430|4|" + std::to_string(seat.optionsB) + "|8");
    EXPECT_TRUE(ParseCommandLine());
}

int SeatApp::ShowMessageBox(const std::string& utf8, unsigned) {
    ADD_FAILURE() << "unexpected message box: " << utf8;
    return framework::IDNO;
}

void SeatApp::SeatPlayer(int chair, const std::string& name) {
    framework::PlayerInfo& player = *GetTables().Chair(chair);
    player = framework::PlayerInfo{};
    player.userId = 2000 + chair;
    player.tableNo = 5;
    player.chair = chair;
    player.SetUserName(name);
}

} // namespace seattest
