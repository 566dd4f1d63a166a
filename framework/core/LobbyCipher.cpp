/*
 * Runs the lobby cipher both ways through one helper; only the direction flag differs. An
 * oversized input and a failed run both return an empty vector, so the caller cannot tell them
 * apart.
 */
#include "framework/core/LobbyCipher.h"

#include "net/CodecFlags.h"
#include "net/PacketEncryptor.h"
#include "net/PacketKey.h"

namespace framework {

namespace {

// Must agree with the 16 bytes of LobbyKey, since the cipher receives only a pointer and this
// width.
constexpr int kLobbyKeyBits = 128;

std::vector<std::uint8_t> Run(const LobbyKey& key, ConstBytes input, std::uint32_t direction) {
    // Tested before the size is narrowed to 32 bits and before the output is allocated.
    if (input.size() > net::kMaxMessageBytes)
        return {};
    const auto length = static_cast<std::uint32_t>(input.size());
    std::vector<std::uint8_t> output(net::CPacketEncryptor::OutputLength(length));
    std::uint32_t written = 0;
    net::CPacketEncryptor cipher;
    if (!cipher.Process(key.data(), kLobbyKeyBits, input.data(), length, output.data(), &written,
                        net::kCipherAes | direction))
        return {};
    // The buffer was sized by OutputLength; only the bytes reported as written are kept.
    output.resize(written);
    return output;
}

} // namespace

const LobbyKey& DefaultLobbyKey() {
    static constexpr LobbyKey key = {0x3c, 0x71, 0xe8, 0x0d, 0x96, 0x4b, 0xa2, 0x5f,
                                     0xc7, 0x18, 0x6e, 0xb3, 0x29, 0xd4, 0x80, 0x57};
    return key;
}

LobbyKey LoadLobbyKey(const std::string& iniPath) {
    return net::LoadKeySetting(iniPath, kLobbyKeySection, kLobbyKeyName, DefaultLobbyKey());
}

std::vector<std::uint8_t> DecipherLobbyData(const LobbyKey& key, ConstBytes data) {
    return Run(key, data, net::kStageReverse);
}

std::vector<std::uint8_t> EncipherLobbyData(const LobbyKey& key, ConstBytes plain) {
    return Run(key, plain, net::kStageForward);
}

} // namespace framework
