#pragma once
// The one sound channel of the process, with the rules of the old memory-sound call: a new sound cuts
// off the one playing unless SND_NOSTOP is given (then the new one is dropped while another plays);
// without SND_ASYNC the call returns when the sound has ended, waiting through the blocking wait so the
// windows stay painted. The channel keeps the timing itself, so a machine without an audio device (a
// silent sink) behaves the same. GUI thread only.

#include "platform/ui/WavFile.h"
#include "platform/ui/WindowTypes.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace platform {

inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002; // there is never a default sound; accepted for the callers
inline constexpr UINT SND_MEMORY = 0x0004; // sounds are always played from memory; accepted likewise
inline constexpr UINT SND_NOSTOP = 0x0010;

// Where the samples go.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual void Start(const QByteArray& wav, const WavInfo& info) = 0;
    virtual void Stop() = 0;
};

// Plays nothing; the channel still counts the sound's length.
class SilentSink final : public SoundSink {
public:
    void Start(const QByteArray&, const WavInfo&) override {}
    void Stop() override {}
};

// The default output device when there is one, else a silent sink.
std::unique_ptr<SoundSink> MakeDefaultSoundSink();

class SoundChannel {
public:
    static SoundChannel& Instance();

    // Replaces the sink (tests install their own); the sound playing is stopped first.
    void SetSink(std::unique_ptr<SoundSink> sink);

    // False when the data is not a PCM WAV file, or SND_NOSTOP finds another sound still playing.
    bool Play(const QByteArray& wav, UINT flags);
    void Stop();
    bool IsPlaying() const;

private:
    SoundChannel() = default;
    SoundSink& Sink();

    std::unique_ptr<SoundSink> m_sink;
    QByteArray m_playing; // the sink may read from it until the sound ends
    std::uint64_t m_endTicks = 0;
};

// Plays a sound resource by number on the channel; false when there is no such sound.
bool PlaySoundResourceId(int id, UINT flags);

} // namespace platform
