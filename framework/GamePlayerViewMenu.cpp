// The player list's mouse, context menu, menu commands and the look-on request popup.

#include "framework/GamePlayerView.h"

#include "framework/DrawUtils.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/LookOnRequestDlg.h"
#include "framework/Sounds.h"

#include "resources/PlayerDialog.h"

#include "controls/ChatMarkup.h"
#include "controls/IconMenu.h"
#include "controls/ReportList.h"

#include "platform/ui/Messages.h"

#include <QContextMenuEvent>
#include <QHeaderView>

namespace framework {

namespace {

// What the menu's fixed-size buffer kept of a text.
QString MenuText(const std::string& utf8) {
    // The NUL took one of the 128 bytes, so at most 127 bytes of text remain. They are counted in
    // the CP936 encoding, not in the UTF-8 the string arrives in.
    return QString::fromStdString(std::string(controls::CutToCp936Bytes(utf8, kMenuTextBytes - 1)));
}

QString MenuText(const QString& text) {
    return MenuText(text.toStdString());
}

// WM_CONTEXTMENU's point: two signed 16-bit screen coordinates.
QPoint PointFromLParam(platform::LPARAM lParam) {
    // The cast to a signed 16-bit value keeps coordinates left of or above the primary screen:
    // 0xFFF6 becomes -10, not 65526. An lParam of -1 gives (-1, -1), the value OnContextMenu takes
    // for the keyboard.
    const auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
    const auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
    return {x, y};
}

} // namespace

CLookOnRequestDlg* CGamePlayerView::GetLookOnRequest() const {
    // The QPointer turns null by itself when the popup is deleted, so the result may be null at
    // any later call and should not be stored.
    return m_lookOnRequest.data();
}

CGameChatView* CGamePlayerView::GetChatView() {
    CGameFrameWnd* frame = GetApp().GetMainFrame();
    return frame != nullptr ? frame->GetChatView() : nullptr;
}

void CGamePlayerView::OnListClick(int hitRow) {
    if (m_list == nullptr || hitRow < 0)
        return;
    // The hit row only proves that the click landed on a row; the row that is quoted is the list's
    // current one.
    if (const int focused = m_list->currentRow(); focused >= 0)
        QuotePlayer(focused);
}

void CGamePlayerView::OnListDoubleClick(int hitRow) {
    if (m_list == nullptr || hitRow < 0)
        return;
    const int focused = m_list->currentRow();
    if (focused < 0)
        return;
    // A menu command that arrives later acts on the remembered player, so a double click moves
    // that memory as well.
    m_rememberedRow = focused;
    m_rememberedUser = static_cast<std::int32_t>(m_list->GetItemData(focused));
    ShowPlayerDetails(focused);
}

void CGamePlayerView::QuotePlayer(int row) {
    CGameChatView* chat = GetChatView();
    if (chat == nullptr || m_list == nullptr || row < 0 || row >= m_list->GetItemCount())
        return;
    // The name is taken from the cell as displayed: a row showing Ann puts "Ann," into the chat
    // input.
    const std::string quoted = CellText(row, kColumnName).toStdString() + ",";
    platform::SendMessage(chat->GetSafeHwnd(), WM_GAME_CHAT_SETINPUT, 0, 0, platform::MakeBlock<std::string>(quoted));
}

int CGamePlayerView::ShowPlayerDetails(int row) {
    if (m_list == nullptr || row < 0 || row >= m_list->GetItemCount())
        return 0;
    const auto userId = static_cast<platform::LPARAM>(m_list->GetItemData(row));
    // The request is posted, so 1 means only that it was queued, not that the lobby has answered.
    // The main window's handle travels in wParam and the user id in lParam.
    return platform::PostMessage(GetApp().GetLobbyWnd(), kWmGameLobbyPlayerInfo,
                                 platform::ToWParam(GetApp().GetMainWnd()), userId)
               ? 1
               : 0;
}

void CGamePlayerView::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
    event->accept();
}

void CGamePlayerView::OnContextMenu(QPoint screenPoint) {
    if (m_list == nullptr)
        return;
    // The rectangle covers the whole list widget, header included, so a point on the header passes
    // this test and is turned away further down.
    const QRect listRect(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
    int row = -1;
    QPoint at = screenPoint;
    if (screenPoint == QPoint(-1, -1)) {
        // The keyboard gives no position, so the selected row stands in for the pointer; with
        // nothing selected there is no menu.
        const QModelIndexList selected = m_list->selectionModel()->selectedRows();
        if (selected.isEmpty())
            return;
        row = selected.front().row();
        // The centre of the row's picture.
        const QRect cell = m_list->visualItemRect(m_list->item(row, 0));
        // Item rectangles are in viewport coordinates, hence the mapping through the viewport and
        // not the list. With a picture 16 wide in a cell starting at 0, the menu opens at x = 8,
        // halfway down the row.
        const QPoint centre(cell.left() + m_list->iconSize().width() / 2, cell.top() + cell.height() / 2);
        at = m_list->viewport()->mapToGlobal(centre);
    } else if (!listRect.contains(screenPoint)) {
        // A context click outside the list drops the selection and opens nothing.
        m_list->ClearSelection();
        return;
    } else {
        // Rows live in the viewport, below the header: a point above it is on the header.
        const QPoint inRows = m_list->viewport()->mapFromGlobal(screenPoint);
        if (inRows.y() < 0)
            return;
        row = m_list->rowAt(inRows.y());
        if (row < 0)
            return;
    }
    m_rememberedRow = row;
    // The commands find their player by this id, because a row number goes stale as soon as rows
    // are added or removed.
    m_rememberedUser = static_cast<std::int32_t>(m_list->GetItemData(row));
    TrackPlayerMenu(row, at);
}

std::unique_ptr<controls::CIconMenu> CGamePlayerView::BuildPlayerMenu(int row) {
    auto menu = std::make_unique<controls::CIconMenu>();
    menu->LoadMenu(resources::kPlayerMenu);
    controls::CIconMenu* items = menu->GetSubMenu(0);
    // The menu is returned unfilled here, so a caller has to test GetSubMenu(0) itself, as
    // TrackPlayerMenu does.
    if (items == nullptr || m_list == nullptr)
        return menu;
    // A row out of range leaves the earlier remembered player in place, and the name and the call
    // item below then follow that player.
    if (row >= 0 && row < m_list->GetItemCount()) {
        m_rememberedRow = row;
        m_rememberedUser = static_cast<std::int32_t>(m_list->GetItemData(row));
    }
    const std::int32_t userId = m_rememberedUser;
    const CPlayerTables& tables = GetApp().GetTables();
    const PlayerInfo* player = tables.FindPlayer(userId);

    const CPortraitLists& portraits = GetApp().GetPortraits();
    // The pictures are added in portrait order, so the index from GetPortraitIndex is also the
    // position in this list. A player without a record gets -1.
    controls::ImageList small;
    small.iconSize = QSize(16, 16);
    for (int i = 0; i < portraits.Count(); ++i)
        small.images.push_back(portraits.Small(i));
    const int image = player ? portraits.GetPortraitIndex(player->faceId) : -1;
    items->ModifyItem(MenuText(DisplayNameOf(player)), resources::ID_PLAYER_NAME, &small, image);
    items->SetDefaultItem(resources::ID_PLAYER_DETAILS);

    items->SetItemText(resources::ID_PLAYER_LEVEL, MenuText("级别：" + CellText(row, kColumnLevel)),
                       controls::MF_BYCOMMAND);
    items->SetItemText(resources::ID_PLAYER_SCORE, MenuText("积分：" + CellText(row, kColumnScore) + "分"),
                       controls::MF_BYCOMMAND);
    const QString silver = MenuText("银子：" + CellText(row, kColumnSilver) + "两");
    if (GetApp().IsSilverRoom()) {
        // Silver rooms put silver first.
        items->RemoveItem(resources::ID_PLAYER_SILVER, controls::MF_BYCOMMAND);
        // Inserting by command puts the item in front of the level item. The old silver item has
        // to go first, or two items would share one id.
        items->InsertItem(resources::ID_PLAYER_LEVEL, controls::MF_BYCOMMAND | controls::MF_STRING,
                          resources::ID_PLAYER_SILVER, silver);
    } else {
        items->SetItemText(resources::ID_PLAYER_SILVER, silver, controls::MF_BYCOMMAND);
    }

    // Nobody calls himself, and onlookers call nobody and are called by nobody.
    if (userId == GetApp().GetUserId() || GetApp().IsLookOn() || tables.IsOnlooker(userId))
        items->EnableMenuItem(resources::ID_PLAYER_CALL,
                              controls::MF_BYCOMMAND | controls::MF_GRAYED | controls::MF_DISABLED);
    // The hook comes last so that an override finds the finished texts and states and can still
    // change them.
    PreparePlayerMenu(row, *items);
    return menu;
}

void CGamePlayerView::PreparePlayerMenu(int, controls::CIconMenu&) {}

void CGamePlayerView::TrackPlayerMenu(int row, QPoint screenPoint) {
    const std::unique_ptr<controls::CIconMenu> menu = BuildPlayerMenu(row);
    // No command is returned here: the choice reaches this window as WM_COMMAND, and OnMessage
    // passes it to OnPlayerCommand, which relies on the player BuildPlayerMenu remembered.
    if (controls::CIconMenu* items = menu->GetSubMenu(0))
        items->TrackPopupMenu(0, screenPoint.x(), screenPoint.y(), GetSafeHwnd());
}

void CGamePlayerView::OnPlayerCommand(int id) {
    // The player may have left while the menu was open, so the id has to have a row still.
    if (m_list == nullptr || m_list->FindItemByData(m_rememberedUser) < 0)
        return;
    const std::int32_t userId = m_rememberedUser;
    CGameApp& app = GetApp();
    switch (id) {
    case resources::ID_PLAYER_NAME:
        if (CGameChatView* chat = GetChatView()) {
            const std::string quoted = app.GetTables().GetPlayerDisplayName(userId) + ",";
            platform::SendMessage(chat->GetSafeHwnd(), WM_GAME_CHAT_SETINPUT, 0, 0,
                                  platform::MakeBlock<std::string>(quoted));
        }
        return;
    case resources::ID_PLAYER_DETAILS:
        // The row is looked up again by id, since it may have moved since the menu was opened.
        ShowPlayerDetails(m_list->FindItemByData(userId));
        return;
    case resources::ID_PLAYER_CALL: {
        if (app.FindPlayer(userId) == nullptr)
            return;
        // Without a connection nothing is sent, but the sound and the chat line still follow.
        if (CGameConnection* connection = app.GetConnection())
            connection->CallPlayer(userId);
        PlaySoundResource(SND_CALL_PLAYER);
        // This record only feeds the local chat pane: the header names the caller's user, room,
        // table and chair, the other fields the player called.
        CallRecord call{};
        call.header = {app.GetUserId(), app.GetRoomId(), app.GetTableNo(), app.GetChairNo()};
        call.calledUserId = userId;
        call.calledChair = app.GetPlayerChair(userId);
        if (CGameChatView* chat = GetChatView())
            chat->ShowCallPlayer(&call);
        return;
    }
    default:
        return;
    }
}

void CGamePlayerView::ShowLookOnRequest(std::int32_t requesterId) {
    PlaySoundResource(SND_LOOKON_REQUEST);
    CGameApp& app = GetApp();
    // An unknown requester does not stop the popup; it then shows face 0 and whatever
    // DisplayNameOf gives for null.
    const PlayerInfo* requester = app.FindPlayer(requesterId);
    // The popup deletes itself when it has slid away.
    auto* popup = new CLookOnRequestDlg(GetSafeHwnd(), static_cast<std::uint32_t>(requesterId),
                                        QString::fromStdString(DisplayNameOf(requester)), app.GetPortraitDir(),
                                        requester ? requester->faceId : 0);
    popup->SetTopColor(kLookOnPopupColor);
    popup->SetBottomColor(kLookOnPopupColor);
    popup->SetSize(ScaleX(160), ScaleY(80));
    QWidget* main = platform::WidgetFromHandle(app.GetMainWnd());
    if (main == nullptr)
        main = window();
    const QRect frame = main->frameGeometry();
    // Position plus width is the true edge; QRect::right() would be one pixel less.
    const int mainRight = frame.x() + frame.width();
    const int mainBottom = frame.y() + frame.height();
    // The popup sits inside the main window's lower right corner. Taking the scaled sizes as 160
    // and 10, a right edge at 1000 gives a left of 830.
    popup->SetLeft(mainRight - ScaleX(160) - ScaleX(10));
    // The amount counts from the bottom of the work area: with that at 1040, the window's bottom
    // at 900 and a margin of 10, it is 150.
    popup->RaiseBottom(ScaleY(10) + popup->WorkArea().bottom - mainBottom);
    popup->SetStaySeconds(kLookOnPopupSeconds);
    // A further request replaces only this pointer; an earlier popup stays until it deletes
    // itself.
    m_lookOnRequest = popup;
    popup->Popup(main);
}

platform::LRESULT CGamePlayerView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                             platform::MessageBlockPtr block) {
    switch (message) {
    case platform::WM_COMMAND:
        // The command id is in the low word of wParam; the high word is dropped.
        OnPlayerCommand(static_cast<int>(platform::LOWORD(wParam)));
        return 0;
    case platform::WM_CONTEXTMENU:
        OnContextMenu(PointFromLParam(lParam));
        return 0;
    default:
        return CGameFormView::OnMessage(message, wParam, lParam, std::move(block));
    }
}

} // namespace framework
