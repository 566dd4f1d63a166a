#pragma once
// The platform's own INI file, hwmc.ini, section "SYSTEM": where the lobby executable lives and the
// machine id. The folder that holds it is a setting of the game INI (section "PLATFORM", key "SystemDir"),
// by default the executable's folder.

#include <array>
#include <cstdint>
#include <string>

namespace framework {

inline constexpr std::size_t kMachineIdLength = 31;
inline constexpr std::size_t kMacBlockSize = 128;

using MacBlock = std::array<std::uint8_t, kMacBlockSize>;

// The hwmc.ini named by the game INI at `gameIniPath`.
std::string GetPlatformIniPath(const std::string& gameIniPath);

// The hardware addresses of the Ethernet adapters, appended in the system's order while they fit the
// block; the number of such adapters, -1 when the system can't list them.
int GetMacAddresses(MacBlock& block);

// At most 31 lowercase hexadecimal digits naming this machine: from the adapters' addresses, else the
// stored "UniqueID", else a random id that is stored for the next time.
std::string GetMachineId(const std::string& platformIniPath);
// The same with the adapters given (for GetMachineId and its tests).
std::string MachineIdFrom(const MacBlock& block, int adapters, const std::string& platformIniPath);

std::string GetLobbyExePath(const std::string& platformIniPath);
// The lobby executable's folder with its trailing '/', empty when no lobby is named.
std::string GetLobbyDir(const std::string& platformIniPath);
// The advert allow-list of the lobby.
std::string GetAdvertDomainFile(const std::string& platformIniPath);

} // namespace framework
