/*
 * Finds the format and the samples of a WAV file held in memory, and builds such a file from
 * samples. ParseWav walks the chunks that follow the 12-byte RIFF header, needs the format before
 * the data, and returns an offset instead of a copy, so the caller keeps the byte array to reach
 * the samples. Numbers go through the little-endian helpers, so the host's byte order doesn't
 * matter.
 */
#include "platform/ui/WavFile.h"

#include <cstring>

namespace platform {

namespace {

// The caller must have checked that four bytes exist at `at`. Unsigned char keeps bytes above 0x7F
// from sign-extending over the higher ones.
std::uint32_t ReadU32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint16_t ReadU16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void AppendU32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendU16(QByteArray& b, std::uint16_t v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

} // namespace

std::uint32_t WavInfo::DurationMs() const {
    const qsizetype bytesPerSecond = qsizetype{sampleRate} * channels * (bitsPerSample / 8);
    if (bytesPerSecond <= 0)
        return 0;
    // Rounds up, so a started millisecond counts: 100 bytes at 44100 bytes a second last 2.27 ms
    // and give 3.
    return static_cast<std::uint32_t>((dataSize * 1000 + bytesPerSecond - 1) / bytesPerSecond);
}

std::optional<WavInfo> ParseWav(const QByteArray& file) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const auto size = static_cast<qsizetype>(ReadU32(file, at + 4));
        const qsizetype body = at + 8;
        const qsizetype available = file.size() - body;
        if (std::memcmp(file.constData() + at, "fmt ", 4) == 0) {
            if (size < 16 || available < 16)
                return std::nullopt;
            if (ReadU16(file, body) != 1) // PCM only
                return std::nullopt;
            info.channels = ReadU16(file, body + 2);
            info.sampleRate = static_cast<int>(ReadU32(file, body + 4));
            info.bitsPerSample = ReadU16(file, body + 14);
            haveFormat =
                info.channels > 0 && info.sampleRate > 0 && (info.bitsPerSample == 8 || info.bitsPerSample == 16);
            if (!haveFormat)
                return std::nullopt;
        } else if (std::memcmp(file.constData() + at, "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            info.dataOffset = body;
            // A data chunk that claims more than the file holds is cut, not refused, so this must
            // come before the size check below.
            info.dataSize = std::min(size, available);
            return info;
        }
        if (size > available)
            break;
        // A 5-byte body at 20 ends at 25, and the next header is read at 26.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

QByteArray MakeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray b;
    b.reserve(static_cast<qsizetype>(44 + dataBytes));
    b.append("RIFF", 4);
    // Counts what follows this field: 36 more header bytes and the samples. Three samples give 6
    // data bytes, 42 here and a 50-byte file.
    AppendU32(b, 36 + dataBytes);
    b.append("WAVEfmt ", 8);
    AppendU32(b, 16);
    AppendU16(b, 1); // PCM
    AppendU16(b, 1); // mono
    AppendU32(b, static_cast<std::uint32_t>(sampleRate));
    AppendU32(b, static_cast<std::uint32_t>(sampleRate * 2));
    AppendU16(b, 2);
    AppendU16(b, 16);
    b.append("data", 4);
    AppendU32(b, dataBytes);
    for (const auto s : samples)
        AppendU16(b, static_cast<std::uint16_t>(s));
    return b;
}

} // namespace platform
