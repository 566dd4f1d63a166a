/*
 * Moves the settings record between memory and one section of an INI file, one integer per key.
 * Reading and writing spell the key names separately, so a key renamed on one side only loses its
 * value at the next start.
 */
#include "client/Settings.h"

#include "platform/core/Ini.h"

namespace client {

namespace {

constexpr char kSection[] = "GAMESET";

} // namespace

// Red sits in the low byte: 16512 is 0x4080, so 0x80 is red and 0x40 green.
controls::COLORREF BankerColorOf(const GameSettings& settings) {
    return static_cast<controls::COLORREF>(settings.bankerColor);
}

GameSettings ReadGameSettings(const std::string& iniPath) {
    GameSettings s;
    // A bare GameSettings holds 0, black; the default colour comes in through this fallback when
    // the key is absent.
    s.bankerColor = platform::GetPrivateProfileInt(kSection, "BankerColor", kDefaultBankerColor, iniPath);
    s.silence = platform::GetPrivateProfileInt(kSection, "Silence", 0, iniPath);
    s.silenceForPass = platform::GetPrivateProfileInt(kSection, "SilenceForPass", 0, iniPath);
    s.rejectKanPaiAsk = platform::GetPrivateProfileInt(kSection, "RejectKanPaiAsk", 0, iniPath);
    s.sortFlag = platform::GetPrivateProfileInt(kSection, "SortFlag", kSortDescending, iniPath);
    return s;
}

void WriteGameSettings(const GameSettings& s, const std::string& iniPath) {
    const auto write = [&](const char* key, std::int32_t value) {
        platform::WritePrivateProfileString(kSection, key, std::to_string(value), iniPath);
    };
    write("BankerColor", s.bankerColor);
    write("Silence", s.silence);
    write("RejectKanPaiAsk", s.rejectKanPaiAsk);
    write("SilenceForPass", s.silenceForPass);
    write("SortFlag", s.sortFlag);
}

} // namespace client
