/*
 * Runs the client from start to end: InitInstance loads the settings, lets the framework start and
 * then builds and shows the main frame, and ExitInstance writes the settings back. A start step
 * that fails ends the sequence, so no window is made after a failed framework start. The lobby
 * link is connected by a separate call that takes the command line. The settings held here are
 * shared state: the frame's settings dialog changes them in place and the next PlaySound obeys
 * them.
 */
#include "client/MainApp.h"

#include "client/MainFrame.h"
#include "framework/Sounds.h"
#include "framework/core/LobbyArgs.h"
#include "net/EventLog.h"
#include "platform/ui/LobbyLink.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtSkinLibrary.h"
#include "platform/ui/SkinLibrary.h"

#include <QWidget>

namespace client {

CMainApp::CMainApp() : CMainApp(Setup{}) {}

// The initialisers depend on the order in which the class declares its members: m_skinLibrary
// comes before m_skin, so AdoptSetup has set the folder by the time GetAppDir is read for m_skin.
// Swapping the two declarations would break this.
CMainApp::CMainApp(Setup setup)
    : CGameApp(kGameName, kDefaultServerPort, kVersionMajor, kVersionMinor), m_skinLibrary(AdoptSetup(setup)),
      m_skin(*m_skinLibrary, GetAppDir(), GetGameIniPath()), m_connection(*this) {}

CMainApp::~CMainApp() {
    // The windows go while the members they use still exist, and before the communication thread
    // is stopped.
    m_frame.reset();
    StopCommThread();
}

std::unique_ptr<platform::SkinLibrary> CMainApp::AdoptSetup(Setup& setup) {
    // Runs before the skin manager is made, which keeps the folder it was given.
    if (!setup.appDir.empty())
        SetAppDir(setup.appDir);
    if (setup.skinLibrary)
        return std::move(setup.skinLibrary);
    return std::make_unique<platform::QtSkinLibrary>();
}

bool CMainApp::ConnectLobbyLink(const std::string& commandLine) {
    const auto args = framework::ParseLobbyArgs(commandLine, kDefaultServerPort);
    if (!args)
        return false;
    std::string error;
    m_lobbyLink = platform::CLobbyLink::Connect(platform::HwndFromParam(args->lobbyWnd), &error);
    if (!m_lobbyLink) {
        // Before the start, which would start the log only after this.
        StartLog();
        net::LogEvent("no lobby link", error);
    }
    return m_lobbyLink != nullptr;
}

bool CMainApp::InitInstance() {
    ReadSettings();
    if (!CGameApp::InitInstance())
        return false;
    return CreateMainWindow();
}

int CMainApp::ExitInstance() {
    WriteSettings();
    return CGameApp::ExitInstance();
}

void CMainApp::ReadSettings() {
    m_settings = ReadGameSettings(GetGameIniPath());
}

void CMainApp::WriteSettings() {
    WriteGameSettings(m_settings, GetGameIniPath());
}

std::unique_ptr<framework::CGameFrameWnd> CMainApp::CreateFrame() {
    return CMainFrame::Create(*this);
}

bool CMainApp::CreateMainWindow() {
    m_frame = CreateFrame();
    if (!m_frame)
        return false;
    NotifyMainWindow(m_frame->GetSafeHwnd());
    // The frame is made topmost so that nothing covers it while it is built; shown, it is an ordinary
    // window again.
    m_frame->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Changing a window flag hides a Qt window, so the showing has to follow it.
    m_frame->ActivateFrame(platform::SW_SHOWMAXIMIZED);
    m_frame->raise();
    m_frame->activateWindow();
    m_frame->setWindowTitle(QString::fromStdString(GetTitle()));
    return true;
}

void CMainApp::PlaySound(int soundId, int flags) {
    if (m_settings.silence != 0)
        return;
    if (soundId == kPassSound && m_settings.silenceForPass != 0)
        return;
    framework::PlaySoundResourceEx(soundId, static_cast<platform::UINT>(flags));
}

framework::CGameNotify* CMainApp::GetNotify() {
    return &m_notify;
}

int CMainApp::MessageBoxTimed(const std::string& utf8, int seconds, int type) {
    TimedBoxArgs args;
    args.okText = "确定";
    args.cancelText = "取消";
    args.type = type;
    return TimedMessageBox(utf8, seconds, args);
}

bool CMainApp::ShowControl(QWidget* control, int show) {
    if (control == nullptr)
        return false;
    if (IsLookOn())
        show = 0;
    if (show == 0)
        m_skinLibrary->BeforeHideWindow(platform::HandleOf(control));
    // Read before the change below. Qt also reports a control as disabled while its parent is
    // disabled.
    const bool wasDisabled = !control->isEnabled();
    control->setVisible(show != 0);
    control->setEnabled(show != 0);
    return wasDisabled;
}

} // namespace client
