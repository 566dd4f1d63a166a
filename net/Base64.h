#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks), for the HTTP Basic credentials.

#include <cstddef>
#include <string>

namespace net {

class CBase64 {
public:
    virtual ~CBase64() = default;
    // Always succeeds; `text` receives the encoded form of `length` bytes.
    virtual bool EncodeBytes(const void* bytes, std::size_t length, std::string& text) const;
};

} // namespace net
