#pragma once
// What the chat and player-list tests share: an application whose connection records the chat and call
// requests instead of sending them, and a chat pane that records every line it appends.

#include "support_app.h"

#include "framework/GameChatView.h"

#include "tests/support/WidgetGrab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chattest {

class RecordingConnection final : public framework::CGameConnection {
public:
    using CGameConnection::CGameConnection;
    int SendChat(const std::string& utf8) override {
        chats.push_back(utf8);
        return 1;
    }
    int CallPlayer(std::int32_t userId) override {
        calls.push_back(userId);
        return 1;
    }
    std::vector<std::string> chats;
    std::vector<std::int32_t> calls;
};

class ChatApp : public apptest::TestApp {
public:
    // Seated as the tests' own user (1234 at table 5, chair 2).
    ChatApp();
    framework::CGameConnection* GetConnection() override { return &connection; }
    RecordingConnection connection{*this};
};

class RecordingChatView : public framework::CGameChatView {
public:
    explicit RecordingChatView(framework::CGameApp& app, QWidget* parent = nullptr);
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;
    void AppendLine(const std::string& markup) override;
    std::vector<std::string> lines;
    std::vector<std::string> inputs; // what WM_GAME_CHAT_SETINPUT brought
};

// A player record with the fields the panes show.
framework::PlayerInfo MakePlayer(std::int32_t userId, const std::string& name, const std::string& nick = {},
                                 std::int32_t flags = 0);

using testsupport::KeepGrab;
using testsupport::Settle;

} // namespace chattest
