#pragma once
// A whole-program run at the test server's card table: the server (in this process, so a test reads
// the table's own state) with its robots, and any number of real clients, each started by a test lobby
// of its own with its own folder and its own test driver.

#include "tests/support/DriverLink.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/GameTable.h"
#include "tools/testserver/core/TestServer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ClientOptions {
    std::string name = "player";
    int userId = 1001;
    int chair = 0;
    int lookOn = 0;
    // More of the test lobby's command line (--options-a N, say).
    std::vector<std::string> lobbyArgs;
    // Where the client shows its windows ("QT_QPA_PLATFORM=xcb", "DISPLAY=:N"); unset, the X screen that
    // CI names in KMQT_E2E_DISPLAY, or the headless platform.
    std::vector<std::string> display;
};

// One kmqt through its test lobby.
class TableClient {
public:
    TableClient(const std::string& home, std::uint16_t port, const ClientOptions& options);

    testsupport::DriverLink& Driver() { return *m_driver; }
    testsupport::StartedProgram& Lobby() { return *m_lobby; }
    const ClientOptions& Options() const { return m_options; }

    // The main window shown and exposed with its table; the state then.
    std::optional<QJsonObject> WaitForTable();
    // The lobby's end and its output (the client ends first).
    std::optional<int> WaitForEnd(std::uint32_t timeoutMs = testsupport::DriverLink::kWaitMs);

private:
    ClientOptions m_options;
    std::unique_ptr<testsupport::DriverLink> m_driver;
    std::unique_ptr<testsupport::StartedProgram> m_lobby;
};

class TableRun {
public:
    explicit TableRun(tools::GameTableConfig config = {});
    ~TableRun();

    std::unique_ptr<TableClient> StartClient(const ClientOptions& options = {});
    tools::CGameTableHost& Host() { return *m_host; }
    tools::CTestServer& Server() { return *m_server; }

private:
    testsupport::TempDir m_home;
    std::unique_ptr<tools::CGameTableHost> m_host;
    std::unique_ptr<tools::CTestServer> m_server;
    int m_clients = 0;
};

// The window of the main frame, the one whose title is the table's.
bool IsMainWindow(const QJsonObject& window);

} // namespace e2e
