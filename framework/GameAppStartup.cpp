#include "framework/GameApp.h"

#include "framework/CommMessages.h"
#include "framework/GameCommThread.h"
#include "framework/GameConnection.h"
#include "framework/StatusRelay.h"
#include "net/Log.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"

#include <QMessageBox>

#include <cstdio>

namespace framework {

namespace {

constexpr std::uint32_t kLogFlags = 0xA001D;
constexpr std::uint32_t kCommThreadStopMs = 1000;
constexpr std::uint32_t kFailureShownMs = 3000;

} // namespace

bool CGameApp::InitInstance() {
    net::InitLog("Game", kLogFlags);
    if (!ParseCommandLine())
        return false;
    // Sockets, the socket window class and the rich-edit library need no start on this system.
    if (!StartCommThread())
        return false;
    return ConnectServer();
}

int CGameApp::ExitInstance() {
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
    m_args = std::move(*args);
    GameInfo& game = m_tables.Game();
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
    if (connection == nullptr) {
        text = "无法连接游戏服务器，请稍后再试。";
    } else {
        connection->LoadProxySettings(GetLobbyIniPath());
        connection->SetCipherKey();
        connection->SetNotifyThread(GetCommThreadId());
        int proxyFailed = 0;
        if (connection->Connect("", GetServerHost(), GetServerPort(), proxyFailed)) {
            if (connection->CheckVersion(text, m_requiredMajor, m_requiredMinor)) {
                ShowStatus({}, 0);
                return true;
            }
        } else if (proxyFailed == 1) {
            text = "无法连接代理服务器【" + connection->GetProxyHost() + "】，请检查设置是否正确。";
        } else {
            text = "无法连接游戏服务器，请稍后再试。";
        }
    }
    ShowStatus(text, 1);
    platform::BlockingSleep(kFailureShownMs);
    NotifyLobby(platform::HWND{});
    return false;
}

bool CGameApp::StartCommThread() {
    if (!m_statusRelay)
        m_statusRelay = std::make_unique<CStatusRelay>(CreateStatusView());
    m_commThread = CGameCommThread::Start(m_statusRelay->GetSafeHwnd());
    if (!m_commThread) {
        ShowMessageBox("通讯线程创建失败。", MB_OK | MB_ICONHAND);
        return false;
    }
    return true;
}

void CGameApp::StopCommThread() {
    if (!m_commThread)
        return;
    m_commThread->Stop(kCommThreadStopMs);
    m_commThread.reset();
}

void CGameApp::ShowStatus(const std::string& utf8, int show) {
    if (!m_commThread)
        return;
    if (show != 0)
        platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, 0, std::make_unique<StatusText>(utf8));
    else
        platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, 0);
}

bool CGameApp::ShowStatusFor(const std::string& utf8, int seconds) {
    if (!m_commThread)
        return false;
    return platform::PostThreadMessage(GetCommThreadId(), WM_COMM_STATUS, 0, seconds,
                                       std::make_unique<StatusText>(utf8));
}

int CGameApp::ShowMessageBox(const std::string& utf8, unsigned type) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(m_args.title));
    box.setText(QString::fromStdString(utf8));
    box.setIcon((type & MB_ICONHAND) ? QMessageBox::Critical : QMessageBox::Information);
    if ((type & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 1;
}

std::unique_ptr<IStatusView> CGameApp::CreateStatusView() {
    return nullptr;
}

} // namespace framework
