#pragma once
// Reading and writing the plain PCM WAV files the sounds are made of.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qsizetype dataOffset = 0; // where the samples start in the file
    qsizetype dataSize = 0; // bytes of samples, cut to what the file holds
    std::uint32_t DurationMs() const;
};

// Null for anything but uncompressed PCM with a format and a data chunk; every chunk is read within the
// file's length.
std::optional<WavInfo> ParseWav(const QByteArray& file);

// A mono 16-bit PCM file.
QByteArray MakeWav(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace platform
