// The chat pane: what it sends and echoes, the send gap, the lines it writes for the framework, what a
// received line may and may not do to the log, notices with their links, and the layout.

#include "support_chat.h"

#include "framework/FacePicker.h"
#include "resources/ChatDialog.h"

#include "controls/ChatRichEdit.h"
#include "controls/IconButton.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp936.h"
#include "platform/ui/Messages.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <malloc.h>

using namespace framework;
using chattest::MakePlayer;

namespace {

// Each test drives one chat pane from outside, through window messages or its Show calls, and
// reads the result in three places: the texts handed to the connection, the markup lines recorded
// by the view, and the runs of the log's document. A typed line goes from the input box through
// the send gap to the connection and is echoed into the log; a received record goes straight to
// ShowChatLine. The fixture seats three players first, since chat records name their writer by
// user id alone. A manual clock stands in for real time, so a test that sends twice has to advance
// it.
constexpr std::int32_t kOwnId = apptest::kUserId;
constexpr std::int32_t kOtherId = 77;
constexpr std::int32_t kBossId = 88;

class ChatPane : public ::testing::Test {
protected:
    // Seats an ordinary player with a second name, a privileged one without, and the own user at
    // the own chair, which covers the forms a writer's name can take. The clock then moves on
    // 10,000 ms, five send gaps, so the first send of a test is clear of the gap even when it is
    // counted from zero.
    ChatPane() {
        app.GetTables().Chair(0)[0] = MakePlayer(kOtherId, "阿明", "小明");
        app.GetTables().Chair(1)[0] = MakePlayer(kBossId, "管理员", "", kPrivilegedFlag);
        app.GetTables().Chair(apptest::kChair)[0] = MakePlayer(kOwnId, "自己");
        view.resize(300, 200);
        view.OnInitialUpdate();
        view.SetFaceDir(faces.Path());
        clock.Advance(10000);
    }

    void Type(const QString& text) { view.GetInputBox()->setEditText(text); }
    // Sends the command of the input box itself, with the control id in the low word and 0 as the
    // notification. No key event is involved, so the box needs neither focus nor a visible window,
    // and the outcome can be checked on return.
    void PressEnter() {
        platform::SendMessage(view.GetSafeHwnd(), platform::WM_COMMAND, platform::MAKEWPARAM(kChatInputId, 0), 0);
    }
    // Takes bytes already in CP936. Plain ASCII is the same in both encodings and may be passed as
    // it is, while Chinese text has to go through Utf8ToCp936 first. The record starts zeroed and
    // at most the field's size less one is copied, so the text keeps its closing NUL however long
    // the input is.
    ChatRecord ChatFrom(std::int32_t userId, std::string_view cp936) const {
        ChatRecord record{};
        record.header.userId = userId;
        std::memcpy(record.text, cp936.data(), std::min(cp936.size(), sizeof(record.text) - 1));
        return record;
    }
    // The format of the first run of the log that holds the text.
    QTextCharFormat FormatOf(const QString& text) const {
        // A fragment is a stretch of one format, so a text that crosses a change of format is not
        // found. The first match wins, which is why the tests look for words that occur once in
        // their log.
        for (QTextBlock block = view.GetLog()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(text))
                    return it.fragment().charFormat();
        ADD_FAILURE() << "no run holds " << text.toStdString();
        return {};
    }
    const std::vector<std::string>& Sent() const { return app.connection.chats; }

    // The order of these members matters: the scoped clock refers to the manual one, and the pane
    // refers to the app. The app and the pane are built after the clock is in place and destroyed
    // before it goes.
    platform::ManualClock clock;
    platform::ScopedClock scopedClock{clock};
    testsupport::TempDir faces;
    chattest::ChatApp app;
    chattest::RecordingChatView view{app};
};

TEST_F(ChatPane, SendsTheTypedLineWithinItsCp936BytesAndEchoesIt) {
    struct Case {
        QString typed;
        std::string sent; // empty: nothing goes out
    };
    // Each of these characters takes three bytes in UTF-8 and two in CP936, so the string is 120
    // bytes here but would be 80 in the record.
    const std::string han40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "汉";
        return s;
    }();
    // The limit is 61 bytes of CP936. Thirty Han characters take 60 and leave one byte unused,
    // because half a character may not go out; with a leading "a" the same thirty come to 1 + 60 =
    // 61 and fill it exactly. The expected strings are UTF-8, hence the cut at 30 * 3.
    const Case cases[] = {
        {"hello", "hello"},
        {QString(70, 'x'), std::string(61, 'x')},
        // Two bytes a character: 30 fit, the 31st would be cut in half.
        {QString::fromStdString(han40), han40.substr(0, 30 * 3)},
        {"a" + QString::fromStdString(han40), "a" + han40.substr(0, 30 * 3)},
        // A control character pasted into the box can't break the line apart.
        {"ab\tc\u0085d", "abcd"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Without this step the second case would fall within the gap of the first and be held
        // back.
        clock.Advance(kChatSendGapMs);
        const std::size_t before = Sent().size();
        const std::size_t lines = view.lines.size();
        const int history = view.GetInputBox()->count();
        Type(c.typed);
        PressEnter();
        if (c.sent.empty()) {
            EXPECT_EQ(Sent().size(), before);
            EXPECT_EQ(view.lines.size(), lines);
            // Nothing was sent, so the checks on the last line and on the history have nothing to
            // look at.
            continue;
        }
        ASSERT_EQ(Sent().size(), before + 1) << c.typed.toStdString();
        EXPECT_EQ(Sent().back(), c.sent);
        // The length is measured after conversion, since 30 Han characters are 90 bytes as the
        // UTF-8 held here but only 60 in CP936.
        EXPECT_LE(platform::Utf8ToCp936(Sent().back()).size(), kChatTextBytes);
        EXPECT_EQ(view.lines.back(), " 我说: <c=8421440>" + c.sent + "<>\r\n");
        EXPECT_TRUE(view.GetInputBox()->currentText().isEmpty());
        // The sent line joins the history at the end, so its index is the old count. What is kept
        // is the shortened text, not the typed one.
        ASSERT_EQ(view.GetInputBox()->count(), history + 1);
        EXPECT_EQ(view.GetInputBox()->itemText(history).toStdString(), c.sent);
    }
}

TEST_F(ChatPane, OneGapOf2000MsServesLinesAndFaces) {
    Type("first");
    PressEnter();
    // One millisecond short of the gap.
    clock.Advance(1999);
    Type("second");
    PressEnter();
    ASSERT_EQ(Sent(), std::vector<std::string>{"first"});
    EXPECT_EQ(view.GetInputBox()->currentText(), "second"); // kept for another try

    // This makes exactly 2000 ms since the first line, which is enough: the bound itself counts as
    // passed. Enter is pressed without typing again, so what goes out is the text the box had
    // kept.
    clock.Advance(1);
    PressEnter();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"first", "second"}));

    // A face right after a line is dropped; after the gap it goes, and starts a gap of its own.
    EXPECT_EQ(platform::SendMessage(view.GetSafeHwnd(), WM_GAME_FACE_CHOSEN, 7, 0), 7);
    // The message answers with the face number even when the face is dropped, so only the count of
    // sent texts tells the two outcomes apart.
    EXPECT_EQ(Sent().size(), 2u);
    clock.Advance(kChatSendGapMs);
    platform::SendMessage(view.GetSafeHwnd(), WM_GAME_FACE_CHOSEN, 7, 0);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent().back(), "<><z=7>");
    // The echo of a face differs from that of a typed line: it has a full-width colon, no colour
    // tag, and ends in a bare line feed.
    EXPECT_EQ(view.lines.back(), " 我说：<><z=7>\n");
    // Only 500 ms after the face, so the line is refused: faces and typed lines share one gap,
    // whichever came first.
    clock.Advance(500);
    Type("third");
    PressEnter();
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(ChatPane, PrivilegedWritersAreRedBoldAndLargeEveryoneElseTeal) {
    const ChatRecord normal = ChatFrom(kOtherId, "plain words");
    const ChatRecord boss = ChatFrom(kBossId, "boss words");
    view.ShowChatLine(&normal);
    view.ShowChatLine(&boss);
    // The second name appears in brackets after the first; the privileged player has none, and his
    // line shows no empty brackets.
    EXPECT_EQ(view.lines[0], " 阿明[小明]说: <c=8421440>plain words\r\n");
    EXPECT_EQ(view.lines[1], " 管理员说: <c=255,e=b,s=300>boss words\r\n");

    const QTextCharFormat plain = FormatOf("plain words");
    // The markup colour has blue in its high byte and red in its low one: 8421440 is 0x808040,
    // which reads as red 0x40, green 0x80, blue 0x80.
    EXPECT_EQ(plain.foreground().color(), QColor(0x40, 0x80, 0x80));
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    const QTextCharFormat red = FormatOf("boss words");
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(red.fontWeight(), QFont::Bold);
    // Sizes in the markup are twentieths of a point, so s=300 gives 15 points.
    EXPECT_DOUBLE_EQ(red.fontPointSize(), 15.0);

    // The own user's privilege colours the own echo as well.
    app.GetTables().Chair(apptest::kChair)->flags = kPrivilegedFlag;
    Type("mine");
    PressEnter();
    // The flag was set after the pane had been initialised, so the privilege has to be read when
    // the line is sent. The echo also closes its tag with <>, which the received lines above do
    // not.
    EXPECT_EQ(view.lines.back(), " 我说: <c=255,e=b,s=300>mine<>\r\n");
}

TEST_F(ChatPane, ReceivedTextStaysOnItsOwnLineAndTheLogSaysItWasCleanedWithoutTheText) {
    const int blocks = view.GetLog()->document()->blockCount();
    const testsupport::LogCapture log;
    // A sender who tries to start a line of his own, with the look of a system line, and a bell.
    const ChatRecord forged = ChatFrom(kOtherId, platform::Utf8ToCp936("hi\r\n <c=255>系统: 假\x07"));
    view.ShowChatLine(&forged);
    // Only the carriage return, the line feed and the bell are gone. The sender's colour tag
    // stays, and so does the space that followed his line break.
    EXPECT_EQ(view.lines.back(), " 阿明[小明]说: <c=8421440>hi <c=255>系统: 假\r\n");
    // A line break left in the text would have added a second block.
    EXPECT_EQ(view.GetLog()->document()->blockCount(), blocks + 1);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"chat from user " + std::to_string(kOtherId) + ": control characters removed"});

    // A text that fills its field without a NUL is read within the field.
    ChatRecord full{};
    full.header.userId = kOtherId;
    // ChatFrom can't build this record, as it leaves the last byte zero.
    std::memset(full.text, 'z', sizeof(full.text));
    view.ShowChatLine(&full);
    EXPECT_EQ(view.lines.back(), " 阿明[小明]说: <c=8421440>" + std::string(sizeof(full.text), 'z') + "\r\n");
}

TEST_F(ChatPane, TheFrameworksOwnLines) {
    const PlayerInfo other = MakePlayer(kOtherId, "阿明", "小明");
    const PlayerInfo boss = MakePlayer(kBossId, "管理员", "", kPrivilegedFlag);
    // A call holds two user ids and no names; both names in the expected line come from the seated
    // players.
    CallRecord call{};
    call.header.userId = kOtherId;
    call.calledUserId = kOwnId;
    SetFieldText(app.GetTables().Game().areaName, "华东区");
    SetFieldText(app.GetTables().Game().roomName, "新手房");

    view.ShowEnterTable(&other);
    view.ShowLeaveTable(&other);
    view.ShowLookOnEnter(&other);
    view.ShowLookOnLeave(&other);
    view.ShowLookOnEnter(&boss); // privileged users come and go unannounced
    view.ShowLookOnLeave(&boss);
    view.ShowCallPlayer(&call);
    view.ShowRandomTable();
    platform::SendMessage(view.GetSafeHwnd(), WM_GAME_ENTERED);

    // Nine calls give seven entries: the two for the privileged player leave nothing, and the
    // welcome is a single entry that holds two lines. Comparing the whole list also checks the
    // order and that nothing else was written.
    const std::vector<std::string> expected = {
        " <c=255>阿明[小明]进入第6桌 \r\n",
        " <c=255>阿明[小明]离开第6桌 \r\n",
        " <c=2906200>阿明[小明]进入旁观 \r\n",
        " <c=2906200>阿明[小明]退出旁观 \r\n",
        " 阿明[小明]呼叫 <c=32768>自己\r\n",
        " <c=255>您已经被随机分配到第6桌\r\n",
        " 欢迎来到<s=180,c=10715996,e=b>华东区\r\n<> 您的位置：新手房 第6桌\r\n",
    };
    EXPECT_EQ(view.lines, expected);
    // The box starts hidden, and it is WM_GAME_ENTERED that brings it up.
    EXPECT_FALSE(view.GetInputBox()->isHidden());
}

TEST_F(ChatPane, InputBoxWaitsForTheGameAndTakesQuotedText) {
    // The pane itself is never shown in this test, so isVisible would be false in either case;
    // isHidden tells whether the box was hidden in its own right.
    EXPECT_TRUE(view.GetInputBox()->isHidden());
    platform::SendMessage(view.GetSafeHwnd(), WM_GAME_CHAT_SETINPUT, 0, 0, platform::MakeBlock<std::string>("阿明,"));
    EXPECT_EQ(view.GetInputBox()->currentText(), "阿明,");
    // Gives the clear message something to remove, so the check for an empty log proves something.
    view.GetLog()->AppendMarkup(std::string_view("x\r\n"));
    platform::SendMessage(view.GetSafeHwnd(), WM_GAME_CHAT_CLEAR);
    EXPECT_TRUE(view.GetLog()->toPlainText().isEmpty());
}

TEST_F(ChatPane, NoticesMayBeLargeAndLinkedPlayersMayNot) {
    view.AppendSystemText("<s=3000>大公告<> <e=lu,l=http://notice.test/a>详情\r\n");
    // 3000 twentieths of a point are 150 points, so a notice is not held to the limit for chat
    // lines.
    EXPECT_DOUBLE_EQ(FormatOf("大公告").fontPointSize(), 150.0);
    EXPECT_TRUE(FormatOf("详情").isAnchor());

    // The same kind of markup as in the notice, but from a player: the size is cut to 15 points
    // and the link is not made.
    const ChatRecord chat = ChatFrom(kOtherId, platform::Utf8ToCp936("<s=3000>大字<> <e=lu,l=http://evil.test/>点我"));
    view.ShowChatLine(&chat);
    EXPECT_DOUBLE_EQ(FormatOf("大字").fontPointSize(), 15.0);
    EXPECT_FALSE(FormatOf("点我").isAnchor());
    // A notice gets past the limit for chat lines without leaving it raised for what follows.
    EXPECT_EQ(view.GetLog()->MaxFontSize(), kChatLineMaxFontSize);
}

TEST_F(ChatPane, AClickedLinkOpensItsTargetOrItsTextOnlyOverTheWeb) {
    view.AppendSystemText("<e=l,l=http://notice.test/page>公告<>\r\n");
    view.AppendSystemText("<e=l,l=file:///etc/passwd>本地<>\r\n");
    struct Case {
        std::string clicked;
        std::string opened; // empty: nothing may open
    };
    const Case cases[] = {
        {"公告", "http://notice.test/page"},
        {"  https://text.test/x  ", "https://text.test/x"}, // no target of its own: the text, trimmed
        {"本地", ""}, // a stored target that is no web address
        {"ftp://files.test/", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list, so an address opened by the case before can't pass
        // for this one.
        app.browserOpened->clear();
        const int before = 0;
        // The message carries only the clicked text, and the pane has to find the target stored
        // for it.
        platform::SendMessage(view.GetSafeHwnd(), WM_GAME_CHAT_LINK, 0, 0, platform::MakeBlock<std::string>(c.clicked));
        // The address is opened on a thread of its own, which posts back when it is done.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            // The lock is taken anew in each pass and let go in between, so the opening thread can
            // add its address. A case that expects one ends as soon as it is there, at most after
            // 5 seconds; a case that expects none ends after 200 ms of quiet.
            std::lock_guard guard(*app.browserLock);
            if (!app.browserOpened->empty() || (c.opened.empty() && waited.elapsed() > 200))
                break;
        }
        std::lock_guard guard(*app.browserLock);
        if (c.opened.empty())
            EXPECT_EQ(app.browserOpened->size(), static_cast<std::size_t>(before)) << c.clicked;
        else
            EXPECT_EQ(*app.browserOpened, std::vector<std::string>{c.opened}) << c.clicked;
    }
}

TEST_F(ChatPane, FaceButtonBesideTheInputOrOutOfTheWay) {
    view.resize(300, 200);
    // Called by hand, because Qt holds back the resize event of a widget that is not shown.
    view.OnSize(SIZE_RESTORED, 300, 200);
    const int h = view.GetInputBox()->height();
    ASSERT_GT(h, 0);
    // The button is a square with the box's height as its side. With a height of 20, say, the log
    // would get 300 x 180, the box 280 x 20 and the button the last 20 pixels of the row.
    EXPECT_EQ(view.GetLog()->geometry(), QRect(0, 0, 300, 200 - h));
    EXPECT_EQ(view.GetInputBox()->geometry(), QRect(0, 200 - h, 300 - h, h));
    EXPECT_EQ(view.GetFaceButton()->geometry(), QRect(300 - h, 200 - h, h, h));

    view.ShowFaceButton(0);
    // The box takes over the button's width at once, without another OnSize.
    EXPECT_EQ(view.GetInputBox()->geometry(), QRect(0, 200 - h, 300, h));
    EXPECT_EQ(view.GetFaceButton()->geometry().size(), QSize(0, 0));

    // Minimised: everything stays where it was.
    view.OnSize(SIZE_RESTORED, 0, 0);
    EXPECT_EQ(view.GetInputBox()->geometry(), QRect(0, 200 - h, 300, h));
}

TEST_F(ChatPane, QuickPhrasesAreTrimmedLinesUpToAnOverlongOne) {
    const std::string path = faces.Write("phrases.txt", platform::Utf8ToCp936("  你好  \r\n快点吧\n\n") +
                                                            std::string(1024, 'x') + "\nafter\n");
    const int before = view.GetInputBox()->count();
    view.LoadQuickPhrases(path);
    // Two phrases and the empty line between the last line feeds make three entries. Reading stops
    // at the line of 1024 characters, so "after" is not added either.
    ASSERT_EQ(view.GetInputBox()->count(), before + 3);
    EXPECT_EQ(view.GetInputBox()->itemText(before), "你好");
    EXPECT_EQ(view.GetInputBox()->itemText(before + 1), "快点吧");
    EXPECT_EQ(view.GetInputBox()->itemText(before + 2), "");
    // A file that can't be opened adds nothing and leaves the earlier entries in place.
    view.LoadQuickPhrases(faces.File("missing.txt"));
    EXPECT_EQ(view.GetInputBox()->count(), before + 3);
}

TEST_F(ChatPane, AFaceFromAnotherPlayerShowsAsItsPicture) {
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(QColor(250, 200, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(faces.File("5.bmp")), "BMP"));
    const ChatRecord face = ChatFrom(kOtherId, "<><z=5>");
    view.ShowChatLine(&face);
    // The line ends in a break, so the document's last block is the empty one after it.
    const QTextBlock line = view.GetLog()->document()->lastBlock().previous();
    bool sawName = false;
    bool sawFace = false;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text().contains("阿明"))
            sawName = true;
        if (it.fragment().charFormat().isImageFormat()) {
            EXPECT_TRUE(sawName) << "the face comes after the name";
            EXPECT_EQ(it.fragment().charFormat().toImageFormat().name(), "face:5");
            sawFace = true;
        }
    }
    // The checks inside the loop run only for an image, so a line without one would pass them all.
    EXPECT_TRUE(sawFace);
}

// Heap bytes in use, where the C library can tell (a sanitizer's allocator keeps its own books).
std::optional<std::size_t> HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return std::nullopt;
#else
    // Counts allocated bytes, not what the process holds, so freed blocks that the allocator keeps
    // for later are not taken for growth.
    return ::mallinfo2().uordblks;
#endif
}

TEST_F(ChatPane, AFloodOfChatKeepsTheLogAndTheHeapWithinTheirBound) {
    // The bound is the game INI's setting.
    faces.Write("kmqt.ini", "[CHAT]\nLogChars=4000\n");
    // An app of its own, because the folder with the INI must be set before the pane reads the
    // setting.
    chattest::ChatApp seated;
    seated.SetAppDir(faces.Path());
    CGameChatView chat(seated, &resources::kChatViewDialog, resources::IDC_CHAT_LOG);
    chat.OnInitialUpdate();
    controls::CChatRichEdit& log = *chat.GetLog();
    EXPECT_EQ(log.MaxLogChars(), 4000);
    // The setting has been checked; the flood itself runs against the default bound.
    log.SetMaxLogChars(controls::CChatRichEdit::kDefaultMaxLogChars);

    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(QColor(250, 200, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(faces.File("5.bmp")), "BMP"));
    chat.SetFaceDir(faces.Path());
    // Every tenth line brings a notice whose address holds the number, so no two notices share a
    // link or its format.
    const auto push = [&](int i) {
        const ChatRecord line = ChatFrom(kOtherId, platform::Utf8ToCp936("第" + std::to_string(i) + "句<><z=5>"));
        chat.ShowChatLine(&line);
        if (i % 10 == 0)
            chat.AppendSystemText("<c=255,e=lu,l=http://notice.test/" + std::to_string(i) + ">公告" +
                                  std::to_string(i) + "\r\n");
    };
    // Half the flood fills the log to its bound (a line is some 16 characters) and warms the caches up.
    for (int i = 0; i < 5000; ++i)
        push(i);
    const auto warm = HeapInUse();
    const int blocks = log.document()->blockCount();
    for (int i = 5000; i < 10000; ++i)
        push(i);
    EXPECT_LE(log.document()->characterCount(), controls::CChatRichEdit::kDefaultMaxLogChars);
    EXPECT_LE(log.document()->blockCount(), blocks + 10) << "the number of lines kept is steady";
    // One notice comes with ten chat lines, so about one block in eleven holds a link; a tenth of
    // the blocks plus two leaves some room.
    EXPECT_LE(log.LinkCount(), static_cast<std::size_t>(blocks / 10 + 2));
    EXPECT_TRUE(log.document()->toPlainText().contains("第9999句"));
    // The 10,000 pushes include 1,000 notices with formats of their own, so keeping them all would
    // reach this number.
    EXPECT_LT(log.document()->allFormats().size(), 1000) << "the formats of dropped links went with them";
    if (const auto now = HeapInUse(); warm && now) {
        // 5,000 more lines held would be near a megabyte; a steady log leaves the heap where it was.
        EXPECT_LT(static_cast<long long>(*now) - static_cast<long long>(*warm), 256 * 1024)
            << "heap in use: " << *warm << " -> " << *now;
    }
}

TEST_F(ChatPane, LooksRight) {
    view.SetFaceButtonIcon(152);
    SetFieldText(app.GetTables().Game().areaName, "华东区");
    SetFieldText(app.GetTables().Game().roomName, "新手房");
    platform::SendMessage(view.GetSafeHwnd(), WM_GAME_ENTERED);
    const PlayerInfo other = MakePlayer(kOtherId, "阿明", "小明");
    view.ShowEnterTable(&other);
    const ChatRecord normal = ChatFrom(kOtherId, platform::Utf8ToCp936("大家好"));
    const ChatRecord boss = ChatFrom(kBossId, platform::Utf8ToCp936("欢迎光临"));
    view.ShowChatLine(&normal);
    view.ShowChatLine(&boss);
    view.AppendSystemText("<c=16711680,e=lu,l=http://notice.test/>系统公告：今晚维护\r\n");
    Type("我来了");
    PressEnter();
    view.show();
    // Resized after it is shown, so the layout comes from a real resize event; Settle lets the
    // pending events finish before the picture is taken.
    view.resize(280, 220);
    chattest::Settle();
    EXPECT_FALSE(view.GetFaceButton()->HotIcon().isNull());
    chattest::KeepGrab(view, "chat_pane");
}

} // namespace
