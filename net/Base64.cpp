#include "net/Base64.h"

#include <openssl/evp.h>

#include <limits>
#include <vector>

namespace net {

bool CBase64::EncodeBytes(const void* bytes, std::size_t length, std::string& text) const {
    text.clear();
    if (length == 0) {
        return true;
    }
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3 - 3)) {
        return false;
    }
    // EVP_EncodeBlock writes whole groups with padding and no line breaks, plus a terminating zero.
    std::vector<unsigned char> out((length + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(out.data(), static_cast<const unsigned char*>(bytes), static_cast<int>(length));
    text.assign(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
    return true;
}

} // namespace net
