// Resources by number, the WAV files the sounds are made of, and the one sound channel.

#include "support_windows.h"

#include "platform/core/Clock.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SoundChannel.h"
#include "platform/ui/WavFile.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks picture and sound lookup by number, the WAV parser, and the channel that plays one sound
// at a time. The parser is given a good file and copies of it damaged in one place each. The
// channel is a single shared instance, so its fixture installs a sink that logs starts and stops
// and puts a silent one back afterwards. Playing time is read from a manual clock, so most of
// these tests decide themselves when a sound has run out.
TEST(Resources, PicturesAreFoundByTypeAndNumber) {
    const QIcon icon = LoadIconResource(128);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
    EXPECT_TRUE(LoadIconResource(99999).isNull());
    EXPECT_TRUE(LoadBitmapResource(128).isNull()) << "an icon is not a bitmap of the same number";
    EXPECT_TRUE(LoadPngResource(99999).isNull());
    EXPECT_EQ(ResourcePath(ResourceType::Bitmap, 290), QStringLiteral(":/bitmap/290"));
}

TEST(Resources, EverySoundNumberIsAPlayableWav) {
    std::vector<int> ids;
    for (int id = 2000; id <= 2021; ++id)
        ids.push_back(id);
    for (int id = 29000; id <= 29015; ++id)
        ids.push_back(id);
    for (const int id : ids) {
        // A missing number gives empty bytes, which ParseWav refuses, so this one check catches
        // both an absent and a malformed sound before info is dereferenced.
        const auto info = ParseWav(LoadSoundResource(id));
        ASSERT_TRUE(info) << id;
        EXPECT_EQ(info->bitsPerSample, 16) << id;
        EXPECT_GT(info->DurationMs(), 0u) << id;
        EXPECT_LT(info->DurationMs(), 1500u) << id;
    }
    // The deal plays one sound per card 15 ms apart; its tick must not outlast the pause by much.
    EXPECT_LE(ParseWav(LoadSoundResource(2000))->DurationMs(), 20u);
    EXPECT_NE(LoadSoundResource(2014), LoadSoundResource(2021));
    // 1999 lies just below the first range and 29016 just past the second, so an unknown number
    // has to give empty bytes.
    EXPECT_TRUE(LoadSoundResource(1999).isEmpty());
    EXPECT_TRUE(LoadSoundResource(29016).isEmpty());
}

// Overwrites four bytes in place, lowest byte first as RIFF stores numbers: 0x7FFFFFF0 at 40
// becomes F0 FF FF 7F. The array is taken by value, so the caller's file stays intact for the next
// case.
QByteArray WithU32(QByteArray wav, int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        wav[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return wav;
}

TEST(WavFile, ReadsWithinTheFileAndRefusesWhatItCannotPlay) {
    // 2205 samples at 22050 per second last 100 ms. The samples start at 44: 12 bytes of RIFF
    // header, 24 of format chunk and 8 of data chunk header.
    const QByteArray good = MakeWav(std::vector<std::int16_t>(2205, 100), 22050);
    const auto info = ParseWav(good);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->DurationMs(), 100u);
    EXPECT_EQ(info->dataOffset, 44);

    // A data length beyond the file is cut to what is there.
    const auto overlong = ParseWav(WithU32(good, 40, 0x7FFFFFF0));
    ASSERT_TRUE(overlong);
    EXPECT_EQ(overlong->dataSize, good.size() - 44);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray compressed = good;
    // Byte 20 is the low byte of the format tag, where 1 means plain PCM.
    compressed[20] = 2;
    QByteArray noFormat = good;
    // Only the chunk's name changes, its length stays right, so the parser can step over it and
    // then meets data without knowing a format.
    noFormat.replace(12, 4, "junk");
    // The two cuts hit different places: 30 bytes end 10 bytes into the 16-byte format body, while
    // 36 bytes end exactly where the data chunk would begin.
    const Case refused[] = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray(good).replace(0, 4, "RIFX")},
        {"cut inside the format", good.left(30)},
        {"no data chunk", good.left(36)},
        {"compressed samples", compressed},
        {"data before any format", noFormat},
        {"format chunk longer than the file", WithU32(good, 16, 0xFFFFFFFF)},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(ParseWav(c.bytes)) << c.what;
}

class RecordingSink final : public SoundSink {
public:
    explicit RecordingSink(std::vector<std::string>& log) : m_log(log) {}
    void Start(const QByteArray&, const WavInfo& info) override {
        m_log.push_back("start " + std::to_string(info.DurationMs()));
    }
    void Stop() override { m_log.push_back("stop"); }

private:
    // Held by reference, so the log must outlive the sink.
    std::vector<std::string>& m_log;
};

class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundChannel::Instance().SetSink(std::make_unique<RecordingSink>(m_sinkLog));
        // Cleared after the swap, so that anything logged while the sink is installed does not
        // count.
        m_sinkLog.clear();
    }
    // The channel outlives the fixture; without this swap it would keep a sink that refers to a
    // destroyed log.
    void TearDown() override { SoundChannel::Instance().SetSink(std::make_unique<SilentSink>()); }

    // A silent sound of the given length. The division drops fractions: 50 ms is 1102 samples,
    // slightly under 50 ms, yet the log is expected to say 50.
    static QByteArray Tone(int ms) {
        return MakeWav(std::vector<std::int16_t>(static_cast<size_t>(22050 * ms / 1000), 0), 22050);
    }

    ManualClock m_clock;
    ScopedClock m_scoped{m_clock};
    std::vector<std::string> m_sinkLog;
};

TEST_F(SoundChannelTest, NoStopKeepsThePlayingSoundAndOtherwiseTheNewOneCutsIn) {
    auto& channel = SoundChannel::Instance();
    EXPECT_TRUE(channel.Play(Tone(200), SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(channel.IsPlaying());
    // The first sound would end at 200. At 100 a 50 ms sound replaces it and ends at 150, so at
    // 160 the channel is idle.
    m_clock.Advance(100);
    EXPECT_FALSE(channel.Play(Tone(50), SND_ASYNC | SND_NOSTOP)) << "dropped while the first still plays";
    EXPECT_TRUE(channel.Play(Tone(50), SND_ASYNC)) << "cuts the first one off";
    m_clock.Advance(60);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_TRUE(channel.Play(Tone(50), SND_ASYNC | SND_NOSTOP)) << "nothing plays any more";
    EXPECT_FALSE(channel.Play(QByteArray("not a sound"), SND_ASYNC));
    // Neither the dropped sound nor the unreadable one leaves a line, and a sound that ran out by
    // itself gets no "stop" before the next start.
    EXPECT_EQ(m_sinkLog, (std::vector<std::string>{"start 200", "stop", "start 50", "start 50"}));
}

TEST_F(SoundChannelTest, SynchronousSoundWaitsItsLengthWithMessagesHeld) {
    testing_ui::MessageLog log;
    testing_ui::RecordingReceiver frame(log);
    // Posted before the sound, so a wait that handled messages would deliver it and the log would
    // not be empty.
    PostMessage(frame.GetSafeHwnd(), WM_USER);
    const auto before = GetTickCount();
    EXPECT_TRUE(PlaySoundResourceId(2014, SND_MEMORY)); // flags 4: the caller waits
    const auto length = ParseWav(LoadSoundResource(2014))->DurationMs();
    EXPECT_GE(GetTickCount() - before, length);
    EXPECT_LT(GetTickCount() - before, length + 10);
    EXPECT_FALSE(SoundChannel::Instance().IsPlaying());
    EXPECT_TRUE(log.All().empty()) << "the frame's message waited behind the sound";
    ProcessPendingMessages();
    EXPECT_EQ(log.All().size(), 1u);
    EXPECT_FALSE(PlaySoundResourceId(12345, SND_ASYNC));
}

} // namespace
