/*
 * Writes through the net log into a temporary folder under a clock set by hand, then reads the
 * files back, so stamps, names and line ends can be compared exactly. InitLog picks the prefix,
 * flags, folder and optional size bound, and a later call replaces the earlier choice. WriteLog
 * takes both the stamp and the day's file name from the installed clock, which lets tests reach
 * midnight or the next day without waiting. The log's state is shared by the whole process, so the
 * fixture shuts it down after each test.
 */
#include "net/Log.h"

#include "platform/core/Clock.h"
#include "tests/support/LocalAt.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::LocalAt;
using testsupport::TempDir;

namespace {

class Log : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the log is shut down while its folder and clock
    // still exist.
    ~Log() override { net::ShutdownLog(); }

    // Counts every entry directly in the folder, including subfolders.
    std::size_t FileCount() const {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            ++files;
        return files;
    }

    TempDir m_dir;
    platform::ManualClock m_clock{LocalAt(2012, 9, 6, 14, 3, 7)};
    // Declared after m_clock because it refers to it; members go in reverse order, so the clock is
    // uninstalled before it is destroyed.
    platform::ScopedClock m_installed{m_clock};
};

} // namespace

TEST_F(Log, WritesStampedLinesToTheDaysFile) {
    net::InitLog("Game", 0xA001D, m_dir.Path()); // the framework's flags: only 0x8 and 0x80000 act
    EXPECT_EQ(net::CurrentLogPath(), m_dir.File("Game20120906.log"));
    net::WriteLog("packet length error! len = %d", 5000);
    // Advance takes milliseconds: 60,000 moves the stamp from 14:03:07 to 14:04:07.
    m_clock.Advance(60'000);
    net::WriteLog("%s", "second");
    EXPECT_EQ(TempDir::Read(m_dir.File("Game20120906.log")), "2012/09/06  14:03:07  packet length error! len = 5000\r\n"
                                                             "2012/09/06  14:04:07  second\r\n");
}

TEST_F(Log, DefaultsApplyForNullPrefixAndZeroFlags) {
    // No prefix gives VXLLog, and flags of 0 behave as if both writing to a file and CR LF line
    // ends were asked for.
    net::InitLog(nullptr, 0, m_dir.Path());
    net::WriteLog("x");
    EXPECT_EQ(TempDir::Read(m_dir.File("VXLLog20120906.log")), "2012/09/06  14:03:07  x\r\n");
}

TEST_F(Log, FlagsDecideLineEndsAndWhetherAnythingIsWritten) {
    // Line ends alone, without kLogToFile, must not even create the file. With kLogToFile alone,
    // below, the lines run on without a break.
    net::InitLog("Drop", net::kLogCrLf, m_dir.Path());
    net::WriteLog("dropped");
    EXPECT_EQ(FileCount(), 0u);

    net::InitLog("Raw", net::kLogToFile, m_dir.Path());
    net::WriteLog("one");
    net::WriteLog("two");
    EXPECT_EQ(TempDir::Read(m_dir.File("Raw20120906.log")), "2012/09/06  14:03:07  one2012/09/06  14:03:07  two");
}

TEST_F(Log, MidnightStartsANewFile) {
    // Takes the place of the fixture's clock for this test, one second before the year ends.
    platform::ManualClock late(LocalAt(2012, 12, 31, 23, 59, 59));
    platform::ScopedClock installed(late);
    net::InitLog("Game", 0, m_dir.Path());
    net::WriteLog("old year");
    late.Advance(1000);
    net::WriteLog("new year");
    EXPECT_EQ(TempDir::Read(m_dir.File("Game20121231.log")), "2012/12/31  23:59:59  old year\r\n");
    EXPECT_EQ(TempDir::Read(m_dir.File("Game20130101.log")), "2013/01/01  00:00:00  new year\r\n");
}

TEST_F(Log, ALongTextIsCutButKeepsItsLineEnd) {
    net::InitLog("Game", 0, m_dir.Path());
    const std::string huge(10000, 'z');
    net::WriteLog("%s", huge.c_str());
    const std::string written = TempDir::Read(m_dir.File("Game20120906.log"));
    // The limit covers the whole line: 22 bytes of stamp, 4,071 of text and 2 of line end make
    // 4,095. Only the text gives way.
    ASSERT_EQ(written.size(), 4095u);
    EXPECT_EQ(written.substr(written.size() - 3), "z\r\n");
    EXPECT_EQ(written.find('\r'), written.size() - 2); // exactly one CR, then one LF
}

TEST_F(Log, AFolderThatCannotBeWrittenDropsTheLine) {
    // The log doesn't create missing folders, so the line is lost and the temporary folder stays
    // empty.
    net::InitLog("Game", 0, m_dir.File("missing/folder"));
    net::WriteLog("lost");
    EXPECT_EQ(FileCount(), 0u);

    // Permission bits don't stop root, so the read-only half would prove nothing there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string locked = m_dir.File("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    net::InitLog("Game", 0, locked);
    net::WriteLog("lost");
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(Log, LinesFromManyThreadsNeverInterleave) {
    net::InitLog("Game", 0, m_dir.Path());
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                net::WriteLog("thread %d line %03d %s", t, i, "payload-payload-payload");
        });
    // A line after ShutdownLog, as a late worker would write it, is still safe.
    net::ShutdownLog();
    for (std::thread& thread : threads)
        thread.join();
    net::WriteLog("after shutdown");

    const std::string written = TempDir::Read(m_dir.File("Game20120906.log"));
    std::size_t lines = 0;
    std::size_t begin = 0;
    while (begin < written.size()) {
        const std::size_t end = written.find("\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string line = written.substr(begin, end - begin);
        EXPECT_TRUE(line.ends_with("payload-payload-payload") || line.ends_with("after shutdown")) << line;
        EXPECT_TRUE(line.starts_with("2012/09/06  14:03:07  ")) << line;
        ++lines;
        begin = end + 2;
    }
    // 4 threads of 200 lines and the one after shutdown make 801: a shutdown in the middle of the
    // writing loses no line.
    EXPECT_EQ(lines, static_cast<std::size_t>(kThreads * kLines + 1));
}

TEST_F(Log, ADaysFileStopsAtItsBoundWithOneFullMarkAndTheNextDayStartsAfresh) {
    constexpr std::uint64_t kBound = 200;
    net::InitLog("Game", 0, m_dir.Path(), kBound);
    net::WriteLog("first %s", std::string(60, 'a').c_str()); // 22 + 66 + 2 = 90 bytes
    // This line needs 22 + 67 + 2 = 91 bytes. After the first 90 that makes 181 of 200, and the 19
    // left can't hold the mark, whose stamp and line end alone take 24. The mark is written in its
    // place, and the day counts as full from then on.
    net::WriteLog("second %s", std::string(60, 'b').c_str()); // would leave no room for the mark
    net::WriteLog("x"); // small enough, but the day is full
    net::WriteLog("y");
    const std::string day = TempDir::Read(m_dir.File("Game20120906.log"));
    EXPECT_LE(day.size(), kBound);
    EXPECT_EQ(day, "2012/09/06  14:03:07  first " + std::string(60, 'a') + "\r\n" + "2012/09/06  14:03:07  " +
                       net::kLogFullLine + "\r\n");

    // A full day in milliseconds: the new date has its own file and its own allowance.
    m_clock.Advance(24 * 3600 * 1000LL);
    net::WriteLog("x");
    EXPECT_EQ(TempDir::Read(m_dir.File("Game20120907.log")), "2012/09/07  14:03:07  x\r\n");

    // Without a bound a file grows as before.
    net::InitLog("Free", 0, m_dir.Path());
    for (int i = 0; i < 20; ++i)
        net::WriteLog("%s", std::string(60, 'c').c_str());
    // Each line is 22 + 60 + 2 = 84 bytes, so 20 of them pass the earlier bound of 200 many times
    // over.
    EXPECT_EQ(TempDir::Read(m_dir.File("Free20120907.log")).size(), 20u * 84u);
}
