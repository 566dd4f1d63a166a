// Wire and file bytes meet the text edge here: decoding, encoding, cutting to a byte limit and splitting
// fields must hold their promises for any input.
#include "net/TextUtil.h"
#include "platform/core/Cp936.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// True when `cut` is a front of `whole` that ends on a character boundary.
bool EndsOnBoundary(std::string_view whole, std::string_view cut) {
    std::size_t i = 0;
    while (i < cut.size())
        i += platform::IsCp936LeadByte(static_cast<unsigned char>(whole[i])) ? 2 : 1;
    return i == cut.size() && whole.substr(0, cut.size()) == cut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t limit = size == 0 ? 0 : data[0] % 64;

    const std::string decoded = platform::Cp936ToUtf8(bytes);
    if (!IsValidUtf8(decoded))
        std::abort();
    // Whatever decoded cleanly encodes back to code page 936 without growing past two bytes a character.
    const std::string encoded = platform::Utf8ToCp936(decoded);
    if (encoded.size() > decoded.size())
        std::abort();

    const std::string cut = platform::CutCp936(bytes, limit);
    if (cut.size() > limit || !EndsOnBoundary(bytes, cut))
        std::abort();
    const std::string bounded = platform::Utf8ToCp936Bounded(bytes, limit);
    if (bounded.size() > limit)
        std::abort();

    std::string text(bytes.substr(0, bytes.find('\0')));
    std::vector<char*> fields(64);
    char* rest = nullptr;
    const int max = static_cast<int>(limit);
    const int count = net::SplitFields(text.data(), fields.data(), max, &rest);
    if (count < 1 || count > (max < 1 ? 1 : max))
        std::abort();
    return 0;
}
