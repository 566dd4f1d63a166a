/*
 * The running test's suite and name fix one temp path, on which every file name handed out or
 * written is built.
 */
#pragma once
// A settings folder of its own for each test, removed afterwards, for the table's INI files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rules::test {

class SettingsDir {
public:
    SettingsDir() {
        // Null outside a running test, so construct this only within one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 (std::string("kmqt_table_") + info->test_suite_name() + "_" + info->name());
        // The name repeats from run to run, so files of an aborted run could still be here.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~SettingsDir() { std::filesystem::remove_all(m_path); }
    SettingsDir(const SettingsDir&) = delete;
    SettingsDir& operator=(const SettingsDir&) = delete;

    // File() relies on the trailing slash.
    std::string Dir() const { return m_path.string() + "/"; }
    std::string File(const char* name) const { return Dir() + name; }
    void Write(const char* name, const std::string& text) const { std::ofstream(File(name)) << text; }

private:
    std::filesystem::path m_path;
};

} // namespace rules::test
