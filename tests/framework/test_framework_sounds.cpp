/*
 * Plays framework sounds through the process-wide sound channel, with a sink that records starts
 * in place of an audio device and a clock moved by hand. The number of recorded starts tells
 * whether a request was played, dropped because another sound was running, or ignored for want of
 * a sound.
 */
#include "framework/Sounds.h"

#include "platform/core/Clock.h"
#include "platform/ui/SoundChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Holds a reference to the caller's vector, which must outlive the sink.
class CountingSink final : public platform::SoundSink {
public:
    explicit CountingSink(std::vector<int>& starts) : m_starts(starts) {}
    void Start(const QByteArray& wav, const platform::WavInfo&) override {
        m_starts.push_back(static_cast<int>(wav.size()));
    }
    void Stop() override {}

private:
    std::vector<int>& m_starts;
};

} // namespace

TEST(FrameworkSounds, TheFrameworksSoundsNeverCutOffOneThatPlays) {
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    std::vector<int> starts;
    auto& channel = platform::SoundChannel::Instance();
    channel.SetSink(std::make_unique<CountingSink>(starts));

    framework::PlaySoundResource(framework::SND_CLICK);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(channel.IsPlaying());
    framework::PlaySoundResource(framework::SND_MSGBOX);
    EXPECT_EQ(starts.size(), 1u) << "dropped while the click plays";

    framework::PlaySoundResourceEx(framework::SND_MSGBOX, platform::SND_ASYNC);
    EXPECT_EQ(starts.size(), 2u) << "without the no-stop flag the new sound cuts in";

    clock.Advance(60000);
    EXPECT_FALSE(channel.IsPlaying());
    framework::PlaySoundResource(framework::SND_CALLED);
    EXPECT_EQ(starts.size(), 3u);
    framework::PlaySoundResource(12345);
    EXPECT_EQ(starts.size(), 3u) << "a number without a sound plays nothing";

    // The channel outlives this test, so the sink that refers to the local vector is replaced
    // before that vector goes away.
    channel.Stop();
    channel.SetSink(std::make_unique<platform::SilentSink>());
}
