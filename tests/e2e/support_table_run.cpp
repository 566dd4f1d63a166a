/*
 * Sets up a card table for whole-program tests: a test server inside the test process and real
 * clients started as separate programs. The run builds the table host, hands it to the server's
 * script and starts the server; each client then gets a folder of its own and the server's port. A
 * client is launched through the test lobby with a driver socket named in its environment, and the
 * tests steer it over that connection. The driver link must exist before the launch and accept
 * after it.
 */
#include "support_table_run.h"
#include "support_x_screen.h"

#include "net/PacketKey.h"
#include "tools/testserver/core/GameProtocol.h"

#include <filesystem>

namespace e2e {

namespace {

const std::string kBuild = KMQT_BINARY_DIR;
constexpr char kTitle[] = "e2e table";

// Sets the mode to exactly 0700, also on a folder that was there before, as the XDG rules require
// of a runtime folder.
std::string PrivateDir(const std::string& path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace

bool IsMainWindow(const QJsonObject& window) {
    // Boxes of the program carry the table's title too.
    return !window["dialog"].toBool() && window["title"].toString() == QString::fromUtf8(kTitle);
}

// `home` must end with a slash, since names are appended to it directly.
TableClient::TableClient(const std::string& home, std::uint16_t port, const ClientOptions& options)
    : m_options(options) {
    // The client's own folder: its INI and log stay here, the skins come from the build; the lobby link
    // and the driver have their sockets in a runtime folder of this client alone.
    std::filesystem::create_directories(home);
    // With an error code the call does not throw, so a link left by an earlier client in the same
    // folder is no obstacle.
    std::error_code exists;
    std::filesystem::create_directory_symlink(kBuild + "/client/skins", home + "skins", exists);
    const std::string runtime = PrivateDir(home + "runtime");
    m_driver = std::make_unique<testsupport::DriverLink>(runtime + "/driver.sock");
    std::vector<std::string> args{kBuild + "/tools/testlobby/testlobby",
                                  "--client",
                                  kBuild + "/client/kmqt",
                                  "--port",
                                  std::to_string(port),
                                  "--title",
                                  kTitle,
                                  "--timeout",
                                  "600000",
                                  "--user",
                                  std::to_string(options.userId),
                                  "--chair",
                                  std::to_string(options.chair),
                                  "--lookon",
                                  std::to_string(options.lookOn)};
    args.insert(args.end(), options.lobbyArgs.begin(), options.lobbyArgs.end());
    std::vector<std::string> environment =
        options.display.empty() ? e2etest::ClientDisplayEnvironment() : options.display;
    environment.insert(environment.end(),
                       {"KMQT_APP_DIR=" + home, "XDG_RUNTIME_DIR=" + runtime, m_driver->Environment()});
    m_lobby = std::make_unique<testsupport::StartedProgram>(args, environment);
    m_driver->Accept();
}

// Absent fields read as false or 0, so a window or table not yet laid out keeps the wait going.
std::optional<QJsonObject> TableClient::WaitForTable() {
    return m_driver->WaitFor("the main window with its table", [](const QJsonObject& state) {
        const auto main = testsupport::DriverLink::FindWindow(state, IsMainWindow);
        return main && (*main)["exposed"].toBool() && (*main)["w"].toInt() > 0 &&
               testsupport::DriverLink::Table(state)["rect"].toObject()["w"].toInt() > 0;
    });
}

std::optional<int> TableClient::WaitForEnd(std::uint32_t timeoutMs) {
    return m_lobby->Wait(timeoutMs);
}

TableRun::TableRun(tools::GameTableConfig config)
    : m_host(std::make_unique<tools::CGameTableHost>(std::move(config))),
      m_server(std::make_unique<tools::CTestServer>(
          net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0})) {
    // Set before Start, so that the first connection already meets the table's script.
    m_server->SetDefaultScript(tools::script::GameTableScript(*m_host));
    EXPECT_TRUE(m_server->Start());
}

TableRun::~TableRun() {
    // This body runs before the members are destroyed, so the server stops while the host its
    // script was built on still exists.
    m_server->Stop();
}

std::unique_ptr<TableClient> TableRun::StartClient(const ClientOptions& options) {
    // The counter keeps clients of the same name apart: two started with the defaults get player1/
    // and player2/.
    const std::string home = m_home.Path() + options.name + std::to_string(++m_clients) + "/";
    return std::make_unique<TableClient>(home, m_server->GetPort(), options);
}

} // namespace e2e
