/*
 * Holds the game application's start-up values and answers questions from them: where its files
 * lie, which addresses it uses, whether a game is running. The paths build on each other:
 * GetAppDir() leads to the game INI, that to the platform INI, and that to the lobby folder with
 * the user and portrait paths. These paths aren't stored; a call works its path out again. Table
 * data goes on to m_tables together with the player's own user id and seat.
 */
#include "framework/GameApp.h"

#include "framework/GameCommThread.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "framework/PlatformIni.h"
#include "framework/StatusRelay.h"
#include "framework/TextUtils.h"
#include "platform/core/Cp936.h"
#include "platform/core/Ini.h"
#include "platform/core/Paths.h"

#include <QGuiApplication>
#include <QScreen>

#include <filesystem>

namespace framework {

namespace {

constexpr std::size_t kMaxIniPathBytes = 259;

// The platform's web address (ending in '/'): a setting of the game INI, with the built-in default.
constexpr char kPlatformSection[] = "PLATFORM";
constexpr char kWebAddressKey[] = "WebAddress";
constexpr char kDefaultWebAddress[] = "http://www.kmqt-games.invalid/";

// The limit counts bytes in code page 936, where a Chinese character takes two, rather than in
// UTF-8, where it mostly takes three.
std::string Bounded(const std::string& utf8, std::size_t maxBytes) {
    return platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(utf8, maxBytes));
}

int ScreenIsSmall() {
    if (QGuiApplication::instance() == nullptr)
        return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->geometry().height() <= 600 ? 1 : 0;
}

} // namespace

CGameApp::CGameApp(std::string gameName, int defaultPort, int versionMajor, int versionMinor)
    : m_smallScreen(ScreenIsSmall()), m_versionMajor(versionMajor), m_versionMinor(versionMinor),
      m_defaultPort(defaultPort), m_gameName(std::move(gameName)) {}

CGameApp::~CGameApp() {
    if (m_relaunch)
        Relaunch();
    StopCommThread();
}

std::string CGameApp::JoinArguments(int argc, const char* const* argv) {
    std::string line;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

platform::ThreadId CGameApp::GetCommThreadId() const {
    return m_commThread ? m_commThread->GetThreadId() : platform::ThreadId{};
}

int CGameApp::IsGameInProgress() {
    // The game clock belongs to the frame's table view; without a frame no game can run.
    CGameFrameWnd* frame = GetMainFrame();
    CGameTableView* table = frame != nullptr ? frame->GetTableView() : nullptr;
    // The clock's timer id stands for a running game: 0 means none.
    return table != nullptr && table->GetClockTimerId() != 0 ? 1 : 0;
}

CGameFrameWnd* CGameApp::GetMainFrame() {
    // Null when the window isn't a CGameFrameWnd, so callers have to check.
    return dynamic_cast<CGameFrameWnd*>(platform::FromHandle(m_mainWnd));
}

void CGameApp::PlaySound(int, int) {}

void CGameApp::LoadTablePlayers(const RandomTableRecord& record) {
    m_tables.LoadTablePlayers(record, m_args.userId, m_args.chair, m_args.tableNo);
}

bool CGameApp::LoadTableData(ConstBytes payload) {
    return m_tables.LoadTableData(payload, OwnSeat{m_args.userId, m_args.chair, m_args.lookOn});
}

void CGameApp::SetRequiredVersion(int major, int minor) {
    m_requiredMajor = major;
    m_requiredMinor = minor;
}

std::string CGameApp::GetAppDir() const {
    if (m_appDir.empty())
        return platform::ExecutableDir();
    // Callers append file names directly, so the '/' is added when missing: "/opt/game" becomes
    // "/opt/game/".
    return m_appDir.back() == '/' ? m_appDir : m_appDir + '/';
}

std::string CGameApp::GetTempDir() const {
    const std::string dir = GetAppDir() + "temp/";
    // A failure is ignored and the path returned all the same, so a caller can't take the folder
    // for granted.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

std::string CGameApp::GetGameIniPath() const {
    return GetAppDir() + m_gameName + ".ini";
}

std::string CGameApp::GetSkinPath() const {
    return Bounded(platform::GetPrivateProfileString("SKIN", "Path", "", GetGameIniPath()), kMaxIniPathBytes);
}

std::string CGameApp::GetPlatformIniPath() const {
    // The qualifier picks the free function; without it the name would find this member, which
    // takes no argument.
    return framework::GetPlatformIniPath(GetGameIniPath());
}

std::string CGameApp::GetLobbyDir() const {
    return framework::GetLobbyDir(GetPlatformIniPath());
}

std::string CGameApp::GetLobbyIniPath() const {
    // Appended without a separator, so GetLobbyDir() has to end in '/'.
    return GetLobbyDir() + "VudaRize.ini";
}

std::string CGameApp::GetUserDatPath() const {
    return GetLobbyDir() + "users/" + std::to_string(m_args.userId) + ".dat";
}

std::string CGameApp::GetPortraitDir() const {
    return GetLobbyDir() + "Share/Image/portrait/";
}

std::string CGameApp::GetWebAddress() const {
    std::string web = platform::GetPrivateProfileString(kPlatformSection, kWebAddressKey, "", GetGameIniPath());
    TrimSpaces(web);
    // Checked after trimming, so a setting of blanks counts as missing, and before back(), which
    // needs a non-empty string.
    if (web.empty())
        web = kDefaultWebAddress;
    if (web.back() != '/')
        web += '/';
    return web;
}

std::string CGameApp::GetSkinUrl() const {
    return GetWebAddress() + "skin/" + m_gameName + "/";
}

std::string CGameApp::GetAdvertUrl() const {
    std::string url =
        Bounded(platform::GetPrivateProfileString("ADVERT", "WWW3", "", GetGameIniPath()), kMaxIniPathBytes);
    // A setting that isn't blank wins; otherwise the address is built from the game id, with
    // "/advert/window/12/rn.htm" after the base for game 12.
    TrimSpaces(url);
    if (!url.empty())
        return url;
    return m_tables.Game().AdvertBase() + "/advert/window/" + std::to_string(m_args.gameId) + "/rn.htm";
}

std::string CGameApp::GetMachineId() const {
    return framework::GetMachineId(GetPlatformIniPath());
}

} // namespace framework
