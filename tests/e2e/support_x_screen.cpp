/*
 * Gives tests a real X display without a monitor and looks at it from outside the program under
 * test. A screen starts Xvfb on a free display number and ends it on destruction; in between, its
 * environment entries send a client there. Windows are found, described and photographed by
 * running the standard X command line tools and reading their text output or picture file. A
 * separate function picks the display for ordinary clients from an environment variable, with Qt's
 * offscreen platform as the fallback.
 */
#include "support_x_screen.h"

#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2etest {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kWindowInfo = "/usr/bin/xwininfo";
constexpr const char* kProperty = "/usr/bin/xprop";
constexpr const char* kImport = "/usr/bin/import";

std::string Run(std::vector<std::string> args, const std::string& display) {
    // The option goes right after the program's name, so {xwininfo, -root, -tree} becomes xwininfo
    // -display :50 -root -tree. `args` must hold at least the program.
    args.insert(args.begin() + 1, {"-display", display});
    return testsupport::RunProgram(std::move(args)).output;
}

// Starts Xvfb on display n; it writes the number to the pipe once it takes connections, and ends at once
// when another server holds the display.
pid_t StartServer(int n, int width, int height) {
    int ready[2];
    // Close-on-exec keeps both original ends out of the server, which gets just the copy made as
    // descriptor 3.
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end is handed over without close-on-exec, under a number of its own.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    std::vector<std::string> args = {kXvfb,
                                     ":" + std::to_string(n),
                                     "-screen",
                                     "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten",
                                     "tcp",
                                     "-displayfd",
                                     "3"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, kXvfb, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(devNull);
    ::close(ready[1]);
    // posix_spawn returns the error number itself; there is no child to reap in this case.
    if (spawned != 0) {
        ::close(ready[0]);
        return -1;
    }
    // The number arrives when the server is ready; the end of the pipe without it means it gave up.
    std::string number;
    // Our write end is closed by now, so the server holds the last one and its exit ends the read
    // instead of blocking it.
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ready[0]);
    // For display 50 the server writes "50" and a newline. Anything else, such as nothing at all,
    // counts as a failure, and the child is ended and reaped so that no zombie stays.
    if (number != std::to_string(n)) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Reads the number after the first occurrence of the label; atoi skips the blanks between, so
// "Width: 640" gives 640. A missing label gives 0.
int NumberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

} // namespace

XScreen::XScreen(int width, int height) : m_width(width), m_height(height) {
    // Tries displays 50 to 99 and stops at the first server that starts. The lock and socket files
    // rule out numbers in use; if another server takes one after this check, StartServer fails and
    // the loop goes on. If none starts, m_display stays empty.
    for (int n = 50; n < 100 && m_pid <= 0; ++n) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        m_pid = StartServer(n, width, height);
        if (m_pid > 0)
            m_display = ":" + std::to_string(n);
    }
}

XScreen::~XScreen() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::vector<std::string> XScreen::Environment() const {
    return {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + m_display};
}

std::vector<XScreen::Window> XScreen::WindowsTitled(const std::string& title) const {
    std::vector<Window> found;
    std::istringstream tree(Run({kWindowInfo, "-root", "-tree"}, m_display));
    // The quotes and the colon make the match exact: a search for "table" does not find a window
    // titled "e2e table".
    const std::string named = "\"" + title + "\":";
    for (std::string line; std::getline(tree, line);) {
        const auto at = line.find(named);
        if (at == std::string::npos)
            continue;
        Window window;
        // The window's id is the first word of its line in the tree.
        std::istringstream(line) >> window.id;
        window.title = title;
        const std::string info = Run({kWindowInfo, "-id", window.id}, m_display);
        window.viewable = info.find("Map State: IsViewable") != std::string::npos;
        window.x = NumberAfter(info, "Absolute upper-left X:");
        window.y = NumberAfter(info, "Absolute upper-left Y:");
        window.width = NumberAfter(info, "Width:");
        window.height = NumberAfter(info, "Height:");
        found.push_back(window);
    }
    // Viewable windows come first, otherwise in tree order, so WaitForViewable needs to check just
    // the front one.
    std::stable_partition(found.begin(), found.end(), [](const Window& w) { return w.viewable; });
    return found;
}

std::optional<XScreen::Window> XScreen::WaitForViewable(const std::string& title, int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Looks at least once, even with ms at 0.
    do {
        const auto windows = WindowsTitled(title);
        if (!windows.empty() && windows.front().viewable)
            return windows.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

pid_t XScreen::OwnerOf(const Window& window) const {
    const std::string answer = Run({kProperty, "-id", window.id, "_NET_WM_PID"}, m_display);
    const auto at = answer.find(" = ");
    // An answer such as "_NET_WM_PID(CARDINAL) = 4242" gives 4242, the 3 skipping the " = "; a
    // window without the property gives -1.
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::atoi(answer.c_str() + at + 3));
}

QImage XScreen::Picture(const Window& window, const std::string& keepAs) const {
    const QString folder = QStringLiteral(KMQT_BINARY_DIR "/grabs");
    QDir().mkpath(folder);
    const std::string file = folder.toStdString() + "/" + keepAs + ".png";
    // With the old file gone, a failed capture gives a null image rather than the picture of an
    // earlier run.
    std::filesystem::remove(file);
    Run({kImport, "-window", window.id, file}, m_display);
    return QImage(QString::fromStdString(file));
}

std::vector<std::string> ClientDisplayEnvironment() {
    const char* display = std::getenv("KMQT_E2E_DISPLAY");
    // A variable set to an empty string counts as unset.
    if (display == nullptr || *display == '\0')
        return {"QT_QPA_PLATFORM=offscreen"};
    return {"QT_QPA_PLATFORM=xcb", std::string("DISPLAY=") + display};
}

} // namespace e2etest
