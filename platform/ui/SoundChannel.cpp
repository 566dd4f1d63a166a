/*
 * Plays one WAV at a time and tracks its end by the clock, not by the audio device. Play parses
 * the data, notes the end time and hands the bytes to the sink; IsPlaying only compares UiTicks
 * with that time, so a silent sink or a refused format still takes the sound's full length.
 */
#include "platform/ui/SoundChannel.h"

#include "platform/ui/BlockingWait.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTicks.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace platform {

namespace {

class DeviceSink final : public SoundSink {
public:
    explicit DeviceSink(QAudioDevice device) : m_device(std::move(device)) {}

    void Start(const QByteArray& wav, const WavInfo& info) override {
        Stop();
        QAudioFormat format;
        format.setSampleRate(info.sampleRate);
        format.setChannelCount(info.channels);
        format.setSampleFormat(info.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        // A format the device refuses stays silent; the channel still keeps its length.
        if (!m_device.isFormatSupported(format))
            return;
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(wav.mid(info.dataOffset, info.dataSize));
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(m_device, format);
        // The sink reads from the buffer while it plays, so the buffer must outlive it; Stop
        // therefore releases the sink first.
        m_sink->start(m_buffer.get());
    }

    void Stop() override {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_buffer.reset();
    }

    ~DeviceSink() override { Stop(); }

private:
    QAudioDevice m_device;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

std::unique_ptr<SoundSink> MakeDefaultSoundSink() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return std::make_unique<SilentSink>();
    return std::make_unique<DeviceSink>(device);
}

SoundChannel& SoundChannel::Instance() {
    static SoundChannel channel;
    return channel;
}

// The device is looked up only when a sound first needs it, so a sink set earlier avoids that.
SoundSink& SoundChannel::Sink() {
    if (!m_sink)
        m_sink = MakeDefaultSoundSink();
    return *m_sink;
}

// The old sound is stopped while its sink still exists. A null sink makes the next Play fall back
// to the default one.
void SoundChannel::SetSink(std::unique_ptr<SoundSink> sink) {
    Stop();
    m_sink = std::move(sink);
}

bool SoundChannel::IsPlaying() const {
    return UiTicks() < m_endTicks;
}

void SoundChannel::Stop() {
    if (m_sink)
        m_sink->Stop();
    m_endTicks = 0;
    m_playing.clear();
}

// The data is parsed before anything is stopped, so a bad WAV leaves the current sound running.
// With SND_NOSTOP a running sound wins and the call returns false.
bool SoundChannel::Play(const QByteArray& wav, UINT flags) {
    if ((flags & SND_NOSTOP) && IsPlaying())
        return false;
    const auto info = ParseWav(wav);
    if (!info)
        return false;
    if (IsPlaying())
        Stop();
    m_playing = wav;
    // Started at tick 1000 with a length of 500 ms, the sound counts as playing through tick 1499.
    m_endTicks = UiTicks() + info->DurationMs();
    Sink().Start(m_playing, *info);
    // Without SND_ASYNC the call returns when the sound is over or has been stopped, waiting at
    // most its length.
    if (!(flags & SND_ASYNC))
        BlockingWait([this] { return !IsPlaying(); }, info->DurationMs());
    return true;
}

bool PlaySoundResourceId(int id, UINT flags) {
    const QByteArray wav = LoadSoundResource(id);
    return !wav.isEmpty() && SoundChannel::Instance().Play(wav, flags);
}

} // namespace platform
