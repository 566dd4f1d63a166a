// The server's notice: fetched off the GUI thread from the table data's address, accepted only with its
// head, written only into the program's temp folder, and taken back by the frame.

#include "support_chat.h"
#include "support_frame.h"
#include "support_frame_http.h"

#include "controls/ChatRichEdit.h"
#include "controls/ReportList.h"
#include "framework/GamePlayerView.h"
#include "resources/PlayerDialog.h"

#include "framework/NoticeDownload.h"
#include "platform/core/Cp936.h"
#include "platform/ui/Messages.h"
#include "tools/testserver/core/Loopback.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

using namespace frametest;
using framework::NoticeDownload;

namespace {

// As the frame does it: on a thread of its own.
bool DownloadOffThread(NoticeDownload& record, const std::string& folder) {
    // Both locals are captured by reference, which works because the join keeps them alive until
    // the thread is done and makes its result visible here.
    const std::atomic<bool> cancel{false};
    bool written = false;
    std::thread([&] { written = framework::DownloadNotice(record, folder, cancel); }).join();
    return written;
}

// Binary mode keeps "\r\n" as it is for the byte comparison. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two checks made before anything is fetched: where the notice may come from and where it may be
// written.
TEST(FrameNotice, OnlyWebAddressesAndPlainFilesInTheTempFolderAreUsed) {
    struct AddressCase {
        std::string base;
        std::string expected; // empty: refused
    };
    // A base without a scheme gets http, and HTTPS in capitals is accepted and written small. The
    // double slash comes from joining with a slash a path that already begins with one. Other
    // schemes and an empty base are refused.
    const std::vector<AddressCase> addresses = {
        {"notice.example.invalid", "http://notice.example.invalid//notify/game/7.txt"},
        {"HTTPS://notice.example.invalid:8443", "https://notice.example.invalid:8443//notify/game/7.txt"},
        {"ftp://notice.example.invalid", ""},
        {"file:///etc", ""},
        {"", ""},
    };
    for (const AddressCase& c : addresses) {
        SCOPED_TRACE(c.base);
        NoticeDownload record;
        record.baseAddress = c.base;
        record.path = "/notify/game/7.txt";
        const QUrl url = framework::NoticeAddress(record);
        // An invalid address is turned into an empty string, so one comparison serves both
        // accepted and refused rows.
        EXPECT_EQ(url.isValid() ? url.toString().toStdString() : std::string(), c.expected);
    }
    EXPECT_TRUE(framework::IsPlainFileIn("/app/temp/3_7.txt", "/app/temp/"));
    // Beginning with the folder's name is not enough: this path does, yet it leads out again. A
    // subfolder and the folder itself are refused as well, so what follows the folder must be a
    // bare file name.
    EXPECT_FALSE(framework::IsPlainFileIn("/app/temp/../kmqt.ini", "/app/temp/"));
    EXPECT_FALSE(framework::IsPlainFileIn("/app/temp/sub/3_7.txt", "/app/temp/"));
    EXPECT_FALSE(framework::IsPlainFileIn("/app/temp/", "/app/temp/"));
    EXPECT_FALSE(framework::IsPlainFileIn("/elsewhere/3_7.txt", "/app/temp/"));
}

struct DownloadCase {
    const char* name;
    int status;
    std::string body;
    bool written;
};

// The answer must have a good status, begin with the head in either case and stay within the size
// limit. The 404 row carries a proper head and is still refused, so the head alone does not
// decide.
TEST(FrameNotice, ANoticeIsKeptOnlyWhenItBeginsWithItsHead) {
    // The head has 8 characters, so the last body is 8 bytes over the limit, while "<no" ends
    // before the head could be compared in full.
    const std::vector<DownloadCase> cases = {
        {"head in capitals", 200, "<NOTIFY><c=255>今晚维护\r\n", true},
        {"head in small letters", 200, "<notify>hello", true},
        {"no head", 200, "<html>not a notice</html>", false},
        {"too short for the head", 200, "<no", false},
        {"missing", 404, "<notify>but an error page", false},
        {"too large", 200, "<notify>" + std::string(framework::kNoticeMaxBytes, 'x'), false},
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        // A fresh server for each row, so that its request list holds this download alone.
        NoticeServer server(c.status, c.body);
        NoticeDownload record;
        record.baseAddress = "127.0.0.1:" + std::to_string(server.Port());
        record.path = "/notify/game/7.txt";
        record.localFile = dir.Path() + "3_7.txt";
        EXPECT_EQ(DownloadOffThread(record, dir.Path()), c.written);
        EXPECT_EQ(record.done, c.written ? 1 : 0);
        // A refused answer must leave no file behind, not even an empty or partial one.
        EXPECT_EQ(std::filesystem::exists(record.localFile), c.written);
        if (c.written) {
            EXPECT_EQ(ReadFile(record.localFile), c.body);
        }
        // One request in every row: the refused answers were fetched and then rejected, and none
        // was asked for again.
        EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /notify/game/7.txt HTTP/1.1"});
    }
}

// The target is checked before the network is used, so the server must not see a request at all.
TEST(FrameNotice, AFileOutsideTheTempFolderIsNeverFetched) {
    testsupport::TempDir dir;
    NoticeServer server(200, "<notify>x");
    NoticeDownload record;
    record.baseAddress = "127.0.0.1:" + std::to_string(server.Port());
    record.path = "/notify/game/7.txt";
    // As text this lies under the temp folder, but it resolves to a file beside it, the same one
    // the last check looks for.
    record.localFile = dir.Path() + "temp/../kmqt.ini";
    EXPECT_FALSE(DownloadOffThread(record, dir.Path() + "temp/"));
    EXPECT_TRUE(server.RequestLines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "kmqt.ini"));
}

// Follows a notice the whole way: table data, download thread, temp file, chat. The bytes in the
// body are code page 936, and the chat must receive them as the UTF-8 text expected below.
TEST(FrameNotice, TheFrameFetchesTheTablesNoticeAndTakesTheFileBack) {
    NoticeServer server(200, "<notify><c=255>\xbb\xb6\xd3\xad\r\n");
    FrameFixture f(0, 0, true);
    f.app.LoadTableData(TablePayload(apptest::kChair));
    // Set after the table data is loaded, since loading would otherwise put the payload's own
    // address back.
    framework::SetFieldText(f.app.GetTables().Game().noticeBase, "127.0.0.1:" + std::to_string(server.Port()));
    f.frame->StartNoticeDownload();
    const std::string file = f.app.GetTempDir() + "3_7.txt";
    // The file is written off the GUI thread; the frame reads and removes it once the thread reports.
    ASSERT_TRUE(PumpUntil([&] { return f.frame->noticesReady == 1; }));
    // The file is only a means of passing the text on, so the frame has to delete it once read.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The whole text, head included, goes to the chat as the server's own.
    ASSERT_FALSE(f.frame->chat->lines.empty());
    EXPECT_EQ(f.frame->chat->lines.back(), "<notify><c=255>欢迎\r\n");
    EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /notify/game/7.txt HTTP/1.1"});
}

// There is nothing to compare at the end: the test passes if destroying the frame returns, without
// hanging on the silent server or leaving a thread that uses a dead frame.
TEST(FrameNotice, AFrameDestroyedWhileADownloadRunsWaitsForItsThread) {
    // A server that takes the connection and never answers: the download still runs when the frame goes.
    std::uint16_t port = 0;
    // Port 0 lets the system choose a free port, which comes back through the pointer.
    const int listener = tools::ListenOnLoopback(0, 4, &port);
    ASSERT_NE(listener, -1);
    {
        // The inner block ends the fixture before the listener is closed; closing it earlier could
        // end the download and spoil the case.
        FrameFixture f;
        f.app.LoadTableData(TablePayload(apptest::kChair));
        framework::SetFieldText(f.app.GetTables().Game().noticeBase, "127.0.0.1:" + std::to_string(port));
        f.frame->StartNoticeDownload();
        f.frame.reset();
    }
    ::close(listener);
}

// Here the test does not start the download itself: the game-entered message to the chat pane has
// to do it, and the text must end up in the visible log.
TEST(FrameNotice, TheChatPaneOfTheFrameFetchesTheNoticeOnEnteringAndShowsIt) {
    // The notice file is written in code page 936.
    NoticeServer server(200, platform::Utf8ToCp936("<notify><c=255>今晚维护\r\n"));
    FrameFixture f;
    f.app.LoadTableData(TablePayload(apptest::kChair));
    framework::SetFieldText(f.app.GetTables().Game().noticeBase, "127.0.0.1:" + std::to_string(server.Port()));
    auto* chat = new chattest::RecordingChatView(f.app, f.frame.get());
    // The frame hands the text to the pane it knows as its chat, so this must be set before the
    // message is sent.
    f.frame->chat = chat;
    chat->OnInitialUpdate();
    platform::SendMessage(chat->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    ASSERT_TRUE(PumpUntil([&] { return chat->GetLog()->toPlainText().contains("今晚维护"); }));
    EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /notify/game/7.txt HTTP/1.1"});
}

// The player list finds the chat through the frame each time it quotes, so a pane attached later
// is used without telling the list.
TEST(FramePanes, ThePlayerListWritesIntoTheFramesChatPane) {
    FrameFixture f;
    f.app.LoadTableData(TablePayload(apptest::kChair));
    auto* chat = new chattest::RecordingChatView(f.app, f.frame.get());
    auto* players = new framework::CGamePlayerView(f.app, &resources::kPlayerViewDialog, f.frame.get());
    chat->OnInitialUpdate();
    players->OnInitialUpdate();
    platform::SendMessage(players->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    // Entering fills the list. Row 0 is quoted below, so the test stops here if there is none.
    ASSERT_GT(players->GetList()->GetItemCount(), 0);
    // Without a chat pane in the frame the quote goes nowhere.
    players->QuotePlayer(0);
    EXPECT_TRUE(chat->inputs.empty());
    f.frame->chat = chat;
    players->QuotePlayer(0);
    ASSERT_EQ(chat->inputs.size(), 1u);
    // The quote is the name shown in the row followed by a comma, ready for the player to type on.
    EXPECT_EQ(chat->inputs[0], players->CellText(0, framework::kColumnName).toStdString() + ",");
}

} // namespace
