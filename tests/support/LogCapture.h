#pragma once
// Sends the process's dated log to a fresh folder while it lives and reads back what was written. At the
// end lines are formatted and dropped again, so later tests never litter the build folder with log files.

#include "net/Log.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    explicit LogCapture(std::uint64_t maxFileBytes = 0) {
        net::InitLog("Test", net::kLogToFile | net::kLogCrLf, m_dir.Path(), maxFileBytes);
    }
    ~LogCapture() { net::InitLog(nullptr, net::kLogCrLf, {}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Dir() const { return m_dir.Path(); }

    // Everything written, every log file of the folder in name order.
    std::string Text() const { return ReadLogText(m_dir.Path()); }
    // The lines without their date and time stamps.
    std::vector<std::string> Lines() const { return LogLines(Text()); }

    static std::string ReadLogText(const std::string& dir) {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
            if (entry.is_regular_file() && entry.path().extension() == ".log")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::string all;
        for (const auto& file : files)
            all += TempDir::Read(file.string());
        return all;
    }

    static std::vector<std::string> LogLines(const std::string& text) {
        constexpr std::size_t kStamp = 22; // "2012/09/06  14:03:07  "
        std::vector<std::string> lines;
        std::size_t begin = 0;
        while (begin < text.size()) {
            std::size_t end = text.find("\r\n", begin);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(begin, end - begin);
            lines.push_back(line.size() >= kStamp ? line.substr(kStamp) : line);
            begin = end + 2;
        }
        return lines;
    }

private:
    TempDir m_dir;
};

} // namespace testsupport
