// The game's program: the lobby starts it with its record on the command line.
//
// KMQT_APP_DIR, when set, names the folder that stands in for the executable's own (the game INI, the
// log, the skins); the local demo and the whole-program tests keep their files apart with it.
// KMQT_TEST_DRIVER, when set, lets a whole-program test look at the windows and act in them.

#include "client/MainApp.h"
#include "client/TestDriverTable.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestDriver.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// A terminal's interrupt or a session's end closes the main window the way its close button does, so the
// table is left and the lobby told rather than the process simply vanishing.
void CloseOnStopSignals(const client::CMainApp& app, QObject* parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
        if (!platform::PostMessage(app.GetMainWnd(), platform::WM_CLOSE))
            platform::PostQuitMessage(1);
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    // The loop ends when the main frame goes, not when the last window happens to close (a status box,
    // say, before the frame exists).
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything reads the clock: the driver brings the test's clock.
    const auto driver = platform::CTestDriver::FromEnvironment();

    client::CMainApp::Setup setup;
    if (const char* dir = std::getenv("KMQT_APP_DIR"); dir != nullptr && *dir != '\0')
        setup.appDir = dir;
    client::CMainApp app(std::move(setup));
    if (driver)
        driver->AddSection("table", [&app] { return client::DescribeTable(app); });
    const std::string commandLine = framework::CGameApp::JoinArguments(argc, argv);
    app.SetCommandLine(commandLine);
    app.ConnectLobbyLink(commandLine);

    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    CloseOnStopSignals(app, &qt);
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
