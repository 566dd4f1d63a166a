// The chat log's document after markup: runs with their sizes, colours and faces, links, face pictures.

#include "controls/ChatRichEdit.h"
#include "platform/core/FontNames.h"
#include "support_images.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace controls {
namespace {

// One stretch of the document with a single format. Either text or image is filled, and a
// paragraph end counts as text.
struct Run {
    QString text;
    QTextCharFormat format;
    QString image; // the picture's name for an inline picture
};

// The document as runs; paragraph ends show as a run "\n".
std::vector<Run> Runs(const CChatRichEdit& log) {
    std::vector<Run> runs;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) {
        // Qt joins neighbouring text of equal format into one fragment, so two pieces of markup
        // can come back as one run. The expected strings below rely on that.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                runs.push_back({{}, f.charFormat(), f.charFormat().toImageFormat().name()});
            else
                runs.push_back({f.text(), f.charFormat(), {}});
        }
        // Added between blocks only: a trailing "\n" run therefore means that an empty block
        // follows, ready for the next line.
        if (block.next().isValid())
            runs.push_back({"\n", block.charFormat(), {}});
    }
    return runs;
}

// Joins the runs with "|" and puts picture names in brackets, so a single string comparison checks
// the text, the cuts between formats and the pictures.
QString Texts(const std::vector<Run>& runs) {
    QStringList parts;
    for (const Run& r : runs)
        parts << (r.image.isEmpty() ? r.text : "[" + r.image + "]");
    return parts.join('|');
}

const QString kChinese = QString::fromStdString(std::string(platform::kChineseFontFamily));

// Each test starts with a read-only log, a size cap of 300 twips and links off; a test that needs
// links enables them itself. The small size makes a few dozen lines enough to scroll.
class ChatLog : public ::testing::Test {
protected:
    CChatRichEdit log;

    void SetUp() override {
        log.resize(320, 160);
        log.setReadOnly(true);
        log.SetMaxFontSize(300);
        log.SetDefaultFont();
        log.SetLinksEnabled(false);
    }
};

TEST_F(ChatLog, BoutLineShowsItsOpeningInTheLogsFormatAndTheRestInTheMarkupDefaults) {
    // A default font unlike the markup's defaults shows which format each run took.
    QFont logFont("DejaVu Sans");
    // 16 pixels are 12 points at 96 dpi, which sets the log's own text apart from the 9 points of
    // the markup defaults.
    logFont.setPixelSize(16);
    log.document()->setDefaultFont(logFont);
    log.AppendMarkup(std::string_view("【第3局】基础分<c=255>5<>分\r\n"));
    const auto runs = Runs(log);
    // The closing "\r\n" becomes a single paragraph end.
    ASSERT_EQ(Texts(runs), "【第3局】基础分|5|分|\n");
    EXPECT_EQ(runs[0].format.fontPointSize(), 12.0);
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
    EXPECT_EQ(runs[0].format.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(runs[1].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(runs[1].format.fontPointSize(), 9.0); // 180 twips
    EXPECT_EQ(runs[1].format.fontFamilies().toStringList(), QStringList{kChinese});
    // "<>" goes back to the markup defaults, not to the log's format: the text is black again but
    // stays at 9 points.
    EXPECT_EQ(runs[2].format.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(runs[2].format.fontPointSize(), 9.0);
}

TEST_F(ChatLog, TagsGiveSizeColourAndEffectsWithinTheCap) {
    log.AppendMarkup(std::string_view("<c=255,e=b,s=300>大<c=255,e=b,s=301>大<xs=100 s=240>中<e=iu,f=黑体>斜<a<b"));
    const auto runs = Runs(log);
    // The first two pieces join into one run because a size of 301 is cut to 300, which makes
    // their formats equal. 300 twips are 15 points.
    ASSERT_EQ(Texts(runs), "大大|中|斜|<a<b");
    const QTextCharFormat& big = runs[0].format;
    EXPECT_EQ(big.fontPointSize(), 15.0);
    EXPECT_EQ(big.fontWeight(), QFont::Bold);
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));
    // In "xs=" the key stands behind a letter, and the later "s=240" is not looked at, so the
    // default of 180 twips applies.
    EXPECT_EQ(runs[1].format.fontPointSize(), 9.0);
    EXPECT_TRUE(runs[2].format.fontItalic());
    EXPECT_TRUE(runs[2].format.fontUnderline());
    EXPECT_EQ(runs[2].format.fontFamilies().toStringList(), QStringList{kChinese});
    // "<a" has no ">" before the next "<": literal, in the log's format; "<b" likewise.
    EXPECT_EQ(runs[3].format.fontPointSize(), 9.0);
    EXPECT_EQ(runs[3].format.fontWeight(), QFont::Normal);
}

TEST_F(ChatLog, LinksOnlyWhileEnabledAndTheLaterTargetWins) {
    log.AppendMarkup(std::string_view("<e=lu,l=http://a.test/0>off "));
    // A lookup that finds nothing returns an empty string and must leave p alone, which the value
    // 42 makes visible.
    int p = 42;
    EXPECT_EQ(log.GetLinkTarget("off ", p), "");
    EXPECT_EQ(p, 42);
    auto runs = Runs(log);
    EXPECT_TRUE(runs[0].format.fontUnderline());
    EXPECT_FALSE(runs[0].format.isAnchor());

    log.SetLinksEnabled(true);
    // Both links show the same text. Targets are looked up by that text, so the later link answers
    // for both, and p receives the 1 that its "p" effect set.
    log.AppendMarkup(std::string_view("<e=l,l=http://a.test/1>go<> <e=lp,l=http://a.test/2>go"));
    EXPECT_EQ(log.GetLinkTarget("go", p), "http://a.test/2");
    EXPECT_EQ(p, 1);
    runs = Runs(log);
    ASSERT_EQ(Texts(runs), "off |go| |go");
    // Enabling links does not reach back: text appended while they were off stays plain.
    EXPECT_FALSE(runs[0].format.isAnchor());
    EXPECT_TRUE(runs[1].format.isAnchor());
    EXPECT_FALSE(runs[2].format.isAnchor());
    // The anchor in the document carries the link's text, not its address; the address comes from
    // GetLinkTarget.
    EXPECT_EQ(runs[3].format.anchorHref(), "go");
    EXPECT_EQ(log.GetLinkTarget("nothing", p), "");

    // Clearing the log forgets its links with its lines.
    log.ClearLog();
    EXPECT_EQ(log.GetLinkTarget("go", p), "");
    EXPECT_EQ(log.LinkCount(), 0u);
    EXPECT_TRUE(log.document()->toPlainText().isEmpty());
}

// Face 12 loads 12.bmp from the face folder, and 1234 is read as 123. A picture that is missing
// (99) or unreadable (5) leaves no trace, and the text behind it still appears.
TEST_F(ChatLog, FacePicturesInlineAndAFaceThatCannotBeReadIsSkipped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int face : {7, 12, 123}) {
        QImage picture(20, 20, QImage::Format_RGB32);
        // The face number is also the red value, so a single pixel tells which file was loaded.
        picture.fill(QColor(face, 200, 0));
        ASSERT_TRUE(picture.save(dir.filePath(QString::number(face) + ".bmp"), "BMP"));
    }
    QFile broken(dir.filePath("5.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    log.SetFaceFolder(dir.path().toStdString() + "/");

    log.AppendMarkup(std::string_view(" 甲说：<><z=12>\r\n"));
    log.AppendMarkup(std::string_view("<z=1234>a<s=200,z=7>b<z=5>still here<z=99>and here"));
    const auto runs = Runs(log);
    // The texts behind faces 5 and 99 share the default format and have no picture between them,
    // so they join into one run. The "b" stays apart because it has 200 twips.
    EXPECT_EQ(Texts(runs), " 甲说：|[face:12]|\n|[face:123]|a|[face:7]|b|still hereand here");
    const QVariant picture = log.document()->resource(QTextDocument::ImageResource, QUrl("face:12"));
    EXPECT_EQ(picture.value<QImage>().pixel(3, 3), qRgb(12, 200, 0));

    log.show();
    test::Keep(test::Grab(log), "chat_faces");
}

// The mouse press alone must raise the signal; no release is sent.
TEST_F(ChatLog, ClickOnALinkReportsItsTextAndFirstPosition) {
    log.SetLinksEnabled(true);
    log.AppendMarkup(std::string_view("<>点击 <s=240,c=16711680,e=lu,l=http://a.test/n>公告链接<> 查看\r\n"));
    log.show();
    QString clicked;
    int position = -1;
    QObject::connect(&log, &CChatRichEdit::linkClicked, [&](const QString& text, int at) {
        clicked = text;
        position = at;
    });
    QTextCursor cursor(log.document());
    // The three characters before the link put it at positions 3 to 7. Clicking at 5 shows that
    // the reported position is the start of the link, not the place clicked.
    cursor.setPosition(5); // inside the link text
    // cursorRect gives viewport coordinates, so the event goes to the viewport and not to the log
    // widget itself.
    const QPoint at = log.cursorRect(cursor).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), log.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(log.viewport(), &press);
    EXPECT_EQ(clicked, "公告链接");
    EXPECT_EQ(position, 3);
    test::Keep(test::Grab(log), "chat_link");
}

TEST_F(ChatLog, DetectedUrlsAreLinksOnlyWhileDetectionIsOn) {
    log.AppendMarkup(std::string_view("<>see http://x.test/a now\r\n"));
    // Switched on between two lines of the same shape: the first keeps its address as plain text,
    // and the second gets an anchor whose href is the address itself.
    log.SetAutoUrlDetect(true);
    log.AppendMarkup(std::string_view("<>see http://x.test/b now\r\n"));
    const auto runs = Runs(log);
    ASSERT_EQ(Texts(runs), "see http://x.test/a now|\n|see |http://x.test/b| now|\n");
    EXPECT_FALSE(runs[0].format.isAnchor());
    EXPECT_TRUE(runs[3].format.isAnchor());
    EXPECT_EQ(runs[3].format.anchorHref(), "http://x.test/b");
}

TEST_F(ChatLog, NewestLineStaysInView) {
    log.show();
    for (int i = 0; i < 60; ++i)
        log.AppendMarkup(" <c=32768>第" + QString::number(i) + "行<>\r\n");
    QScrollBar* bar = log.verticalScrollBar();
    // Shows that the 60 lines overflow the view; otherwise the next check would hold with nothing
    // scrolled.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    test::Keep(test::Grab(log), "chat_scrolled");
}

// The log's lines as plain text, the line being written (empty after a line break) left out.
QStringList Lines(const CChatRichEdit& log) {
    QStringList lines = log.document()->toPlainText().split('\n');
    // A log whose last line ended with a break has an empty paragraph at its end, which is not
    // counted as a line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

TEST_F(ChatLog, KeepsTheNewestWholeLinesWithinItsBoundAndTheLinksOnThem) {
    log.SetLinksEnabled(true);
    log.SetMaxLogChars(120);
    EXPECT_EQ(log.MaxLogChars(), 120);
    int p = 0;
    // Line 0 holds a link that only it has; lines 1 and 5 share a link text, whose later target wins.
    log.AppendMarkup(std::string_view("<e=l,l=http://a.test/old>老链接<> 第0行\r\n"));
    log.AppendMarkup(std::string_view("<e=l,l=http://a.test/first>同名<> 第1行\r\n"));
    for (int i = 2; i < 5; ++i)
        log.AppendMarkup(" 第" + QString::number(i) + "行 <c=255>xxxxxxxxxx<>\r\n");
    log.AppendMarkup(std::string_view("<e=l,l=http://a.test/second>同名<> 第5行\r\n"));
    EXPECT_EQ(log.GetLinkTarget("老链接", p), "http://a.test/old") << "nothing dropped yet";
    for (int i = 6; i < 12; ++i)
        log.AppendMarkup(" 第" + QString::number(i) + "行 <c=255>xxxxxxxxxx<>\r\n");

    EXPECT_LE(log.document()->characterCount(), 120);
    const QStringList lines = Lines(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), " 第11行 xxxxxxxxxx") << "the newest line is kept";
    // What is left is the newest lines, each whole, in their order.
    const int first = 12 - static_cast<int>(lines.size());
    EXPECT_GT(first, 1);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains("第" + QString::number(first + i) + "行")) << lines[i].toStdString();
    EXPECT_TRUE(lines.front().startsWith(first == 5 ? "同名" : " 第")) << lines.front().toStdString();
    EXPECT_EQ(log.GetLinkTarget("老链接", p), "") << "the link went with its line";
    if (first <= 5) {
        EXPECT_EQ(log.GetLinkTarget("同名", p), "http://a.test/second") << "a kept line still holds this link";
    }
    EXPECT_LE(log.LinkCount(), 1u);

    // A bound made smaller drops at once; a line longer than the bound stays whole while it is the newest.
    const std::string longLine = " " + std::string(300, 'y') + "\r\n";
    // 301 characters exceed the bound of 120, so every older line goes, but the line itself stays
    // whole. The short line after it is then the newest, and the long one is dropped.
    log.AppendMarkup(std::string_view(longLine));
    EXPECT_EQ(Lines(log), QStringList{QString(" ") + QString(300, 'y')});
    log.AppendMarkup(std::string_view(" 短\r\n"));
    EXPECT_EQ(Lines(log), QStringList{" 短"});
    EXPECT_EQ(log.LinkCount(), 0u);
}

TEST_F(ChatLog, AFloodOfLinesHoldsTheLogAtItsDefaultBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("9.bmp"), "BMP"));
    log.SetFaceFolder(dir.path().toStdString() + "/");
    log.SetLinksEnabled(true);
    // 0 selects the default bound instead of an empty or unlimited log.
    log.SetMaxLogChars(0);
    EXPECT_EQ(log.MaxLogChars(), CChatRichEdit::kDefaultMaxLogChars);
    const QFont font = log.document()->defaultFont();
    int most = 0;
    for (int i = 0; i < 10000; ++i) {
        // Every line brings a link with its own text and target and a face picture, so links,
        // formats and pictures all have to keep pace with the dropped lines.
        log.AppendMarkup(" 玩家" + QString::number(i % 97) + "说: <c=8421440>第" + QString::number(i) +
                         "句 <e=l,l=http://a.test/" + QString::number(i) + ">链接" + QString::number(i) + "<z=9>\r\n");
        // Measured after each append, so the bound has to hold all the way through and not just at
        // the end.
        most = std::max(most, log.document()->characterCount());
    }
    EXPECT_LE(most, CChatRichEdit::kDefaultMaxLogChars);
    // A line takes at most 23 characters with its picture and its break, so dropping whole lines
    // can still let the log come this close to the bound.
    EXPECT_GT(most, CChatRichEdit::kDefaultMaxLogChars - 100) << "filled up to the bound, not below it";
    const QStringList lines = Lines(log);
    EXPECT_TRUE(lines.back().contains("第9999句"));
    EXPECT_TRUE(lines.front().startsWith(" 玩家")) << "whole lines only";
    // One link per kept line, and no more.
    EXPECT_EQ(log.LinkCount(), static_cast<std::size_t>(lines.size()));
    int p = 0;
    EXPECT_EQ(log.GetLinkTarget("链接9999", p), "http://a.test/9999");
    EXPECT_EQ(log.GetLinkTarget("链接0", p), "");
    // Each link target is a format of its own: only those in use are kept, and the log built afresh still
    // shows its faces in its own font.
    EXPECT_LT(log.document()->allFormats().size(), 3 * lines.size() + 300);
    // The picture must still be found by name after thousands of lines were dropped, or the kept
    // lines would lose their faces.
    EXPECT_EQ(log.document()->resource(QTextDocument::ImageResource, QUrl("face:9")).value<QImage>().pixel(3, 3),
              QColor(Qt::green).rgb());
    EXPECT_EQ(log.document()->defaultFont(), font);
    const auto runs = Runs(log);
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const auto& r) { return r.image == "face:9"; }));
}

} // namespace
} // namespace controls
