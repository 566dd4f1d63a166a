// The game's chat pane: its three lines in the chat markup, the face button's icon, and the blank pane
// that stands in for it.

#include "support_panes.h"

#include "client/MainConnectionRecords.h"
#include "rules/GameRecords.h"

#include "controls/ChatRichEdit.h"
#include "controls/IconButton.h"
#include "platform/ui/Messages.h"
#include "tests/support/Ink.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

using namespace panetest;

namespace {

// Each test starts with a seated table and an app of its own, writes records into the app or
// passes them to the pane, and then reads the log back as text and coloured runs.
class ChatLines : public ::testing::Test {
protected:
    ChatLines() { f.SeatTable(); }

    struct Run {
        std::string text;
        QColor color;
        bool operator==(const Run&) const = default;
    };
    // The log's runs of text with their colours, in order.
    std::vector<Run> Runs() const {
        std::vector<Run> runs;
        // A fragment is a stretch of one block with a single character format, so neighbouring
        // pieces in the same format come back as one run.
        for (QTextBlock block = f.chat->GetLog()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs.push_back({it.fragment().text().toStdString(), it.fragment().charFormat().foreground().color()});
        return runs;
    }
    // The colour of the first run of the log holding the text.
    QColor ColorOf(const QString& text) const {
        for (QTextBlock block = f.chat->GetLog()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(text))
                    return it.fragment().charFormat().foreground().color();
        // The failure does not stop the test; the invalid colour returned next makes the caller's
        // comparison fail too.
        ADD_FAILURE() << "no run holds " << text.toStdString();
        return {};
    }
    // Overwrites the whole game record as raw bytes, so fields not set here become zero and the
    // app's buffer must hold at least sizeof(GameData). The deposit of 77 differs from the scores
    // used, so showing it in place of the base score would be noticed.
    void SetBout(int bout, int baseScore) {
        rules::GameData game{};
        game.bout = bout;
        game.baseScore = baseScore;
        game.baseDeposit = 77;
        std::memcpy(f.app.gameData.data(), &game, sizeof(game));
    }

    PaneFixture f;
};

TEST_F(ChatLines, TheBoutLineShowsTheBaseScoreInRed) {
    SetBout(3, 5);
    f.chat->ShowBoutLine();
    EXPECT_EQ(LogText(*f.chat), "【第3局】基础分5分\n");
    const QColor black(0, 0, 0);
    // The number must be a run of its own: red on the digit alone, black on the text before and
    // after it.
    EXPECT_EQ(Runs(), (std::vector<Run>{{"【第3局】基础分", black}, {"5", QColor(255, 0, 0)}, {"分", black}}));
}

TEST_F(ChatLines, NoGameRecordNoBoutLine) {
    // Eight bytes are too few for a game record, and the pane must then write nothing at all.
    f.app.gameData.resize(8);
    f.chat->ShowBoutLine();
    EXPECT_EQ(LogText(*f.chat), "");
}

TEST_F(ChatLines, AStartedPlayerIsShownByNameInGrey) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> words;
        const char* shown;
    };
    // The first word is the user id. Id 999 has no name to show, so the two spaces around the name
    // remain, and a record of zero bytes must leave the log empty.
    const std::vector<Case> cases = {
        {"a seated player", {501, 5, 0}, " 东家 已经开始\n"},
        {"a user the tables do not hold", {999}, "  已经开始\n"},
        {"a record without its user id", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.chat->GetLog()->clear();
        std::vector<std::uint8_t> record(c.words.size() * 4);
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (!record.empty())
            std::memcpy(record.data(), c.words.data(), record.size());
        f.chat->ShowPlayerStarted(record);
        EXPECT_EQ(LogText(*f.chat), c.shown);
        // Without a line there is no run to find, and ColorOf would report a failure of its own.
        if (*c.shown != '\0') {
            EXPECT_EQ(ColorOf("已经开始"), QColor(0x80, 0x80, 0x80));
        }
    }
}

TEST_F(ChatLines, TheLookCardsAnswerNamesBothAndAnyNonzeroAllows) {
    struct Case {
        std::int32_t answer;
        const char* shown;
    };
    // The answer 2 must read like 1, so a comparison with 1 in place of a test for nonzero would
    // fail here.
    for (const Case& c :
         {Case{1, " 自己允许看我的看牌 \n"}, Case{0, " 自己禁止看我的看牌 \n"}, Case{2, " 自己允许看我的看牌 \n"}}) {
        SCOPED_TRACE(c.answer);
        f.chat->GetLog()->clear();
        client::LookPermitRecord record{};
        record.header = {kOwnId, 301, 5, kOwnChair};
        record.onlookerUserId = 601;
        record.allow = c.answer;
        f.chat->ShowLookCardsLine(record);
        EXPECT_EQ(LogText(*f.chat), c.shown);
        EXPECT_EQ(ColorOf("看牌"), QColor(0x58, 0x58, 0x2C));
    }
    // A record that ends before the answer word shows nothing.
    f.chat->GetLog()->clear();
    const std::vector<std::uint8_t> cut(20, 0);
    f.chat->ShowLookCardsLine(cut);
    EXPECT_EQ(LogText(*f.chat), "");
}

TEST_F(ChatLines, NamesCannotBreakTheirLine) {
    // The carriage return and line feed are dropped from the name, not replaced by spaces, so the
    // two characters end up side by side in the expected line.
    f.app.GetTables().Chair(0)->SetUserName("东\r\n家");
    // The id is little-endian: 0xF5 + 0x01 * 256 = 245 + 256.
    const std::vector<std::uint8_t> record = {0xF5, 0x01, 0, 0}; // 501
    f.chat->ShowPlayerStarted(record);
    EXPECT_EQ(LogText(*f.chat), " 东家 已经开始\n");
}

TEST(ChatPane, FaceButtonShowsTheGamesIconAndThePaneLooksRight) {
    PaneFixture f;
    f.SeatTable();
    EXPECT_FALSE(f.chat->GetFaceButton()->HotIcon().isNull());
    rules::GameData game{};
    game.bout = 2;
    game.baseScore = 10;
    std::memcpy(f.app.gameData.data(), &game, sizeof(game));
    f.chat->ShowBoutLine();
    const std::vector<std::uint8_t> started = {0xF6, 0x01, 0, 0}; // 502
    f.chat->ShowPlayerStarted(started);
    client::LookPermitRecord record{};
    record.header.userId = kOwnId;
    record.onlookerUserId = 601;
    record.allow = 1;
    f.chat->ShowLookCardsLine(record);
    f.chat->GetInputBox()->show();
    f.chat->resize(300, 180);
    f.frame->show();
    Settle();
    KeepGrab(*f.chat, "game_chat_pane");

    // The face button shows the game's icon: its commonest opaque colour is on the button.
    controls::CIconButton& button = *f.chat->GetFaceButton();
    const QImage icon = button.HotIcon().convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                ++colours[icon.pixel(x, y) | 0xFF000000];
    // An icon without opaque pixels would leave the map empty, and the dereference of
    // max_element's result below would be invalid.
    ASSERT_FALSE(colours.empty());
    // The comparison looks at the counts, not the colours; on a tie the first entry wins, which in
    // a map is the lowest colour value.
    const QRgb signature = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
    const QImage face = button.grab().toImage();
    // More than half of the icon's pixels in that colour must be found, so an icon with 100 of
    // them needs at least 51 on the button.
    EXPECT_GT(testsupport::InkOf(face, face.rect(), signature).count, colours[signature] / 2);
    // The base score is the only red in the log, and it stands on the bout line, the first.
    controls::CChatRichEdit& log = *f.chat->GetLog();
    const QImage lines = log.viewport()->grab().toImage();
    const testsupport::Ink red = testsupport::InkWhere(
        lines, lines.rect(), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; });
    EXPECT_GT(red.count, 10);
    // The block's rectangle is in document coordinates and the grab in viewport coordinates, so
    // the comparison relies on the log not being scrolled. The extra pixel at the bottom allows
    // for the fraction cut off by the cast.
    const QRectF first = log.document()->documentLayout()->blockBoundingRect(log.document()->firstBlock());
    EXPECT_GE(red.box.top(), static_cast<int>(first.top()));
    EXPECT_LE(red.box.bottom(), static_cast<int>(first.bottom()) + 1);
    EXPECT_GT(red.box.left(), lines.width() / 8) << "after the opening text";
    // The other two lines have ink of their own.
    const QRectF third =
        log.document()->documentLayout()->blockBoundingRect(log.document()->firstBlock().next().next());
    // Gray below 160 catches the look-cards line, whose colour 0x58582C has a gray of about 81,
    // and leaves out the white background at 255.
    EXPECT_GT(testsupport::InkWhere(lines, third.toAlignedRect(), [](QRgb p) { return qGray(p) < 160; }).count, 20);
}

TEST(ChatPane, ThePlaceholderIsBlankWhite) {
    PaneApp app;
    client::CChatView2 blank(app);
    blank.resize(40, 30);
    // The grab is 40x30, so (0, 0) and (39, 29) are opposite corners and show that the fill
    // reaches the whole widget.
    const QImage picture = blank.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(39, 29), QColor(Qt::white));
    // findChildren searches the whole tree below the pane, so a nested control would be found as
    // well.
    EXPECT_TRUE(blank.findChildren<QWidget*>().isEmpty());
}

} // namespace
