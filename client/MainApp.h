#pragma once
// The game's application object, the one CGameApp of the program: it gives the framework the game's name,
// default port and version, owns the game's long-lived parts and hands them out through the framework's
// getters, reads the game's settings before the framework starts and writes them at the end, lets every
// game sound through only as the settings allow, and makes the main window once the start has succeeded.

#include "client/MainConnection.h"
#include "client/MainNotify.h"
#include "client/MainSkin.h"
#include "client/RoundInfo.h"
#include "client/Settings.h"
#include "framework/GameApp.h"
#include "framework/GameNotify.h"
#include "platform/ui/SkinLibrary.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QWidget;

namespace framework {
class CGameFrameWnd;
} // namespace framework

namespace platform {
class CLobbyLink;
} // namespace platform

namespace client {

inline constexpr char kGameName[] = "kmqt";
inline constexpr int kDefaultServerPort = 21430;
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 1;

// The knock of a pass, the one sound SilenceForPass keeps quiet.
inline constexpr int kPassSound = 2012;

class CMainApp : public framework::CGameApp {
public:
    // What the tests and the local demo change; the program itself takes the defaults.
    struct Setup {
        std::string appDir; // empty: the executable's folder
        std::unique_ptr<platform::SkinLibrary> skinLibrary; // null: the skin library on Qt
    };

    CMainApp();
    explicit CMainApp(Setup setup);
    ~CMainApp() override;

    // Reaches the lobby named by the command line's record, so that what the client tells the lobby
    // arrives there; false (the client then runs without a lobby) when the record or the lobby is missing.
    bool ConnectLobbyLink(const std::string& commandLine);

    // The settings, then the framework's start, then the main window; false ends the program.
    bool InitInstance() override;
    // The settings are written first, whatever the run changed.
    int ExitInstance() override;
    // The main frame, shown maximised with the lobby's title; false when it could not be made.
    virtual bool CreateMainWindow();

    void ReadSettings();
    void WriteSettings();
    GameSettings& GetSettings() { return m_settings; }
    const GameSettings& GetSettings() const { return m_settings; }

    // The sound gate: nothing while Silence is set, no pass knock while SilenceForPass is set. Flags 1
    // and 5 play asynchronously, 4 returns when the sound has ended.
    void PlaySound(int soundId, int flags) override;

    framework::CGameNotify* GetNotify() override;
    framework::CGameSkin* GetSkin() override { return &m_skin; }
    CMainSkin& GetMainSkin() { return m_skin; }
    framework::CGameConnection* GetConnection() override { return &m_connection; }
    CMainConnection& GetMainConnection() { return m_connection; }
    int GetEnterGameFlags() override { return 0; }
    std::span<std::uint8_t> GetGameDataBuffer() override { return m_roundInfo.GetGameDataBuffer(); }
    CRoundInfo& GetRoundInfo() { return m_roundInfo; }

    // The modal timed box with "确定" and "取消"; IDOK or IDCANCEL.
    int MessageBoxTimed(const std::string& utf8, int seconds, int type);
    // Shows and enables, or hides and disables, one of the table's controls; an onlooker's are always
    // hidden. True when the control was disabled before.
    bool ShowControl(QWidget* control, int show);

protected:
    // The main frame with its panes, not yet shown; null when it could not be made.
    virtual std::unique_ptr<framework::CGameFrameWnd> CreateFrame();

private:
    std::unique_ptr<platform::SkinLibrary> AdoptSetup(Setup& setup);

    std::unique_ptr<platform::SkinLibrary> m_skinLibrary;
    CMainSkin m_skin;
    GameSettings m_settings;
    CMainConnection m_connection;
    // The hand's numbers; its game-table record is the block the framework's replies fill.
    CRoundInfo m_roundInfo{*this};
    // Made after the round information, whose record it fills on every game start.
    CMainNotify m_notify{*this, m_roundInfo};
    std::unique_ptr<platform::CLobbyLink> m_lobbyLink;
    std::unique_ptr<framework::CGameFrameWnd> m_frame;
};

} // namespace client
