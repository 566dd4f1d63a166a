/*
 * Finds the platform's INI file and derives the machine id and the lobby's paths from it.
 * GetPlatformIniPath comes first, since the other INI functions take its result. GetMachineId
 * passes a zeroed block and the adapter count to MachineIdFrom, which turns to the INI when the
 * count is zero or negative.
 */
#include "framework/PlatformIni.h"

#include "framework/TextUtils.h"
#include "net/PathUtil.h"
#include "net/SystemUtil.h"
#include "net/TextUtil.h"
#include "platform/core/Cp936.h"
#include "platform/core/Ini.h"
#include "platform/core/Paths.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace framework {

namespace {

constexpr const char* kSystemSection = "SYSTEM";
constexpr std::size_t kMaxPathChars = 259;

// Keeps a value within `maxBytes` of its file form, cut at a whole character.
std::string Bounded(const std::string& utf8, std::size_t maxBytes) {
    // The limit counts code page 936 bytes, where a Chinese character takes two against three in
    // UTF-8, so the cut is made in that form.
    return platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(utf8, maxBytes));
}

} // namespace

std::string GetPlatformIniPath(const std::string& gameIniPath) {
    std::string dir = platform::GetPrivateProfileString("PLATFORM", "SystemDir", "", gameIniPath);
    // Trimming first makes a value of only spaces count as unset. A folder "/opt/hw" gains its
    // slash and gives "/opt/hw/hwmc.ini".
    TrimSpaces(dir);
    if (dir.empty())
        dir = platform::ExecutableDir();
    else if (dir.back() != '/')
        dir += '/';
    return dir + "hwmc.ini";
}

int GetMacAddresses(MacBlock& block) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return -1;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);
    int count = 0;
    std::size_t used = 0;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER)
            continue;
        ++count;
        // An address that doesn't fit is left out whole, though its adapter is counted. With
        // 6-byte addresses, 21 fill 126 bytes, and the 22nd finds only 2 left.
        if (link->sll_halen <= block.size() - used) {
            std::memcpy(block.data() + used, link->sll_addr, link->sll_halen);
            used += link->sll_halen;
        }
    }
    return count;
}

std::string MachineIdFrom(const MacBlock& block, int adapters, const std::string& platformIniPath) {
    std::string id;
    if (adapters > 0) {
        // The whole block as hex is far longer than the id; only its front is kept.
        net::BytesToHex(block.data(), static_cast<int>(block.size()), id);
        // 31 digits cover 15 and a half bytes. One 6-byte address in a zeroed block gives 12
        // digits of address and 19 zeros.
        id.resize(kMachineIdLength);
    } else {
        id = Bounded(platform::GetPrivateProfileString(kSystemSection, "UniqueID", "", platformIniPath),
                     kMachineIdLength);
    }
    TrimSpaces(id);
    // Only the INI branch can arrive here with an empty id.
    if (id.empty()) {
        char made[kMachineIdLength + 1] = {};
        net::MakeRandomIdIfEmpty(made);
        id = made;
        platform::WritePrivateProfileString(kSystemSection, "UniqueID", id, platformIniPath);
    }
    return id;
}

std::string GetMachineId(const std::string& platformIniPath) {
    MacBlock block{};
    const int adapters = GetMacAddresses(block);
    return MachineIdFrom(block, adapters, platformIniPath);
}

std::string GetLobbyExePath(const std::string& platformIniPath) {
    return Bounded(platform::GetPrivateProfileString(kSystemSection, "ExePath", "", platformIniPath), kMaxPathChars);
}

std::string GetLobbyDir(const std::string& platformIniPath) {
    const std::string exe = GetLobbyExePath(platformIniPath);
    return exe.empty() ? std::string() : net::ComposePath(exe, net::kPathDrive | net::kPathDirectory);
}

std::string GetAdvertDomainFile(const std::string& platformIniPath) {
    return GetLobbyDir(platformIniPath) + "Share/advert/domain.dat";
}

} // namespace framework
