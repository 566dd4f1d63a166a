// The frame as the player sees it after entering: the table pane beside the chat with its welcome, a
// chat line and an onlooker's arrival. The picture is kept for a look by eye.

#include "support_frame.h"

#include "framework/GameNotify.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace frametest;

TEST(FrameLook, TheEnteredFrameShowsTheTableAndTheChat) {
    FrameFixture f(0, 0, true);
    framework::CGameNotify notify(f.app);
    f.app.notify = &notify;
    f.frame->show();
    f.SendLobbyData(framework::LOBBY_DATA_TABLE, TablePayload(apptest::kChair));
    ASSERT_TRUE(PumpUntil([&] { return f.frame->entered == 1; }));

    framework::ChatRecord chat;
    std::memset(&chat, 0, sizeof chat);
    chat.header.userId = 77;
    framework::SetFieldText(chat.text, "大家好，开始吧");
    notify.OnNotify(framework::GR_CHAT, framework::BytesOf(chat));
    const framework::PlayerInfo onlooker = Player(6001, "看客甲", 2);
    f.SendLobbyData(framework::LOBBY_DATA_ONLOOKER, framework::BytesOf(onlooker));
    chattest::Settle();

    EXPECT_GE(f.frame->chat->lines.size(), 3u);
    chattest::KeepGrab(*f.frame, "frame_entered");
    const QImage picture = f.frame->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(800, 600));
    // The table pane covers the left side.
    EXPECT_EQ(picture.pixelColor(100, 100), QColor(0x1e, 0x6b, 0x3a));
    f.app.notify = nullptr;
}
