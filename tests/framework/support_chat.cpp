/*
 * Builds the seated application, the chat pane and the player records of the chat tests. The pane
 * notes input texts and appended lines before it hands them on to CGameChatView, so a test sees
 * both what came in and what the real pane made of it.
 */
#include "support_chat.h"

#include "resources/ChatDialog.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace chattest {

ChatApp::ChatApp() {
    SetCommandLine(apptest::SeatRecord(21430));
    ParseCommandLine();
}

RecordingChatView::RecordingChatView(framework::CGameApp& app, QWidget* parent)
    : CGameChatView(app, &resources::kChatViewDialog, resources::IDC_CHAT_LOG, parent) {}

platform::LRESULT RecordingChatView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                               platform::MessageBlockPtr block) {
    // The text is copied here because it belongs to the block, which is moved away to the base
    // below.
    if (const std::string* text = platform::BlockAs<std::string>(block)) {
        if (message == framework::WM_GAME_CHAT_SETINPUT)
            inputs.push_back(*text);
    }
    return CGameChatView::OnMessage(message, wParam, lParam, std::move(block));
}

void RecordingChatView::AppendLine(const std::string& markup) {
    lines.push_back(markup);
    CGameChatView::AppendLine(markup);
}

framework::PlayerInfo MakePlayer(std::int32_t userId, const std::string& name, const std::string& nick,
                                 std::int32_t flags) {
    framework::PlayerInfo player{};
    player.userId = userId;
    player.flags = flags;
    player.SetUserName(name);
    player.SetNickName(nick);
    player.tableNo = 5;
    return player;
}

} // namespace chattest
