/*
 * Builds the main window and routes its commands. Create loads the frame and then runs the first
 * update of the panes; OnCreate and OnCreateClient lay out the table on the left and a column of
 * operate, advert, player and chat panes on the right, after which the skin is applied. From then
 * on OnMessage passes menu commands and the table's quit and close messages to their handlers and
 * leaves other messages to the framework. The handlers share the pane pointers and check them for
 * null where they use them.
 */
#include "client/MainFrame.h"

#include "client/AdvertView2.h"
#include "client/ChatView.h"
#include "client/MainApp.h"
#include "client/OperateView.h"
#include "client/PlayerInfoDlg.h"
#include "client/PlayerView.h"
#include "client/RoundInfo.h"
#include "client/SettingsDlg.h"
#include "client/TableView.h"
#include "framework/CommMessages.h"
#include "framework/GameConnection.h"
#include "framework/GameSkin.h"
#include "framework/GameTableView.h"
#include "framework/WaitCursor.h"
#include "framework/core/PlayerInfo.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SkinLibrary.h"
#include "resources/OperateDialog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace client {

namespace {

constexpr int kDeadBand = 5;
constexpr int kPlayerInfoGap = 5;

} // namespace

// Keeps the bar at m_locked fixed while drags elsewhere still work. With m_locked at 200,
// positions 195 to 205 are blocked, and 194 or 206 reach the splitter. Inside the band the resize
// cursor is removed and the event goes directly to QWidget, past the splitter's own handling.
void CMainSplitter::mouseMoveEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    m_dragAllowed = y < m_locked - kDeadBand || y > m_locked + kDeadBand;
    if (m_dragAllowed) {
        CStyledSplitter::mouseMoveEvent(event);
        return;
    }
    unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void CMainSplitter::mousePressEvent(QMouseEvent* event) {
    // A press that comes without a move first is judged by where it lands.
    const int y = event->position().toPoint().y();
    m_dragAllowed = y < m_locked - kDeadBand || y > m_locked + kDeadBand;
    if (m_dragAllowed)
        CStyledSplitter::mousePressEvent(event);
}

CMainFrame::CMainFrame(CMainApp& app, QWidget* parent) : CGameFrameWnd(app, parent), m_mainApp(app) {}

CMainFrame::~CMainFrame() = default;

// The constructor only stores the application, so the frame is not usable before LoadFrame has
// succeeded. When it fails, the unique_ptr destroys the frame and the caller gets null.
std::unique_ptr<CMainFrame> CMainFrame::Create(CMainApp& app) {
    auto frame = std::make_unique<CMainFrame>(app);
    if (!frame->LoadFrame())
        return nullptr;
    frame->InitialUpdateFrame();
    return frame;
}

void CMainFrame::InitialUpdateFrame() {
    if (m_outerSplitter == nullptr)
        return;
    // The chat row is fetched from the splitter and not from m_chatView, since that pointer is
    // null when CChatView2 fills the row. The dynamic_cast gives null for a pane of another type,
    // which the loop skips.
    for (auto* pane :
         {static_cast<framework::CGameFormView*>(m_tableView), static_cast<framework::CGameFormView*>(m_operateView),
          static_cast<framework::CGameFormView*>(m_advertView), static_cast<framework::CGameFormView*>(m_playerView),
          dynamic_cast<framework::CGameFormView*>(GetChatColumnPane())}) {
        if (pane != nullptr)
            pane->OnInitialUpdate();
    }
}

framework::CGameChatView* CMainFrame::GetChatView() {
    return m_chatView;
}

framework::CGamePlayerView* CMainFrame::GetPlayerView() {
    return m_playerView;
}

framework::CGameConnection* CMainFrame::GetConnection() {
    return m_mainApp.GetConnection();
}

QWidget* CMainFrame::GetChatColumnPane() const {
    return m_rightSplitter != nullptr ? m_rightSplitter->GetPane(3, 0) : nullptr;
}

// The frame is not shown yet when the columns are sized, so the screen it will fill is measured;
// its own width serves only when there is no primary screen.
int CMainFrame::GetScreenWidth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : width();
}

int CMainFrame::OnCreate() {
    if (CGameFrameWnd::OnCreate() == -1)
        return -1;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar has no height of its own; the skin library wants its button to exist.
    m_dialogBar = new QWidget(this);
    platform::BuildDialog(resources::kDialogBarDialog, m_dialogBar);
    m_dialogBar->setFixedHeight(0);
    layout->addWidget(m_dialogBar);
    // Has to come before the next addWidget, because it sets m_outerSplitter. With stretch 1
    // beside a bar of height 0, the splitter takes the whole frame.
    if (!OnCreateClient())
        return -1;
    layout->addWidget(m_outerSplitter, 1);
    // Topmost until the application shows it, so nothing covers the frame while it is being built.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumHeight(kMinFrameHeight);
    return 0;
}

bool CMainFrame::OnCreateClient() {
    framework::CGameApp& app = GetApp();
    auto* outer = new controls::CStyledSplitter(this);
    if (!outer->CreateStatic(1, 2))
        return false;
    const int screenWidth = GetScreenWidth();
    const int playerListHeight = app.IsSmallScreen() ? kSmallScreenPlayerListHeight : kPlayerListHeight;

    framework::CGameTableView* table = CreateTableView(outer);
    if (table == nullptr)
        return false;
    outer->SetPane(0, 0, table);
    // The table gets 13/18 of the screen's width: 1920 gives 24960 / 18 = 1386 pixels. Multiplying
    // first keeps the rounding loss below one pixel; dividing first would give 13 * 106 = 1378.
    outer->SetColumnInfo(0, 13 * screenWidth / 18, 0);

    auto* right = new CMainSplitter(outer);
    if (!right->CreateStatic(4, 1))
        return false;
    outer->SetPane(0, 1, right);

    auto* operate = new COperateView(app, right);
    right->SetPane(0, 0, operate);
    right->SetRowInfo(0, kOperatePaneHeight, 0);
    // The locked position equals the height of the first row, so the bar below the operate pane is
    // the one that cannot be dragged.
    right->SetLockedPosition(kOperatePaneHeight);
    auto* advert = new CAdvertView2(app, right);
    right->SetPane(1, 0, advert);
    right->SetRowInfo(1, kAdvertPaneHeight, 0);
    auto* players = new CPlayerView(m_mainApp, right);
    right->SetPane(2, 0, players);
    right->SetRowInfo(2, playerListHeight, 0);
    CChatView* chat = CreateChatView(right);
    if (chat != nullptr)
        right->SetPane(3, 0, chat);
    else
        right->SetPane(3, 0, new CChatView2(app, right));
    right->SetRowInfo(3, 0, 0);

    // The members are set only once the panes are in place, so an early false above leaves them
    // untouched. OnSkinChanged reads them and therefore has to come after.
    m_outerSplitter = outer;
    m_rightSplitter = right;
    m_tableView = table;
    m_operateView = operate;
    m_advertView = advert;
    m_playerView = players;
    m_chatView = chat;
    OnSkinChanged();
    return true;
}

framework::CGameTableView* CMainFrame::CreateTableView(QWidget* parent) {
    return new CTableView(m_mainApp, parent);
}

CChatView* CMainFrame::CreateChatView(QWidget* parent) {
    return new CChatView(GetApp(), parent);
}

void CMainFrame::OnSkinChanged() {
    framework::CGameSkin* skin = GetApp().GetSkin();
    if (skin == nullptr)
        return;
    platform::SkinLibrary& library = skin->GetLibrary();
    const QImage vertical = library.skinppGetBitmapRes("SplitterVerBK").toImage();
    const QImage horizontal = library.skinppGetBitmapRes("SplitterHorBK").toImage();
    for (controls::CStyledSplitter* splitter :
         {m_outerSplitter, static_cast<controls::CStyledSplitter*>(m_rightSplitter)}) {
        if (splitter == nullptr)
            continue;
        splitter->SetBarStyle(controls::SPLIT_STYLE_TILED);
        splitter->SetBarBitmaps(vertical, horizontal);
    }
    LoadTableSkin();
    if (m_operateView != nullptr)
        m_operateView->LoadSkin();
}

void CMainFrame::LoadTableSkin() {
    if (auto* table = dynamic_cast<CTableView*>(m_tableView)) {
        table->LoadSkin();
        return;
    }
    // A plain framework table only draws what it is given: the skin's cloth over the skin's table colour.
    framework::CGameSkin* skin = GetApp().GetSkin();
    if (m_tableView == nullptr || skin == nullptr)
        return;
    m_tableView->SetBackgroundBitmap(skin->GetLibrary().skinppGetBitmapRes("TableCloth"));
    m_tableView->SetBackgroundColor(skin->GetColor("CommColors", "TableColor", 0));
    m_tableView->update();
}

platform::LRESULT CMainFrame::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                        platform::MessageBlockPtr block) {
    // Every WM_COMMAND ends here with 0, even when its id matches no case, so the framework's
    // handler does not see commands.
    switch (message) {
    case platform::WM_COMMAND:
        switch (platform::LOWORD(wParam)) {
        case ID_RULES:
            OnRules();
            break;
        case ID_SETTINGS:
            OnSettings();
            break;
        case ID_EXIT:
            OnExit();
            break;
        default:
            break;
        }
        return 0;
    case framework::WM_GAME_QUIT_TABLE:
        OnQuitTable();
        return 0;
    case framework::WM_GAME_CLOSE_TABLE:
        OnCloseTable();
        return 0;
    default:
        return CGameFrameWnd::OnMessage(message, wParam, lParam, std::move(block));
    }
}

void CMainFrame::OnRules() {
    framework::CWaitCursor waiting;
    // The pieces are joined as they stand, so the web address has to end with a slash; the path
    // after it becomes rules/kmqt.html.
    GetApp().OpenUrl(GetApp().GetWebAddress() + "rules/" + kGameName + ".html");
}

int CMainFrame::RunSettingsDialog(CSettingsDlg& dialog) {
    return dialog.DoModal();
}

void CMainFrame::OnSettings() {
    framework::CGameSkin* skin = GetApp().GetSkin();
    CSettingsDlg dialog(this, skin != nullptr ? &skin->GetLibrary() : nullptr);
    dialog.SetSettings(m_mainApp.GetSettings());
    if (RunSettingsDialog(dialog) != platform::IDOK)
        return;
    // Reached on OK only, so a cancelled dialog leaves the application's settings as they were.
    // The change works at once in PlaySound and reaches the ini file when ExitInstance writes the
    // settings.
    m_mainApp.GetSettings() = dialog.GetSettings();
    if (m_tableView == nullptr)
        return;
    const int command = m_mainApp.GetSettings().silence != 0 ? ID_TABLE_SOUND_OFF : ID_TABLE_SOUND_ON;
    platform::PostMessage(m_tableView->GetSafeHwnd(), platform::WM_COMMAND, static_cast<platform::WPARAM>(command));
    // The banker's colour may have changed.
    m_tableView->update();
}

void CMainFrame::OnExit() {
    OnClose();
}

void CMainFrame::OnClose() {
    CGameFrameWnd::OnClose();
}

void CMainFrame::OnCloseTable() {
    CGameFrameWnd::OnClose();
}

// The order matters: leaving the table needs the connection, so it comes before the communication
// thread stops, and the lobby is told while the window handle is still valid. Destroying the
// window comes last. A second quit message finds the frame destroyed and does nothing.
void CMainFrame::OnQuitTable() {
    if (IsDestroyed())
        return;
    framework::CGameApp& app = GetApp();
    if (framework::CGameConnection* connection = app.GetConnection()) {
        // The answer only refreshes the room's options; the server has decided already.
        if (!app.IsLookOn())
            connection->IsGameRunning();
        connection->LeaveTable(app.GetUserId(), app.GetChairNo());
    }
    app.NotifyLobby(GetSafeHwnd());
    app.StopCommThread();
    DestroyWindow();
}

void CMainFrame::OnDestroy() {
    if (platform::IsWindow(GetApp().GetMainWnd()))
        CGameFrameWnd::OnDestroy();
}

platform::LRESULT CMainFrame::OnGameEntered() {
    // Joined while a hand runs: the stake panel is up from the start.
    m_mainApp.GetRoundInfo().ShowPanelIfPlaying();
    // Each pane has handled the news before the next hears it.
    for (platform::MessageReceiver* pane :
         {static_cast<platform::MessageReceiver*>(m_chatView), static_cast<platform::MessageReceiver*>(m_operateView),
          static_cast<platform::MessageReceiver*>(m_playerView),
          static_cast<platform::MessageReceiver*>(m_tableView)}) {
        if (pane != nullptr)
            platform::SendMessage(pane->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    }
    // Posted, not sent, so the frame does not wait for the advert pane. The address travels with
    // the message in its own block and outlives this function.
    if (m_advertView != nullptr)
        platform::PostMessage(m_advertView->GetSafeHwnd(), framework::WM_GAME_ENTERED, 0, 0,
                              platform::MakeBlock<std::string>(GetApp().GetAdvertUrl()));
    return 0;
}

void CMainFrame::ShowPlayerInfo(framework::PlayerInfo* player) {
    if (player == nullptr)
        return;
    // An onlooker's record gets the name of the player at the watched chair, looked up afresh on
    // each call. This writes into the caller's record.
    if (player->lookOn != 0)
        player->SetWatching(GetApp().GetTables().GetChairPlayerName(player->chair));
    if (m_playerInfoDlg == nullptr)
        m_playerInfoDlg = new CPlayerInfoDlg(GetApp(), this);
    CPlayerInfoDlg* dialog = m_playerInfoDlg;
    dialog->SetPlayer(player);
    dialog->update();
    dialog->show();
    // Placed once shown, when the window's frame has its final size.
    if (m_playerView != nullptr && m_tableView != nullptr) {
        // Puts the dialog to the left of the player list, level with the table's top. A list
        // starting at x = 1040 and a dialog 300 wide give 1040 - 300 - 5 = 735.
        const int x = m_playerView->mapToGlobal(QPoint(0, 0)).x() - dialog->frameGeometry().width() - kPlayerInfoGap;
        const int y = m_tableView->mapToGlobal(QPoint(0, 0)).y();
        dialog->move(x, y);
    }
    dialog->raise();
}

} // namespace client
