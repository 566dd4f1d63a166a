/*
 * Supplies the 16-byte packet key: LoadKeySetting reads it from the INI, with the built-in bytes
 * passed along as its fallback.
 */
#include "net/PacketKey.h"

namespace net {

const PacketKey& DefaultPacketKey() {
    static constexpr PacketKey key = {0x5b, 0x1e, 0x93, 0xc4, 0x07, 0xa8, 0x6d, 0xf2,
                                      0x31, 0xbe, 0x49, 0x80, 0xd7, 0x2c, 0x65, 0x1a};
    return key;
}

PacketKey LoadPacketKey(const std::string& iniPath) {
    return LoadKeySetting(iniPath, kPacketKeySection, kPacketKeyName, DefaultPacketKey());
}

} // namespace net
