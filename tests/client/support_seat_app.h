#pragma once
// An application seated at a chair of the tests' choosing, with a game-data block of its own, for the
// objects that lay the table out.

#include "framework/GameApp.h"

#include <cstdint>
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
    // Puts a player of that name at a chair, as the lobby's table data does.
    void SeatPlayer(int chair, const std::string& name);

    std::vector<std::uint8_t> gameData = std::vector<std::uint8_t>(264, 0);
};

} // namespace seattest
