/*
 * Decides whether a web address may be opened by comparing its host with names kept in an
 * enciphered file. An address is first reduced to a lower-case host and optional port, then
 * expanded into the candidate names that are looked up in the list. The reader deciphers the file
 * one fixed-size record at a time, and the writer produces the same records with the opposite
 * cipher stage. Both need the same key, and both sides of the comparison must be lower-case
 * because the lookup is exact.
 */
#include "framework/AllowList.h"

#include "framework/TextUtils.h"
#include "net/CodecFlags.h"
#include "net/PacketEncryptor.h"
#include "net/PacketKey.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace framework {

namespace {

// Must agree with the 16 bytes of AllowListKey.
constexpr int kAllowListKeyBits = 128;
constexpr std::string_view kScriptPrefix = "javascript:";

void LowerAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

// An empty name is refused outright, because a record that begins with a zero puts an empty entry
// in the list.
bool Listed(const std::vector<std::string>& list, const std::string& name) {
    return !name.empty() && std::find(list.begin(), list.end(), name) != list.end();
}

// The names a host may be listed under: itself, without its first label, and its last two labels.
std::vector<std::string> CandidateNames(const std::string& host) {
    std::vector<std::string> names{host};
    const std::size_t first = host.find('.');
    if (first != std::string::npos) {
        names.push_back(host.substr(first + 1));
        const std::size_t last = host.rfind('.');
        // A dot at position 0 has nothing before it, and last - 1 would wrap round to the largest
        // index.
        const std::size_t secondLast = last == 0 ? std::string::npos : host.rfind('.', last - 1);
        if (secondLast != std::string::npos)
            names.push_back(host.substr(secondLast + 1));
    }
    return names;
}

// What a plain http address is matched by: its parsed host, with ":port" when the address names one.
// Empty for every other address.
struct MatchTarget {
    std::string host;
    std::string portSuffix;
};

MatchTarget TargetOf(std::string_view address) {
    const QUrl url = ParseWebAddress(address);
    // An empty host is how the callers learn that the address does not qualify.
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return {};
    MatchTarget target{url.host(QUrl::FullyEncoded).toStdString(), {}};
    LowerAscii(target.host);
    if (url.port() >= 0)
        target.portSuffix = ":" + std::to_string(url.port());
    return target;
}

bool Matches(const MatchTarget& target, const std::vector<std::string>& list) {
    for (const std::string& name : CandidateNames(target.host))
        if (Listed(list, name + target.portSuffix))
            return true;
    return false;
}

} // namespace

const AllowListKey& DefaultAllowListKey() {
    static constexpr AllowListKey key = {0x8e, 0x25, 0x5a, 0xc1, 0x07, 0xf3, 0x6d, 0x94,
                                         0xb0, 0x4f, 0x1c, 0xe6, 0x73, 0x38, 0xdb, 0x62};
    return key;
}

AllowListKey LoadAllowListKey(const std::string& iniPath) {
    return net::LoadKeySetting(iniPath, kAllowListKeySection, kAllowListKeyName, DefaultAllowListKey());
}

int ReadAllowListFile(const std::string& path, const AllowListKey& key, std::vector<std::string>& list) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    net::CPacketEncryptor cipher;
    std::array<char, kAllowListRecordBytes> record{};
    for (std::size_t n = 0; n < kAllowListMaxRecords; ++n) {
        // A short read fails as a whole, so an incomplete last record is dropped.
        if (!file.read(record.data(), record.size()))
            break;
        std::array<std::uint8_t, kAllowListRecordBytes> plain{};
        std::uint32_t written = 0;
        // A record that can't be deciphered ends the reading; the names before it stay in the list
        // and are counted.
        if (!cipher.Process(key.data(), kAllowListKeyBits, reinterpret_cast<const std::uint8_t*>(record.data()),
                            kAllowListRecordBytes, plain.data(), &written, net::kCipherAes | net::kStageReverse))
            break;
        // A record without its closing zero ends at the record's end, never past it.
        const auto end = std::find(plain.begin(), plain.end(), 0);
        std::string name(plain.begin(), end);
        LowerAscii(name);
        list.push_back(std::move(name));
    }
    // Counts entries the caller had in the list beforehand as well.
    return static_cast<int>(list.size());
}

std::vector<std::uint8_t> EncipherAllowList(const AllowListKey& key, const std::vector<std::string>& names) {
    std::vector<std::uint8_t> file;
    net::CPacketEncryptor cipher;
    for (const std::string& name : names) {
        std::array<std::uint8_t, kAllowListRecordBytes> plain{};
        // At most 63 bytes are copied into the zeroed record, so a closing zero is left for the
        // reader to stop at.
        std::copy_n(name.begin(), std::min(name.size(), kAllowListRecordBytes - 1), plain.begin());
        // The stage pads a whole-block input with one more block, which the file does not carry.
        std::vector<std::uint8_t> sealed(net::CPacketEncryptor::OutputLength(kAllowListRecordBytes));
        std::uint32_t written = 0;
        if (!cipher.Process(key.data(), kAllowListKeyBits, plain.data(), kAllowListRecordBytes, sealed.data(), &written,
                            net::kCipherAes | net::kStageForward))
            return {};
        // Just the first 64 bytes are kept, which keeps records at the fixed distance the reader
        // steps by.
        file.insert(file.end(), sealed.begin(), sealed.begin() + kAllowListRecordBytes);
    }
    return file;
}

bool IsAddressAllowed(std::string_view address, const std::vector<std::string>& list) {
    if (StartsWithNoCase(address, kScriptPrefix))
        return true;
    const MatchTarget target = TargetOf(address);
    return !target.host.empty() && Matches(target, list);
}

bool IsAddressAllowed(std::string_view address, const std::string& listPath, const AllowListKey& key) {
    if (StartsWithNoCase(address, kScriptPrefix))
        return true;
    const MatchTarget target = TargetOf(address);
    if (target.host.empty())
        return false;
    std::vector<std::string> list;
    // A missing or empty file gives 0 and so allows no http address.
    return ReadAllowListFile(listPath, key, list) > 0 && Matches(target, list);
}

QUrl ParseWebAddress(std::string_view address) {
    // Tolerant mode lets Qt repair small mistakes in an address instead of rejecting it.
    return QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
}

} // namespace framework
