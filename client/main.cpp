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

// Caught from the first moment: a stop that comes while the program starts (it may wait up to half a
// minute for the server, the lobby or a box) must end the start in order, with its report to the lobby,
// rather than kill the process. A signal that comes before anything can act on it waits in the pipe.
void CatchStopSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// A terminal's interrupt or a session's end closes the main window the way its close button does, so the
// table is left and the lobby told; during the start it ends the start (CGameApp::RequestStop).
void ActOnStopSignals(client::CMainApp& app, const bool& running, QObject* parent) {
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [&app, &running] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        app.RequestStop();
        // Past the start with no main window left, nothing else would end the loop.
        if (running && !platform::IsWindow(app.GetMainWnd()))
            platform::PostQuitMessage(1);
    });
}

} // namespace

int main(int argc, char** argv) {
    CatchStopSignals();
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
    bool running = false;
    ActOnStopSignals(app, running, &qt);
    const std::string commandLine = framework::CGameApp::JoinArguments(argc, argv);
    app.SetCommandLine(commandLine);
    app.ConnectLobbyLink(commandLine);

    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    running = true;
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
