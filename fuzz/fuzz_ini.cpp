// Settings files are written by hand, by other programs and by whoever can reach the folder: whatever a
// file holds, reading any key must stay within it, and a value written must read back as written.
#include "platform/core/Ini.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& IniPath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kmqt-fuzz-ini-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern + "/fuzz.ini";
    }();
    return path;
}

// A name made of the input's first bytes up to a line break, so the fuzzer can aim at what the file holds.
std::string NameFrom(const std::string& bytes, std::size_t from) {
    std::string name;
    for (std::size_t i = from; i < bytes.size() && name.size() < 16; ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '=' || bytes[i] == ']')
            break;
        name += bytes[i];
    }
    return name;
}

bool IsPlainName(const std::string& name) {
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string& path = IniPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    const std::string section = NameFrom(bytes, 1);
    const std::string key = NameFrom(bytes, section.size() + 2);
    for (const auto& [s, k] : {std::pair<std::string, std::string>{"SKIN", "Path"},
                               {"LOG", "MaxFileBytes"},
                               {"NET", "PacketKey"},
                               {section, key}}) {
        (void)platform::GetPrivateProfileString(s, k, "default", path);
        (void)platform::GetPrivateProfileInt(s, k, -7, path);
    }

    // Whatever else the file holds, what is written is what is read (names of letters and digits: the
    // writer refuses what would not survive, and that is not what this checks).
    constexpr char kValue[] = "written 42";
    if (platform::WritePrivateProfileString("FUZZ", "Key", kValue, path) &&
        platform::GetPrivateProfileString("FUZZ", "Key", "", path) != kValue)
        std::abort();
    if (IsPlainName(section) && IsPlainName(key) && platform::WritePrivateProfileString(section, key, kValue, path) &&
        platform::GetPrivateProfileString(section, key, "", path) != kValue)
        std::abort();
    return 0;
}
