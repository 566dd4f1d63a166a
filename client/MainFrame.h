#pragma once
// The game's main window: the table on the left and, on the right, a column of the operation pane, the
// advert and scoreboard pane, the player list and the chat. The frame hands the panes to the framework,
// tells every pane when the game has been entered, answers the push handlers' two ways of leaving the
// table, shows the player details beside the player list and runs the operation pane's commands.

#include "controls/StyledSplitter.h"
#include "framework/GameFrameWnd.h"

#include <memory>

namespace framework {
class CGameConnection;
struct PlayerInfo;
} // namespace framework

namespace client {

class CAdvertView2;
class CChatView;
class CMainApp;
class COperateView;
class CPlayerInfoDlg;
class CPlayerView;
class CSettingsDlg;

inline constexpr int ID_RULES = 1001;
inline constexpr int ID_SETTINGS = 1002;
inline constexpr int ID_SPARE = 1003;
inline constexpr int ID_EXIT = 1004;
// What the table view hears after the settings changed: sound off, or sound on.
inline constexpr int ID_TABLE_SOUND_OFF = 1092;
inline constexpr int ID_TABLE_SOUND_ON = 1087;

inline constexpr int kMinFrameHeight = 500;
inline constexpr int kOperatePaneHeight = 50;
inline constexpr int kAdvertPaneHeight = 128;
inline constexpr int kPlayerListHeight = 168;
inline constexpr int kSmallScreenPlayerListHeight = 104;

// The right column's splitter: the bar under the operation pane stays where it is. Within five pixels of
// the locked position the mouse neither shows the splitter cursor nor starts a drag.
class CMainSplitter : public controls::CStyledSplitter {
public:
    using CStyledSplitter::CStyledSplitter;

    void SetLockedPosition(int y) { m_locked = y; }
    int LockedPosition() const { return m_locked; }
    bool DragAllowed() const { return m_dragAllowed; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_dragAllowed = false;
    int m_locked = 0;
};

class CMainFrame : public framework::CGameFrameWnd {
public:
    explicit CMainFrame(CMainApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Made, with its panes, and every pane told it is ready; null when any part could not be made.
    static std::unique_ptr<CMainFrame> Create(CMainApp& app);
    // The panes' one-time start, after the frame has made them all.
    void InitialUpdateFrame();

    QWidget* GetDialogBar() override { return m_dialogBar; }
    framework::CGameTableView* GetTableView() override { return m_tableView; }
    framework::CGameChatView* GetChatView() override;
    framework::CGamePlayerView* GetPlayerView() override;
    void OnSkinChanged() override;
    virtual framework::CGameConnection* GetConnection();

    CMainApp& GetMainApp() const { return m_mainApp; }
    CAdvertView2* GetAdvertView() const { return m_advertView; }
    CPlayerView* GetPlayerPane() const { return m_playerView; }
    CChatView* GetChatPane() const { return m_chatView; }
    COperateView* GetOperateView() const { return m_operateView; }
    // Null until the first player's details are shown.
    CPlayerInfoDlg* GetPlayerInfoDlg() const { return m_playerInfoDlg; }
    controls::CStyledSplitter* GetOuterSplitter() const { return m_outerSplitter; }
    CMainSplitter* GetRightSplitter() const { return m_rightSplitter; }
    // The chat column's pane: the chat pane, or the blank one that took its place.
    QWidget* GetChatColumnPane() const;

    void OnRules();
    void OnSettings();
    void OnExit();
    void ShowPlayerInfo(framework::PlayerInfo* player) override;

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnDestroy() override;

    // The pane layout; false when a splitter or a pane could not be made.
    virtual bool OnCreateClient();
    // The table on the left.
    virtual framework::CGameTableView* CreateTableView(QWidget* parent);
    // The chat pane; null when it cannot be made, and a blank pane takes its place.
    virtual CChatView* CreateChatView(QWidget* parent);
    // The screen the layout is measured on: its width in pixels.
    virtual int GetScreenWidth() const;
    // IDOK when the user confirmed the dialog.
    virtual int RunSettingsDialog(CSettingsDlg& dialog);

    platform::LRESULT OnGameEntered() override;
    void OnQuitTable();
    void OnCloseTable();

private:
    void LoadTableSkin();

    CMainApp& m_mainApp;
    framework::CGameTableView* m_tableView = nullptr;
    CAdvertView2* m_advertView = nullptr;
    CPlayerView* m_playerView = nullptr;
    CChatView* m_chatView = nullptr;
    // A child window of the frame, made on first use and only hidden afterwards.
    CPlayerInfoDlg* m_playerInfoDlg = nullptr;
    COperateView* m_operateView = nullptr;
    QWidget* m_dialogBar = nullptr;
    controls::CStyledSplitter* m_outerSplitter = nullptr;
    CMainSplitter* m_rightSplitter = nullptr;
};

} // namespace client
