/*
 * Takes the client from process start to a version-checked server connection, and down again at
 * the end. InitInstance keeps a fixed order of log, skin, lobby record, communication thread and
 * connection, and the first step that fails ends the program. Status texts travel through the
 * communication thread, so they show nothing before StartCommThread has run. A stop during the
 * start sets m_stopRequested and cancels the connection's waits; the start looks at the flag
 * between its steps. The message boxes run on a countdown.
 */
#include "framework/GameApp.h"

#include "framework/CommMessages.h"
#include "framework/CommWaitView.h"
#include "framework/GameCommThread.h"
#include "framework/GameConnection.h"
#include "framework/GameSkin.h"
#include "framework/LogSettings.h"
#include "framework/StatusRelay.h"
#include "framework/TimedMsgBox.h"
#include "net/EventLog.h"
#include "net/Log.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Messages.h"

#include <cstdio>
#include <string>

namespace framework {

namespace {

constexpr std::uint32_t kLogFlags = 0xA001D;
constexpr std::uint32_t kCommThreadStopMs = 1000;
constexpr std::uint32_t kFailureShownMs = 3000;
constexpr int kMessageBoxSeconds = 30;

} // namespace

// The settings come from the game INI below the program's folder, so a SetAppDir has to come
// before this call.
void CGameApp::StartLog() {
    const LogSettings log = ReadLogSettings(GetGameIniPath(), GetAppDir());
    net::InitLog("Game", kLogFlags, log.folder, log.maxFileBytes);
}

void CGameApp::RequestStop() {
    // Set before anything else: the start-up steps and NotifyMainWindow read the flag, so the stop
    // still counts when nothing below can be reached.
    m_stopRequested = true;
    if (platform::PostMessage(m_mainWnd, platform::WM_CLOSE))
        return;
    // No window took the message, so the start is taken to be still running. Its waits end early
    // and ConnectServer then finds the flag set.
    if (CGameConnection* connection = GetConnection())
        connection->CancelWaits();
}

bool CGameApp::InitInstance() {
    StartLog();
    // Loaded ahead of StartCommThread, because the status view made there asks the skin for its
    // path.
    if (CGameSkin* skin = GetSkin())
        skin->Load();
    if (!ParseCommandLine()) {
        // The command line itself carries the lobby's keys and is never written.
        net::LogEvent("start-up failed", "the command line is no lobby record");
        return false;
    }
    // From here on the lobby's window is known from the record, so a stop can be reported to it.
    if (m_stopRequested)
        return StopStartup();
    // Sockets, the socket window class and the rich-edit library need no start on this system.
    if (!StartCommThread())
        return false;
    return ConnectServer();
}

// Returns false so that a start-up step can end with this call; the report carries an empty window
// because none exists yet.
bool CGameApp::StopStartup() {
    net::LogEvent("start-up stopped", "a stop signal came");
    NotifyLobby(platform::HWND{});
    return false;
}

int CGameApp::ExitInstance() {
    if (CGameSkin* skin = GetSkin())
        skin->Unload();
    try {
        net::ShutdownLog();
    } catch (...) {
        // The program is ending; a log that can't be closed must not stop that.
    }
    StopCommThread();
    return 0;
}

bool CGameApp::ParseCommandLine() {
    if (m_standAlone)
        return true;
    auto args = ParseLobbyArgs(m_commandLine, m_defaultPort);
    if (!args) {
        if (ShowMessageBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？", MB_YESNO | MB_ICONINFORMATION) == IDYES)
            StartLobby();
        return false;
    }
    // Replaced only after the whole record was read; a refused one leaves the defaults in place.
    m_args = std::move(*args);
    GameInfo& game = m_tables.Game();
    // These values may be absent from the record, and an absent one leaves the game block as it is
    // rather than setting it to 0. The last of them goes into relaunchValue, which Relaunch writes
    // into the next record, so it is handed on from run to run.
    if (m_args.optionsA)
        game.optionsA = *m_args.optionsA;
    if (m_args.optionsB)
        game.optionsB = *m_args.optionsB;
    if (m_args.passOn14)
        game.relaunchValue = *m_args.passOn14;
    return true;
}

bool CGameApp::ConnectServer() {
    if (m_standAlone)
        return true;
    ShowStatus(kConnectingText, 1);
    CGameConnection* connection = GetConnection();
    std::string text;
    std::string cause;
    if (connection == nullptr) {
        text = "无法连接游戏服务器，请稍后再试。";
        cause = "no connection";
    } else {
        // Proxy, key and notify thread are set before Connect. The thread id is there because
        // InitInstance started the communication thread first.
        connection->LoadProxySettings(GetLobbyIniPath());
        connection->SetCipherKey();
        connection->SetNotifyThread(GetCommThreadId());
        // Tells a proxy that can't be reached from a server that can't; just the value 1 selects
        // the proxy's text below.
        int proxyFailed = 0;
        if (connection->Connect("", GetServerHost(), GetServerPort(), proxyFailed)) {
            // On failure the text shown comes from the check itself. The required version is kept
            // in the members because BuildLobbyReport passes it to the lobby.
            if (connection->CheckVersion(text, m_requiredMajor, m_requiredMinor)) {
                ShowStatus({}, 0);
                // A stop may have come during the last wait, so even a start that succeeded ends
                // here.
                return m_stopRequested ? StopStartup() : true;
            }
            cause = "version check";
        } else if (proxyFailed == 1) {
            text = "无法连接代理服务器【" + connection->GetProxyHost() + "】，请检查设置是否正确。";
            cause = "no connection to the proxy " + connection->GetProxyHost();
        } else {
            text = "无法连接游戏服务器，请稍后再试。";
            cause = "no connection to " + GetServerHost() + ":" + std::to_string(GetServerPort());
        }
    }
    // Stopped, the start ends at once rather than showing why it failed.
    if (m_stopRequested)
        return StopStartup();
    // The cause, with host and port, goes only to the log; the user sees the text alone.
    net::LogEvent("start-up failed", cause + ": " + text);
    ShowStatus(text, 1);
    // Keeps the text up for three seconds, since the false below ends the program.
    platform::BlockingSleep(kFailureShownMs);
    NotifyLobby(platform::HWND{});
    return false;
}

bool CGameApp::StartCommThread() {
    // The relay outlives the thread: a second start reuses it. It has to exist first, because the
    // thread is given its window.
    if (!m_statusRelay)
        m_statusRelay = std::make_unique<CStatusRelay>(CreateStatusView());
    m_commThread = CGameCommThread::Start(m_statusRelay->GetSafeHwnd());
    if (!m_commThread) {
        net::LogEvent("start-up failed", "the communication thread did not start");
        ShowMessageBox("通讯线程创建失败。", MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

// Does nothing without a thread, so it may be called twice or after a start that failed early.
void CGameApp::StopCommThread() {
    if (!m_commThread)
        return;
    m_commThread->Stop(kCommThreadStopMs);
    m_commThread.reset();
}

void CGameApp::ShowStatus(const std::string& utf8, int show) {
    if (!m_commThread)
        return;
    // The attached text is what tells showing from hiding: a message without one hides the status,
    // and utf8 is then ignored.
    if (show != 0)
        platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, 0, std::make_unique<StatusText>(utf8));
    else
        platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, 0);
}

bool CGameApp::ShowStatusFor(const std::string& utf8, int seconds) {
    if (!m_commThread)
        return false;
    // The seconds travel in the last number, where ShowStatus sends 0. False means that there is
    // no thread or that the message could not be posted.
    return platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, seconds,
                                       std::make_unique<StatusText>(utf8));
}

int CGameApp::ShowMessageBox(const std::string& utf8, unsigned type) {
    // A timed box, so that a start nobody attends (or a headless run) never waits for ever; running out
    // of time answers No.
    int seconds = kMessageBoxSeconds;
    TimedBoxArgs args;
    // The low four bits hold the buttons and the icon lies above them: MB_YESNO |
    // MB_ICONINFORMATION is 0x44, and 0x44 & 0xF gives 4, MB_YESNO.
    if ((type & 0xF) == MB_YESNO) {
        args.okText = "是";
        args.cancelText = "否";
        args.type = framework::MB_ICONASTERISK | framework::MB_OKCANCEL;
        return TimedMessageBox(utf8, seconds, args) == platform::IDOK ? IDYES : IDNO;
    }
    args.type = (type & MB_ICONSTOP) ? framework::MB_ICONHAND : 0;
    args.okOnly = true;
    // The result is dropped, because pressing OK and running out of time mean the same here.
    TimedMessageBox(utf8, seconds, args);
    return platform::IDOK;
}

std::unique_ptr<IStatusView> CGameApp::CreateStatusView() {
    const CGameSkin* skin = GetSkin();
    return std::make_unique<CCommWaitView>(skin != nullptr ? skin->GetSkinPath() : std::string());
}

platform::HWND CGameApp::GetStatusWnd() const {
    return m_statusRelay && m_statusRelay->View() ? m_statusRelay->View()->Window() : platform::HWND{};
}

namespace {

// Both kinds of timed box get their settings here, so the change from UTF-8 to QString is made in
// one place.
TimedMsgSettings MakeTimedSettings(const std::string& utf8, int seconds, const CGameApp::TimedBoxArgs& args,
                                   const std::string& title) {
    TimedMsgSettings settings;
    settings.text = QString::fromStdString(utf8);
    settings.okText = QString::fromStdString(args.okText);
    settings.cancelText = QString::fromStdString(args.cancelText);
    settings.caption = QString::fromStdString(title);
    settings.seconds = seconds;
    settings.type = args.type;
    settings.extraHeight = args.extraHeight;
    settings.extraWidth = args.extraWidth;
    settings.okOnly = args.okOnly;
    settings.okFocus = args.okFocus;
    return settings;
}

} // namespace

int CGameApp::TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) {
    // The title comes from the lobby record, which isn't there yet when ParseCommandLine asks its
    // question. During the start m_mainWnd is still empty too.
    CTimedMsgBox box(MakeTimedSettings(utf8, seconds, args, m_args.title), platform::WidgetFromHandle(m_mainWnd));
    const int result = box.DoModal();
    seconds = box.SecondsLeft();
    return result;
}

void CGameApp::TimedMessage(const std::string& utf8, int seconds, const TimedBoxArgs& args) {
    // The main window is passed twice, as the parent widget and as the handle the box needs to
    // close it at the end.
    CTimedMsgWnd::Create(MakeTimedSettings(utf8, seconds, args, m_args.title), platform::WidgetFromHandle(m_mainWnd),
                         m_mainWnd);
}

} // namespace framework
