// The log's error lines: their shape, and that a detail from outside can neither forge a line nor fill one.

#include "net/EventLog.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::LogCapture;

TEST(EventLog, LinesHaveTheirShapeAndOutsideDetailsCannotForgeOrFillThem) {
    LogCapture log;
    net::LogEvent("connection lost", "the server closed it");
    net::LogEvent("relaunching the client");
    net::LogPushDropped(221170, 12, "shorter than 84 bytes");
    net::LogEvent("start-up failed", "host\r\n2012/09/06  14:03:07  forged\x1b[0m\x7f");
    // 150 three-byte characters: the cut keeps whole ones.
    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "\xe5\x8f\x8b";
    net::LogEvent("entry refused", wide);

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u) << log.Text();
    EXPECT_EQ(lines[0], "connection lost: the server closed it");
    EXPECT_EQ(lines[1], "relaunching the client");
    EXPECT_EQ(lines[2], "push 221170 dropped (12 bytes): shorter than 84 bytes");
    EXPECT_EQ(lines[3], "start-up failed: host??2012/09/06  14:03:07  forged?[0m?");
    const std::string cut = lines[4].substr(std::string("entry refused: ").size());
    EXPECT_EQ(cut.size(), net::kLogDetailBytes - net::kLogDetailBytes % 3);
    EXPECT_EQ(cut, wide.substr(0, cut.size()));
}
