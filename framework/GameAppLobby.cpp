/*
 * Deals with the lobby and with other processes: it announces the main window, sends the closing
 * report, starts the client or the lobby again and hands web addresses to a browser. Messages to
 * the lobby are sent with a time limit, so a lobby that hangs delays the client but can't hold it
 * for ever. The values in m_args feed the report as well as the relaunch record, and both ways of
 * starting again change them first. Opening an address leaves the calling thread and comes back as
 * a message posted to the main window.
 */
#include "framework/GameApp.h"

#include "framework/CommMessages.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "framework/PlatformIni.h"
#include "framework/ProcessLauncher.h"
#include "framework/WaitCursor.h"
#include "net/EventLog.h"
#include "platform/core/Cp936.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

namespace framework {

namespace {

// The longest wait, in milliseconds, for the lobby to answer one message; the calling thread is
// held up meanwhile.
constexpr platform::UINT kLobbyAnswerMs = 5000;
// Counted in CP936 bytes, the form in which RunSelf cuts its arguments.
constexpr std::size_t kCommandLineBytes = 1023;
constexpr std::size_t kShownAddressBytes = 32;
constexpr int kUrlStatusSeconds = 20;

} // namespace

void CGameApp::NotifyMainWindow(platform::HWND window) {
    m_mainWnd = window;
    // The thread is started before there is a main window, so it learns here where its messages
    // go.
    if (m_commThread)
        platform::PostThreadMessage(GetCommThreadId(), WM_COMM_SET_TARGET, platform::ToWParam(window), 0);
    // The lobby may have closed since it started this client, so its handle is tested before each
    // use.
    if (!m_standAlone && platform::IsWindow(GetLobbyWnd())) {
        platform::LRESULT ignored = 0;
        platform::SendMessageTimeout(GetLobbyWnd(), kWmGameLobbyAttach, platform::ToWParam(window), m_args.tableNo,
                                     nullptr, kLobbyAnswerMs, &ignored);
    }
    // A stop that came while there was no window yet closes this one as soon as it can take messages.
    if (m_stopRequested)
        platform::PostMessage(window, platform::WM_CLOSE);
}

LobbyReport CGameApp::BuildLobbyReport(platform::HWND window) const {
    LobbyReport report;
    // Zeroes the record with its padding, so a field not set below goes out as 0 and nothing left
    // on the stack goes with it.
    std::memset(&report, 0, sizeof report);
    report.mainWnd = static_cast<std::uint32_t>(window);
    report.userId = m_args.userId;
    report.tableNo = m_args.tableNo;
    report.chair = m_args.chair;
    report.requiredMajor = m_requiredMajor;
    report.lookOn = m_args.lookOn;
    report.inGameAtDisconnection = m_inGameAtDisconnection;
    report.gameId = m_args.gameId;
    report.requiredMinor = m_requiredMinor;
    return report;
}

void CGameApp::NotifyLobby(platform::HWND window) {
    // A client that is about to start again sends no closing report.
    if (m_relaunch || m_standAlone || !platform::IsWindow(GetLobbyWnd()))
        return;
    const LobbyReport report = BuildLobbyReport(window);
    platform::CopyData data;
    // The kind is worked out from the report's own fields, so the report has to be complete by
    // now.
    data.dwData = LobbyReportKind(report);
    AppendRecord(data.bytes, report);
    platform::LRESULT ignored = 0;
    platform::SendMessageTimeout(GetLobbyWnd(), platform::WM_COPYDATA, platform::ToWParam(window), 0,
                                 platform::MakeBlock<platform::CopyData>(std::move(data)), kLobbyAnswerMs, &ignored);
}

std::string CGameApp::ExecutablePath() const {
    return RunningExecutablePath();
}

bool CGameApp::Relaunch() {
    // The record holds the lobby's keys: only the fact is written.
    net::LogEvent("relaunching the client to enter the table again");
    // Written to m_args itself, not to a copy: the record below is built from it, and IsLookOn
    // answers 0 from here on.
    m_args.reentry = 1;
    m_args.lookOn = 0;
    const GameInfo& game = m_tables.Game();
    const std::string record = FormatRelaunchRecord(m_args, {game.optionsA, game.optionsB, game.relaunchValue});
    const std::string exe = ExecutablePath();
    // The whole record travels as one argument after the path; no shell splits it at its blanks.
    return LaunchProcess(exe, {exe, record});
}

bool CGameApp::RunSelf(const std::string& arguments) {
    m_args.reentry = 1;
    m_args.lookOn = 0;
    const std::string exe = ExecutablePath();
    // The whole command line, path and blank included, keeps within its old length.
    const std::size_t room = kCommandLineBytes > exe.size() + 1 ? kCommandLineBytes - exe.size() - 1 : 0;
    // A path of 40 bytes leaves 1023 - 40 - 1 = 982 bytes for the arguments; one of 1022 or more
    // leaves 0, where a plain unsigned difference would wrap. The cut is made in CP936 and the
    // result turned back into UTF-8.
    const std::string cut = platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(arguments, room));
    return LaunchProcess(exe, {exe, cut});
}

void CGameApp::StartLobby() {
    const std::string lobby = GetLobbyExePath(GetPlatformIniPath());
    if (!lobby.empty())
        LaunchProcess(lobby, {lobby});
}

bool CGameApp::LaunchProcess(const std::string& path, const std::vector<std::string>& argv) {
    return SpawnProcess(path, argv);
}

CGameApp::BrowserLauncher CGameApp::GetBrowserLauncher() const {
    // The lambda captures nothing of the application, because OpenUrl runs it on a detached thread
    // that may outlive this object.
    return [](const std::string& address) { return RunProgram("xdg-open", {"xdg-open", address}); };
}

// The server is told first, while the connection is still open, and closing it comes last. A part
// that doesn't exist is skipped and the rest still runs.
void CGameApp::LeaveTable() {
    if (CGameConnection* connection = GetConnection())
        connection->LeaveTable(m_args.userId, m_args.chair);
    if (CGameFrameWnd* frame = GetMainFrame()) {
        if (CGameTableView* table = frame->GetTableView())
            table->ResetTable();
    }
    CloseConnection();
}

void CGameApp::CloseConnection() {
    if (CGameConnection* connection = GetConnection())
        connection->Close();
}

void CGameApp::OpenUrl(const std::string& address) {
    CWaitCursor waiting;
    // Only the status text is cut this short; the request below takes its own, separate cut from
    // the full address.
    const std::string shown = platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(address, kShownAddressBytes));
    ShowStatusFor("正在打开" + shown + "...", kUrlStatusSeconds);
    auto request = std::make_unique<UrlOpenRequest>();
    request->mainWnd = m_mainWnd;
    request->address = platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(address, kUrlOpenMaxChars));
    // The launcher is fetched here, on the calling thread, and stored in the lambda beside the
    // request. The thread thus holds no pointer to the application, which is what allows it to be
    // detached.
    std::thread([request = std::move(request), launch = GetBrowserLauncher()]() mutable {
        const std::string checked = CheckedWebAddress(request->address);
        if (!checked.empty() && launch)
            launch(checked);
        // Read before the call below: the request is moved from in that same call, so its fields
        // must not be needed there.
        const platform::HWND target = request->mainWnd;
        // Posted even when the address was refused or nothing was launched, so the end of the
        // request is reported either way.
        platform::PostMessage(target, WM_GAME_URL_OPENED, 0, 0, std::move(request));
    }).detach();
}

void CGameApp::AppendChat(const std::string& markup) {
    CGameFrameWnd* frame = GetMainFrame();
    CGameChatView* chat = frame != nullptr ? frame->GetChatView() : nullptr;
    if (chat != nullptr)
        platform::SendMessage(chat->GetSafeHwnd(), WM_GAME_CHAT_APPEND, 0, 0, platform::MakeBlock<std::string>(markup));
}

void CGameApp::ListSoundFolders(std::vector<std::string>& list0, std::vector<std::string>& list1) {
    std::error_code error;
    std::vector<std::string> names;
    // A missing Sound folder sets error and gives an empty range, so both lists stay as they were
    // instead of an exception being thrown.
    for (const auto& entry : std::filesystem::directory_iterator(GetAppDir() + "Sound", error)) {
        std::error_code ignored;
        if (entry.is_directory(ignored))
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting gives both lists the same order on each run. A
    // folder "0a" then goes to list0, "1b" to list1, and other first characters are dropped.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.front() == '0')
            list0.push_back(name);
        else if (name.front() == '1')
            list1.push_back(name);
    }
}

} // namespace framework
