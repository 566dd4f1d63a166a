#include "platform/core/Cp936.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// One converter per direction and thread: iconv descriptors keep shift state and are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != Invalid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != Invalid(); }

    // Converts as much as it can; returns the errno of the stop, 0 when all input was taken.
    // `in` advances past what was consumed.
    int Run(std::string_view& in, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char chunk[1024];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            in.remove_prefix(in.size() - srcLeft);
            if (error != 0 && error != E2BIG)
                return error;
        }
        return 0;
    }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

Converter& Decoder() {
    thread_local Converter converter("UTF-8", "CP936");
    return converter;
}

Converter& Encoder() {
    thread_local Converter converter("CP936", "UTF-8");
    return converter;
}

// How many bytes the character at the front takes: the lead byte and the continuation bytes that belong
// to it, so a broken sequence never swallows the plain character behind it.
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    while (length < expected && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

std::string Cp936ToUtf8(std::string_view cp936) {
    // Most texts (every key of a profile file, say) are ASCII, which both encodings spell alike.
    if (std::all_of(cp936.begin(), cp936.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(cp936);
    std::string out;
    out.reserve(cp936.size() + cp936.size() / 2);
    Converter& decoder = Decoder();
    if (!decoder.Ok())
        return std::string(cp936);
    while (decoder.Run(cp936, out) != 0) {
        out += "\xEF\xBF\xBD";
        cp936.remove_prefix(1);
    }
    return out;
}

std::string Utf8ToCp936(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    Converter& encoder = Encoder();
    if (!encoder.Ok())
        return std::string(utf8);
    while (encoder.Run(utf8, out) != 0) {
        out += '?';
        utf8.remove_prefix(Utf8CharacterLength(utf8));
    }
    return out;
}

std::string CutCp936(std::string_view cp936, std::size_t maxBytes) {
    std::size_t kept = 0;
    while (kept < cp936.size()) {
        const std::size_t width = IsCp936LeadByte(static_cast<unsigned char>(cp936[kept])) ? 2 : 1;
        if (kept + width > maxBytes || kept + width > cp936.size())
            break;
        kept += width;
    }
    return std::string(cp936.substr(0, kept));
}

std::string Utf8ToCp936Bounded(std::string_view utf8, std::size_t maxBytes) {
    return CutCp936(Utf8ToCp936(utf8), maxBytes);
}

} // namespace platform
