#pragma once
// The application base of every card game client of the platform: it reads the lobby's record, starts
// the communication thread, has the connection connect and check the version, tells the lobby the main
// window and at the end sends it the closing report, and answers every other part's questions about the
// own user, the room, the table, the options and the paths.
//
// It never names the game's classes: the connection, the push dispatcher, the skin manager, the frame and
// the game-data block are reached through virtual getters whose defaults give nothing.

#include "framework/PortraitLists.h"
#include "framework/core/LobbyArgs.h"
#include "framework/core/LobbyRecords.h"
#include "framework/core/PlayerTables.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace framework {

class CGameCommThread;
class CGameConnection;
class CGameFrameWnd;
class CGameNotify;
class CGameSkin;
class CStatusRelay;
class IStatusView;

// Bits of the room option words.
inline constexpr std::uint32_t kOptionSilverRoom = 1u << 2; // word A
inline constexpr std::uint32_t kOptionLeaveLocked = 1u << 14; // word A: no leaving during a game
inline constexpr std::uint32_t kOptionAutoReady = 1u << 1; // word B: ready on arrival
inline constexpr std::uint32_t kOptionRandomTable = 1u << 6; // word B

// Message box types and answers of ShowMessageBox.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr char kConnectingText[] = "正在连接游戏服务器......";

class CGameApp {
public:
    CGameApp(std::string gameName, int defaultPort, int versionMajor, int versionMinor);
    virtual ~CGameApp();
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // The record the process was started with: its arguments joined by blanks, as one command line.
    void SetCommandLine(std::string commandLine) { m_commandLine = std::move(commandLine); }
    static std::string JoinArguments(int argc, const char* const* argv);

    // The framework's part of the start; false ends the program.
    virtual bool InitInstance();
    virtual int ExitInstance();
    // The dated log of this run, in the program's folder; InitInstance starts it, and anything that
    // logs before it may start it earlier.
    void StartLog();

    // A stop signal: with a main window, it closes the way its close button does; during the start, the
    // waits of the connection end at once and the start ends with its report to the lobby.
    void RequestStop();
    bool IsStopRequested() const { return m_stopRequested; }

    bool ParseCommandLine();
    bool ConnectServer();
    bool StartCommThread();
    void StopCommThread();
    bool HasCommThread() const { return m_commThread != nullptr; }
    platform::ThreadId GetCommThreadId() const;

    // The game's parts; the defaults give nothing.
    virtual int IsGameInProgress();
    virtual CGameNotify* GetNotify() { return nullptr; }
    virtual CGameSkin* GetSkin() { return nullptr; }
    virtual CGameConnection* GetConnection() { return nullptr; }
    // The frame of the main window, on the GUI thread; null before the frame exists and after it has gone.
    virtual CGameFrameWnd* GetMainFrame();
    virtual int GetEnterGameFlags() { return 0; }
    virtual std::span<std::uint8_t> GetGameDataBuffer() { return {}; }
    virtual void PlaySound(int soundId, int flags);
    virtual int ReservedHook() { return 0; }
    virtual bool Relaunch();
    virtual void StartLobby();
    virtual void LeaveTable();
    virtual bool RunSelf(const std::string& arguments);
    virtual void ListSoundFolders(std::vector<std::string>& list0, std::vector<std::string>& list1);
    virtual void LoadTablePlayers(const RandomTableRecord& record);

    // What stands in for the system's services; tests replace them.
    // A modal message box with the given text and MB_ type (MB_OK or MB_YESNO with an icon); returns IDOK,
    // IDYES or IDNO.
    virtual int ShowMessageBox(const std::string& utf8, unsigned type);
    // Starts a program from an argument vector (argv[0] included), never through a shell.
    virtual bool LaunchProcess(const std::string& path, const std::vector<std::string>& argv);
    // What opens a checked web address in the desktop's browser; it runs on a thread of its own and
    // must not reach back into the application.
    using BrowserLauncher = std::function<bool(const std::string& address)>;
    virtual BrowserLauncher GetBrowserLauncher() const;
    // The view of the status texts, made on the GUI thread when the communication thread starts.
    virtual std::unique_ptr<IStatusView> CreateStatusView();

    // The lobby record and the game block.
    const LobbyArgs& GetLobbyArgs() const { return m_args; }
    std::int32_t GetGameId() const { return m_args.gameId; }
    const std::string& GetServerHost() const { return m_args.serverHost; }
    std::int32_t GetRoomId() const { return m_args.roomId; }
    platform::HWND GetLobbyWnd() const { return static_cast<platform::HWND>(m_args.lobbyWnd); }
    std::int32_t GetUserId() const { return m_args.userId; }
    std::int32_t GetTableNo() const { return m_args.tableNo; }
    std::int32_t GetChairNo() const { return m_args.chair; }
    int IsLookOn() const { return m_args.lookOn; }
    const std::string& GetTitle() const { return m_args.title; }
    int GetServerPort() const { return m_args.port; }
    std::int32_t GetOptionsA() const { return m_tables.Game().optionsA; }
    std::int32_t GetOptionsB() const { return m_tables.Game().optionsB; }
    void SetOptionsA(std::int32_t value) { m_tables.Game().optionsA = value; }
    int IsSilverRoom() const { return HasBit(GetOptionsA(), kOptionSilverRoom); }
    int IsLeaveLocked() const { return HasBit(GetOptionsA(), kOptionLeaveLocked); }
    int IsAutoReady() const { return HasBit(GetOptionsB(), kOptionAutoReady); }
    int IsRandomTable() const { return HasBit(GetOptionsB(), kOptionRandomTable); }
    int IsStandAlone() const { return m_standAlone; }
    int IsSmallScreen() const { return m_smallScreen; }
    // Screens of at most 600 lines count as small; a test may say otherwise.
    void SetSmallScreen(int flag) { m_smallScreen = flag; }
    int IsResumingGame() const { return m_resuming; }
    void SetResumingGame(int flag) { m_resuming = flag; }
    void SetRelaunch(int flag) { m_relaunch = flag; }
    int IsRelaunchSet() const { return m_relaunch; }
    int GetVersionMajor() const { return m_versionMajor; }
    int GetVersionMinor() const { return m_versionMinor; }
    const std::string& GetGameName() const { return m_gameName; }
    std::int32_t GetGameInfoValue() const { return m_tables.Game().enterValue; }
    std::string GetAreaName() const { return m_tables.Game().AreaName(); }
    std::string GetRoomName() const { return m_tables.Game().RoomName(); }
    std::string GetNoticeServer() const { return m_tables.Game().NoticeBase(); }
    std::int32_t GetNoticeFileId() const { return m_tables.Game().noticeFileId; }
    void SetRequiredVersion(int major, int minor);
    int GetRequiredMajor() const { return m_requiredMajor; }
    int GetRequiredMinor() const { return m_requiredMinor; }
    void SetInGameAtDisconnection(int flag) { m_inGameAtDisconnection = flag; }
    int GetInGameAtDisconnection() const { return m_inGameAtDisconnection; }

    // The player tables and the lobby's blocks.
    CPlayerTables& GetTables() { return m_tables; }
    const CPlayerTables& GetTables() const { return m_tables; }
    // The lobby's table data; true when the own record sits where the command line said.
    bool LoadTableData(ConstBytes payload);
    PlayerInfo* FindPlayer(std::int32_t userId) { return m_tables.FindPlayer(userId); }
    // The portraits of one face, and of every seated player, from the lobby's portrait folder.
    void LoadPortrait(std::int32_t faceId) { m_portraits.LoadPortrait(faceId, GetPortraitDir()); }
    void LoadPortraits() { m_portraits.LoadPortraits(m_tables, GetPortraitDir()); }
    const CPortraitLists& GetPortraits() const { return m_portraits; }
    std::int32_t GetPlayerChair(std::int32_t userId) const { return m_tables.GetPlayerChair(userId); }

    // Paths; directories end in '/'.
    std::string GetAppDir() const;
    // Moves everything below the executable's folder elsewhere (the local demo and the tests).
    void SetAppDir(std::string dir) { m_appDir = std::move(dir); }
    std::string GetTempDir() const;
    std::string GetGameIniPath() const;
    std::string GetSkinPath() const;
    std::string GetPlatformIniPath() const;
    std::string GetLobbyDir() const;
    std::string GetLobbyIniPath() const;
    std::string GetUserDatPath() const;
    std::string GetPortraitDir() const;
    // The platform's web site, ending in '/'; the skin and rules pages live below it.
    std::string GetWebAddress() const;
    std::string GetSkinUrl() const;
    std::string GetAdvertUrl() const;
    std::string GetMachineId() const;

    // The timed boxes over the main window: the modal one returns IDOK or IDCANCEL and writes the seconds
    // left back; the modeless one returns at once and closes the main window when it ends.
    struct TimedBoxArgs {
        std::string okText;
        std::string cancelText;
        int type = 0;
        int extraHeight = 0;
        int extraWidth = 0;
        bool okOnly = false;
        bool okFocus = false;
    };
    virtual int TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args);
    virtual void TimedMessage(const std::string& utf8, int seconds, const TimedBoxArgs& args);

    // The status dialog's window, HWND{} before the communication thread starts.
    platform::HWND GetStatusWnd() const;
    // Status texts through the communication thread; nothing happens without one.
    void ShowStatus(const std::string& utf8, int show);
    bool ShowStatusFor(const std::string& utf8, int seconds);
    void OpenUrl(const std::string& address);
    // A marked-up line into the main frame's chat view, when there is one.
    void AppendChat(const std::string& markup);

    // The main window, once the game has made it.
    platform::HWND GetMainWnd() const { return m_mainWnd; }
    void NotifyMainWindow(platform::HWND window);
    // The closing report; window may be HWND{} when the client ends before it has one.
    void NotifyLobby(platform::HWND window);
    LobbyReport BuildLobbyReport(platform::HWND window) const;
    void CloseConnection();

private:
    // The start ends on a stop signal: the lobby hears of it as of a failed start.
    bool StopStartup();
    static int HasBit(std::int32_t word, std::uint32_t bit) { return (static_cast<std::uint32_t>(word) & bit) ? 1 : 0; }
    std::string ExecutablePath() const;

    int m_smallScreen = 0;
    int m_standAlone = 0;
    int m_relaunch = 0;
    int m_requiredMajor = 0;
    int m_requiredMinor = 0;
    const int m_versionMajor;
    const int m_versionMinor;
    const int m_defaultPort;
    const std::string m_gameName;
    int m_inGameAtDisconnection = 0;
    int m_resuming = 0;
    LobbyArgs m_args;
    CPlayerTables m_tables;
    CPortraitLists m_portraits;

    std::string m_commandLine;
    std::string m_appDir;
    platform::HWND m_mainWnd{};
    std::unique_ptr<CStatusRelay> m_statusRelay;
    std::unique_ptr<CGameCommThread> m_commThread;
    bool m_stopRequested = false;
};

} // namespace framework
