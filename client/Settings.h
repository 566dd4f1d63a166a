#pragma once
// The game's own settings, kept in section "GAMESET" of the game INI: read once before the framework
// starts, changed in memory by the settings dialog and the table's buttons, written once at exit.

#include "controls/ColorRef.h"

#include <cstdint>
#include <string>

namespace client {

// Red 128, green 64, blue 0.
inline constexpr std::int32_t kDefaultBankerColor = 16512;

inline constexpr std::int32_t kSortDescending = 0;
inline constexpr std::int32_t kSortAscending = 1;
inline constexpr std::int32_t kSortByGroup = 2;

// The settings dialog copies the record as a whole, so every field rides along, SortFlag included.
struct GameSettings {
    std::int32_t silence = 0; // 1: no game sound at all
    std::int32_t silenceForPass = 0; // 1: no knock for a pass
    std::int32_t bankerColor = 0; // a COLORREF, the banker's seat fill
    std::int32_t sortFlag = 0; // kSortDescending, kSortAscending or kSortByGroup
    std::int32_t rejectKanPaiAsk = 0; // 1: onlookers' requests to see the cards are ignored unasked
    bool operator==(const GameSettings&) const = default;
};

controls::COLORREF BankerColorOf(const GameSettings& settings);

// A missing file or key gives the key's default; a value that is not a number reads as 0.
GameSettings ReadGameSettings(const std::string& iniPath);
// Errors are ignored: a settings file that can't be written must not stop the program from ending.
void WriteGameSettings(const GameSettings& settings, const std::string& iniPath);

} // namespace client
