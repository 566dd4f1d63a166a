// The lobby link between processes: the test lobby starts the small test client, which attaches, takes the
// enciphered table data, asks for players' details and answers with its report; the lobby then vanishes
// and the client notices.

#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using LobbyRun = testsupport::ProgramRun;

// Runs the test lobby with the arguments and collects everything the two processes print.
LobbyRun RunTestLobby(std::vector<std::string> args) {
    const std::string tools = std::string(KMQT_BINARY_DIR) + "/tools/testlobby/";
    args.insert(args.begin(), {tools + "testlobby", "--client", tools + "testlobby_client", "--timeout", "10000"});
    return testsupport::RunProgram(std::move(args));
}

class LobbyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A runtime folder of our own, so that the link's sockets don't meet those of other runs.
        m_runtime = std::filesystem::temp_directory_path() / ("kmqt-e2e-lobby-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_previous = previous ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        if (m_previous)
            ::setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_runtime);
    }

private:
    std::filesystem::path m_runtime;
    std::optional<std::string> m_previous;
};

void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const auto found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" after position " << at << " in:\n" << output;
        at = found;
    }
}

} // namespace

TEST_F(LobbyEndToEnd, TheClientAttachesTakesTheTableDataAndReports) {
    const LobbyRun run = RunTestLobby({"--user", "1001", "--chair", "1", "--table", "4", "--game", "7"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output, {"client on the link", "received message 0x9105 ", "lParam=4"});
    // The client read the deciphered data with its code page 936 texts and found itself at chair 1.
    EXPECT_NE(run.output.find("accepted area=测试区 room=测试房间 me=本人 level0=新手"), std::string::npos)
        << run.output;
    // Details are answered for the table's players only, with the lobby's record of their games.
    ExpectInOrder(run.output, {"received message 0x9108 ", "lParam=1", "no player with user id 1"});
    EXPECT_NE(run.output.find("sent the details of user 1103, answer 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("client: details of 玩家2 user=1103 wins=12 level=新手"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("details of user 1,"), std::string::npos) << run.output;
    ExpectInOrder(run.output,
                  {"kind=2 length=188 report window=", "user=1001 table=4 chair=1 lookon=0 ingame=0 game=7"});
    ExpectInOrder(run.output, {"vanishing", "client: the lobby has gone"});
    ExpectInOrder(run.output, {"vanishing", "the client ended with 0"});
}

TEST_F(LobbyEndToEnd, ALobbyThatVanishesIsNoticed) {
    // The data seats the user elsewhere, so no report follows; the lobby goes right after handing it over.
    const LobbyRun run = RunTestLobby({"--chair", "1", "--data-chair", "2", "--vanish-after-table"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("not accepted"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("report window="), std::string::npos) << run.output;
    ExpectInOrder(run.output, {"vanishing", "client: the lobby has gone", "the client ended with 0"});
}

TEST_F(LobbyEndToEnd, AnOnlookerIsFoundAmongTheOnlookers) {
    const LobbyRun run = RunTestLobby({"--user", "55", "--chair", "2", "--lookon", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("user=55 table=3 chair=2 lookon=1"), std::string::npos) << run.output;
}

TEST_F(LobbyEndToEnd, DataUnderAnotherKeyIsNotTakenForATable) {
    const auto ini = std::filesystem::temp_directory_path() / ("kmqt-e2e-key-" + std::to_string(::getpid()) + ".ini");
    {
        std::ofstream file(ini);
        file << "[LOBBY]\nLobbyKey=00112233445566778899aabbccddeeff\n";
    }
    const LobbyRun run = RunTestLobby({"--key-ini", ini.string(), "--vanish-after-table"});
    std::filesystem::remove(ini);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("not accepted"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("report window="), std::string::npos) << run.output;
}
