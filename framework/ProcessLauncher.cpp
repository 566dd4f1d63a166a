/*
 * Starts programs through posix_spawn and checks web addresses. SpawnProcess and RunProgram share
 * Spawn: the first takes the path as it stands and doesn't wait, the second searches PATH and
 * blocks until the child ends. CheckedWebAddress starts nothing; it returns the address in encoded
 * form, or an empty string.
 */
#include "framework/ProcessLauncher.h"

#include "framework/TextUtils.h"

#include <QRegularExpression>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace framework {

namespace {

bool Spawn(const std::string& path, const std::vector<std::string>& argv, bool searchPath, pid_t& pid) {
    // The spawn calls want a null-ended array of mutable pointers. These point into argv's own
    // strings, which must outlive the call.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The new program inherits nothing but the standard streams: no socket of ours, no lobby link.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const int rc = searchPath ? ::posix_spawnp(&pid, path.c_str(), &actions, nullptr, args.data(), environ)
                              : ::posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // The spawn functions return the error number itself instead of setting errno.
    return rc == 0;
}

} // namespace

bool SpawnProcess(const std::string& path, const std::vector<std::string>& argv) {
    pid_t pid = 0;
    return !path.empty() && Spawn(path, argv, false, pid);
}

bool RunProgram(const std::string& program, const std::vector<std::string>& argv) {
    pid_t pid = 0;
    if (!Spawn(program, argv, true, pid))
        return false;
    int status = 0;
    // A signal may interrupt the wait, so EINTR tries again; another error means the exit status
    // can't be had and counts as failure.
    while (::waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR)
            return false;
    }
    // A child killed by a signal has no exit code, so WIFEXITED is tested first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string RunningExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string CheckedWebAddress(const std::string& address) {
    std::string text = address;
    TrimSpaces(text);
    if (text.empty())
        return {};
    // "host:8080/page" names a port, not a scheme; "file:", "javascript:" or "ftp://" name schemes that
    // are refused below rather than hidden behind a prefix.
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(/|$))"));
    if (!kScheme.match(QString::fromStdString(text)).hasMatch())
        EnsureHttpPrefix(text);
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    // The encoded form is plain ASCII: "ä" in a path leaves as "%C3%A4".
    return url.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace framework
