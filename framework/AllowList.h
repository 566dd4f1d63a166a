#pragma once
// The advert page's allow-list: the names of the hosts a restricted web view may open, installed beside
// the lobby as "Share/advert/domain.dat". The file is a run of 64-byte records without a header; each
// record is one name, zero-padded, enciphered as four AES-128 blocks in ECB mode under the allow-list
// key. The key is a setting of the game INI, section "ADVERT", key "DomainKey", as 32 hexadecimal digits;
// without a usable value the built-in key serves. The platform that writes the file uses the same key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QUrl;

namespace framework {

using AllowListKey = std::array<std::uint8_t, 16>;

inline constexpr std::string_view kAllowListKeySection = "ADVERT";
inline constexpr std::string_view kAllowListKeyName = "DomainKey";
inline constexpr std::size_t kAllowListRecordBytes = 64;
// A list is a few records; a file longer than this is read no further.
inline constexpr std::size_t kAllowListMaxRecords = 4096;

const AllowListKey& DefaultAllowListKey();
// The key of the INI at `iniPath`; the default when the file, the key or a well-formed value is missing.
AllowListKey LoadAllowListKey(const std::string& iniPath);

// Appends the names of the file at `path`, lower-cased, one per whole record (a shorter tail ends the
// file), and returns the list's size. A file that can't be opened leaves the list alone and gives 0.
int ReadAllowListFile(const std::string& path, const AllowListKey& key, std::vector<std::string>& list);
// The platform's side: one record per name (at most 63 characters; longer names are cut).
std::vector<std::uint8_t> EncipherAllowList(const AllowListKey& key, const std::vector<std::string>& names);

// Whether a restricted view may open `address`. "javascript:" addresses always may. Otherwise only plain
// http addresses qualify, and only by their parsed host (never their user name, path, query or fragment):
// the host itself, the host without its first label, or, for a host of three labels or more, its last
// two labels must be on the list; an explicit port belongs to the name compared. The list is read only
// when the address has a host to match.
bool IsAddressAllowed(std::string_view address, const std::vector<std::string>& list);
// The same rule with the list read from the file only when needed.
bool IsAddressAllowed(std::string_view address, const std::string& listPath, const AllowListKey& key);

// How web addresses are parsed everywhere in the web views, so that the host that is checked is the host
// that is loaded.
QUrl ParseWebAddress(std::string_view address);

} // namespace framework
