#include "net/SystemUtil.h"

#include "net/TextUtil.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace net {

int GetWindowsVersionFlags(std::uint32_t& word) {
    // The only question callers ask is whether the system is of the old family; this one is not.
    word = kVersionNtLater | kProductWorkstation;
    return 1;
}

int FillRandomBytes(void* buffer, std::size_t n) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::getrandom(bytes, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
    return 1;
}

int MakeRandomIdIfEmpty(std::span<char> text) {
    constexpr std::size_t kDigits = 30;
    if (text.size() < kDigits + 1 || text[0] != '\0')
        return 0;
    // Zeroed first, so a failing source can't leak stack contents into an id.
    std::array<unsigned char, 32> random{};
    FillRandomBytes(random.data(), random.size());
    std::string hex;
    BytesToHex(random.data(), static_cast<int>(random.size()), hex);
    std::memcpy(text.data(), hex.data(), kDigits);
    text[kDigits] = '\0';
    return 1;
}

int FloorLog2(std::int64_t n) {
    int halvings = 0;
    while (n > 1) {
        n /= 2;
        ++halvings;
    }
    return halvings;
}

std::uint32_t PowerOfTwo(int n) {
    if (n <= 0)
        return 1;
    if (n >= 32)
        return 0;
    return std::uint32_t{1} << n;
}

} // namespace net
