/*
 * Lets the player allow or forbid an onlooker to see the own cards. The menu item and the
 * WM_GAME_LOOKCARD_ANSWER message both end in OnLookCardsAnswer, which sends the request first and
 * only then changes the local permission and writes the chat line. The menu path works on the user
 * the base list remembered, and reads the present permission to pick the opposite.
 */
#include "client/PlayerView.h"

#include "client/ChatView.h"
#include "client/MainApp.h"
#include "framework/FrameworkMessages.h"
#include "framework/GameApp.h"
#include "resources/PlayerDialog.h"

#include "controls/ChatMarkup.h"
#include "controls/IconMenu.h"
#include "controls/ReportList.h"

#include "platform/ui/Messages.h"

namespace client {

CPlayerView::CPlayerView(CMainApp& app, QWidget* parent) : CPlayerView(app, &app.GetMainConnection(), parent) {}

// The cast picks the private constructor; a bare nullptr would match this one again and delegate
// to itself.
CPlayerView::CPlayerView(framework::CGameApp& app, std::nullptr_t, QWidget* parent)
    : CPlayerView(app, static_cast<CMainConnection*>(nullptr), parent) {}

CPlayerView::CPlayerView(framework::CGameApp& app, CMainConnection* connection, QWidget* parent)
    : CGamePlayerView(app, &resources::kPlayerViewDialog, parent), m_connection(connection) {}

CPlayerView::~CPlayerView() = default;

// The item starts out greyed and is enabled only if every test passes. For an onlooker at another
// chair it is still renamed but stays grey; when the outer test fails, its text is left alone.
void CPlayerView::PreparePlayerMenu(int /*row*/, controls::CIconMenu& menu) {
    framework::CGameApp& app = GetApp();
    const std::int32_t userId = GetRememberedUser();
    std::uint32_t state = controls::MF_GRAYED | controls::MF_DISABLED;
    if (app.GetTables().IsOnlooker(userId) && !app.IsLookOn() && OwnCardCountNow() > 0) {
        if (app.GetPlayerChair(userId) == app.GetChairNo())
            state = controls::MF_ENABLED;
        const QString name = CellText(GetRememberedRow(), framework::kColumnName);
        const std::string text = (IsLookCardAllowed(userId) ? "禁止" : "允许") + name.toStdString() + "看牌";
        // One byte is kept back for the NUL, so at most 255 bytes of code page 936 text remain; a
        // long name can cost the end of the sentence.
        menu.SetItemText(resources::ID_PLAYER_LOOK_CARDS,
                         QString::fromStdString(std::string(controls::CutToCp936Bytes(text, kLookCardsTextBytes - 1))),
                         controls::MF_BYCOMMAND);
    }
    menu.EnableMenuItem(resources::ID_PLAYER_LOOK_CARDS, controls::MF_BYCOMMAND | state);
}

void CPlayerView::OnToggleLookCards() {
    const std::int32_t userId = GetRememberedUser();
    // The onlooker may have left the list since the menu opened; then nothing is sent.
    if (GetList() == nullptr || GetList()->FindItemByData(userId) < 0)
        return;
    OnLookCardsAnswer(userId, IsLookCardAllowed(userId) ? 0 : 1);
}

int CPlayerView::SendLookPermit(std::int32_t onlookerId, int allow) {
    return m_connection != nullptr ? m_connection->SendLookPermit(onlookerId, allow) : 0;
}

void CPlayerView::OnLookCardsAnswer(std::int32_t onlookerId, int allow) {
    // Zero means no request went out, so the permission set must stay as it is, or it would differ
    // from what the server was told.
    if (SendLookPermit(onlookerId, allow) == 0)
        return;
    if (allow != 0)
        AllowLookCard(onlookerId);
    else
        ForbidLookCard(onlookerId);
    framework::CGameApp& app = GetApp();
    LookPermitRecord record{};
    record.header = {app.GetUserId(), app.GetRoomId(), app.GetTableNo(), app.GetChairNo()};
    record.onlookerUserId = onlookerId;
    record.allow = allow;
    // Without a chat view of this type the line is skipped, but the permission change stands.
    if (auto* chat = dynamic_cast<CChatView*>(GetChatView()))
        chat->ShowLookCardsLine(record);
}

platform::LRESULT CPlayerView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                         platform::MessageBlockPtr block) {
    if (message == framework::WM_GAME_LOOKCARD_ANSWER) {
        // The user id travels as the word's low 32 bits, as the popup sends it.
        OnLookCardsAnswer(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)), lParam != 0 ? 1 : 0);
        return 0;
    }
    if (message == platform::WM_COMMAND && platform::LOWORD(wParam) == resources::ID_PLAYER_LOOK_CARDS) {
        OnToggleLookCards();
        return 0;
    }
    return CGamePlayerView::OnMessage(message, wParam, lParam, std::move(block));
}

} // namespace client
