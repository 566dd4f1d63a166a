// The timed message boxes: the countdown's answer for each type, the keys, the fitted text, the modeless
// box closing the main window, and the sound.

#include "framework/Sounds.h"
#include "framework/TimedMsgBox.h"
#include "tests/support/OnScreen.h"

#include "resources/TimedMsgDialog.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SoundChannel.h"
#include "tests/support/CloseCountingWindow.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

using namespace framework;
using platform::IDCANCEL;
using platform::IDOK;

namespace {

// Builds the settings that the tests start from. The fields not set here, such as extraHeight,
// extraWidth and okOnly, keep the struct's defaults, under which the box measures its text and
// grows to fit it.
TimedMsgSettings Settings(int type, int seconds, QString text = QStringLiteral("确定要离开吗？")) {
    TimedMsgSettings settings;
    settings.text = std::move(text);
    settings.okText = QStringLiteral("确定");
    settings.cancelText = QStringLiteral("取消");
    settings.caption = QStringLiteral("升级 - 测试房间");
    settings.seconds = seconds;
    settings.type = type;
    return settings;
}

// Plays one second of the countdown by sending the timer message directly. The box has handled it
// when the call returns, so a 30 second countdown can be walked through without waiting.
void Tick(const CTimedMsgBase& box) {
    platform::SendMessage(box.GetSafeHwnd(), platform::WM_TIMER, CTimedMsgBase::kCountdownTimer);
}

// The item must exist and be a QLabel, because the result of the cast is used at once.
QString SecondsLabel(const QWidget& box) {
    return qobject_cast<QLabel*>(platform::GetDlgItem(&box, resources::IDC_TIMED_SECONDS))->text();
}

// Returns whatever item has the id, so the tests also use it for the seconds label, the icon and
// the text, not only for push buttons.
QWidget* Button(const QWidget& box, int id) {
    return platform::GetDlgItem(&box, id);
}

// Sends only the press, straight to the target, so neither the real focus nor an active window is
// needed. sendEvent does not take ownership, so the event can live on the stack, and it has been
// handled when this returns.
void Press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

using MainWindow = testsupport::CloseCountingWindow;

// Walks each box to one tick before its end, checks that it is still open, then sends the last
// tick and reads the answer.
TEST(TimedMsgBox, CountdownAnswersByTypeWhenTheSecondsRunOut) {
    struct Case {
        int type, seconds, answer;
        bool icon, cancelEnabled;
    };
    // In these rows a box that allows Cancel expires as IDCANCEL and a box that does not expires
    // as IDOK. Type 7 is the one row without an icon, and it still allows Cancel.
    const Case cases[] = {
        {MB_ICONASTERISK | MB_OKCANCEL, 30, IDCANCEL, true, true},
        {0, 5, IDOK, true, false},
        {MB_ICONQUESTION | MB_OKCANCEL, 5, IDCANCEL, true, true},
        {MB_ICONHAND, 3, IDOK, true, false},
        {MB_ICONEXCLAMATION, 2, IDOK, true, false},
        {7, 2, IDCANCEL, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        CTimedMsgBox box(Settings(c.type, c.seconds), nullptr);
        // Sets the dialog up without entering the modal loop, so that the test alone decides when
        // a tick comes.
        box.InitDialog();
        EXPECT_EQ(box.IsCancelEnabled(), c.cancelEnabled);
        const auto* icon = qobject_cast<QLabel*>(platform::GetDlgItem(&box, resources::IDC_TIMED_ICON));
        EXPECT_EQ(!icon->pixmap().isNull(), c.icon);
        EXPECT_EQ(SecondsLabel(box), QString::number(c.seconds));
        // One tick fewer than the seconds given: from 3, two ticks take the label to 2 and then to
        // 1, and the box must still be open.
        for (int i = 1; i < c.seconds; ++i)
            Tick(box);
        EXPECT_FALSE(box.HasEnded());
        EXPECT_EQ(SecondsLabel(box), QStringLiteral("1"));
        Tick(box);
        // This has to stop the test on failure. DoModal on a box that has ended returns the stored
        // answer at once, while on an open box it would enter the loop and wait.
        ASSERT_TRUE(box.HasEnded());
        EXPECT_EQ(SecondsLabel(box), QStringLiteral("1")) << "the label is not updated at 0";
        EXPECT_EQ(box.DoModal(), c.answer);
        EXPECT_EQ(box.SecondsLeft(), 0);
    }
}

// Starting at zero or below must not leave the box open for good. A countdown that looked for
// exactly 0 after its decrement would go from 0 to -1, or from -3 to -4, and miss its end.
TEST(TimedMsgBox, NoSecondsAtAllExpireAtTheFirstTick) {
    for (int seconds : {0, -3}) {
        CTimedMsgBox box(Settings(MB_ICONQUESTION | MB_OKCANCEL, seconds), nullptr);
        box.InitDialog();
        Tick(box);
        EXPECT_EQ(box.Result(), IDCANCEL) << seconds;
    }
}

// No tick is sent by hand here. The box's own timer has to fire inside the loop of DoModal, end
// that loop and hide the box, so this test takes about a second of real time.
TEST(TimedMsgBox, RealCountdownEndsTheModalLoop) {
    CTimedMsgBox box(Settings(0, 1), nullptr);
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(box.SecondsLeft(), 0);
    EXPECT_FALSE(box.isVisible());
}

TEST(TimedMsgBox, EnterAndSpaceAnswerOkWhicheverButtonHasTheFocus) {
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        CTimedMsgBox box(Settings(MB_ICONQUESTION | MB_OKCANCEL, 30), nullptr);
        // The call is queued and runs only once DoModal has started its loop, since the code after
        // DoModal is not reached until the box is answered. With the box as context, the call is
        // dropped if the box goes first.
        QTimer::singleShot(0, &box, [&box, key] {
            EXPECT_TRUE(testsupport::IsOnScreen(&box));
            QWidget* cancel = Button(box, IDCANCEL);
            // Cancel gets both the focus and the key, the hardest case: a push button's own
            // handling of Space would click Cancel. IDOK therefore shows that the box deals with
            // the key before the button does.
            cancel->setFocus();
            Press(cancel, key);
        });
        EXPECT_EQ(box.DoModal(), IDOK) << key;
        // An untouched count also rules out expiry, which would have answered IDCANCEL for this
        // type.
        EXPECT_EQ(box.SecondsLeft(), 30) << "answered before any tick";
    }
}

TEST(TimedMsgBox, EscapeCancelsOnlyWhereCancelIsAllowed) {
    CTimedMsgBox question(Settings(MB_ICONQUESTION | MB_OKCANCEL, 30), nullptr);
    question.InitDialog();
    // The key goes to the OK button, so Escape has to work whichever item receives it and not only
    // on the dialog itself.
    Press(Button(question, IDOK), Qt::Key_Escape);
    EXPECT_EQ(question.Result(), IDCANCEL);

    CTimedMsgBox notice(Settings(0, 30), nullptr);
    notice.InitDialog();
    Press(Button(notice, IDOK), Qt::Key_Escape);
    // Closing the window is a second way to cancel, and it has to be refused like Escape. The
    // single HasEnded check below covers both attempts.
    notice.close();
    EXPECT_FALSE(notice.HasEnded()) << "type 0 has no Cancel and no Close";
    EXPECT_FALSE(notice.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(TimedMsgBox, TextOfMoreLinesGrowsTheBoxAndMovesTheButtonsDown) {
    // One line needs no growth, so this box supplies the plain size and positions that the tall
    // one is measured against.
    CTimedMsgBox small(Settings(0, 10, QStringLiteral("一行")), nullptr);
    small.InitDialog();
    const QSize plain = small.size();
    const QRect text = platform::GetDlgItem(&small, resources::IDC_TIMED_TEXT)->geometry();
    EXPECT_EQ(small.ExtraHeight(), 0);

    CTimedMsgBox tall(Settings(0, 10, QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行\r\n第六行")),
                      nullptr);
    tall.InitDialog();
    const int grown = tall.ExtraHeight();
    // Stops here if nothing grew, as the comparisons below would then say nothing about moving
    // items.
    ASSERT_GT(grown, 0);
    const QFontMetrics metrics(platform::GetDlgItem(&tall, resources::IDC_TIMED_TEXT)->font());
    // Six lines now fit where about two did.
    EXPECT_GE(text.height() + grown, 6 * metrics.height());
    // The upper bound keeps the box from growing more than the text needs. With a line height of
    // 16 pixels the text item must end up from 96 to 111 pixels high.
    EXPECT_LT(text.height() + grown, 7 * metrics.height());
    // Only the height may change; the width stays that of the one line box.
    EXPECT_EQ(tall.size(), plain + QSize(0, grown));
    // The buttons and the seconds label must all move down by the same amount as the box grows, or
    // the taller text would run into them.
    for (int id : {IDOK, IDCANCEL, resources::IDC_TIMED_SECONDS})
        EXPECT_EQ(Button(tall, id)->pos(), Button(small, id)->pos() + QPoint(0, grown)) << id;
    EXPECT_EQ(platform::GetDlgItem(&tall, resources::IDC_TIMED_TEXT)->height(), text.height() + grown);
    tall.show();
    EXPECT_TRUE(tall.grab().save(QStringLiteral(KMQT_BINARY_DIR "/timed_box_tall.png")));
}

TEST(TimedMsgBox, GivenExtraSizeIsUsedAsItStandsAndOkOnlyCentresOk) {
    TimedMsgSettings settings =
        Settings(MB_ICONQUESTION | MB_OKCANCEL, 10, QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行"));
    // InitDialog is not called on this box, so its size and item positions are those from before
    // any fitting, although its text has five lines.
    CTimedMsgBox reference(settings, nullptr);
    // Zero counts as a given value here and not as unset. Left at its default, the height would be
    // measured and the five lines would make the box grow.
    settings.extraHeight = 0;
    settings.extraWidth = 40;
    settings.okOnly = true;
    settings.okFocus = true;
    CTimedMsgBox wide(settings, nullptr);
    const QSize plain = reference.size();
    const QPoint seconds = Button(reference, resources::IDC_TIMED_SECONDS)->pos();
    wide.InitDialog();
    EXPECT_EQ(wide.ExtraHeight(), 0) << "a given extra size turns the measuring off";
    EXPECT_EQ(wide.size(), plain + QSize(40, 0));
    // The seconds label moves right by the whole extra width and so keeps its distance from the
    // right edge.
    EXPECT_EQ(Button(wide, resources::IDC_TIMED_SECONDS)->pos(), seconds + QPoint(40, 0));
    // The box is not shown yet, so isVisible would be false for every item. isHidden tells that
    // Cancel itself was hidden.
    EXPECT_TRUE(Button(wide, IDCANCEL)->isHidden());
    QWidget* ok = Button(wide, IDOK);
    // OK is centred in the widened box, so the extra 40 pixels have to be applied before its place
    // is worked out. Its height in the box stays as it was.
    EXPECT_EQ(ok->x(), (wide.width() - ok->width()) / 2);
    EXPECT_EQ(ok->y(), Button(reference, IDOK)->y());
    wide.show();
    // A window that the platform does not activate has no focus widget, so that outcome passes
    // too. Focus on some other widget does not.
    EXPECT_TRUE(ok->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST(TimedMsgBox, ButtonTextsAndCaptionComeFromTheCaller) {
    TimedMsgSettings settings = Settings(MB_ICONQUESTION | MB_OKCANCEL, 10);
    settings.okText = QStringLiteral("离开");
    // A null text replaces the one that Settings gave, yet the button must still read as before:
    // without a text from the caller, Cancel keeps a label of its own.
    settings.cancelText = QString();
    CTimedMsgBox box(settings, nullptr);
    box.InitDialog();
    EXPECT_EQ(qobject_cast<QPushButton*>(Button(box, IDOK))->text(), QStringLiteral("离开"));
    EXPECT_EQ(qobject_cast<QPushButton*>(Button(box, IDCANCEL))->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("升级 - 测试房间"));
    EXPECT_EQ(qobject_cast<QLabel*>(platform::GetDlgItem(&box, resources::IDC_TIMED_TEXT))->text(),
              QStringLiteral("确定要离开吗？"));
}

// Copies the bytes of each sound that is started into a vector owned by the test. The sink only
// refers to that vector, so the results outlive the sink, but the vector must live as long as the
// sink is installed.
class RecordingSink final : public platform::SoundSink {
public:
    explicit RecordingSink(std::vector<QByteArray>& played) : m_played(played) {}
    void Start(const QByteArray& wav, const platform::WavInfo&) override { m_played.push_back(wav); }
    void Stop() override {}

private:
    std::vector<QByteArray>& m_played;
};

TEST(TimedMsgBox, ShowingTheBoxPlaysTheMessageSound) {
    std::vector<QByteArray> played;
    // The channel is shared by the whole process and takes ownership of the sink, so what is set
    // here stays in force after this test unless it is replaced.
    platform::SoundChannel::Instance().SetSink(std::make_unique<RecordingSink>(played));
    {
        CTimedMsgBox box(Settings(0, 10), nullptr);
        // Setting the dialog up is enough to play the sound; the box is neither shown nor run.
        box.InitDialog();
    }
    // The silent sink goes back before the first assertion. ASSERT_EQ returns from the test when
    // it fails, and the shared channel would then keep a sink that refers to a destroyed vector.
    platform::SoundChannel::Instance().SetSink(std::make_unique<platform::SilentSink>());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], platform::LoadSoundResource(SND_MSGBOX));
}

TEST(TimedMsgWnd, EndingByButtonOrCountdownClosesTheMainWindowOnce) {
    MainWindow main;
    // The window deletes itself when it ends, so it is watched through a QPointer, which turns
    // null at that moment.
    QPointer<CTimedMsgWnd> clicked =
        CTimedMsgWnd::Create(Settings(MB_ICONASTERISK | MB_OKCANCEL, 30), nullptr, main.GetSafeHwnd());
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(testsupport::IsOnScreen(clicked.data()));
    // The handle is taken beforehand, because the window can't be asked for it once it has ended.
    const platform::HWND handle = clicked->GetSafeHwnd();
    qobject_cast<QPushButton*>(Button(*clicked, IDOK))->click();
    EXPECT_FALSE(platform::IsWindow(handle)) << "the window is gone at once";
    // No event loop runs in this test and deferred deletions are not carried out without one, so
    // they are sent by hand. The pending messages are run next, before the closes are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ProcessPendingMessages();
    EXPECT_TRUE(clicked.isNull());
    EXPECT_EQ(main.closes, 1);

    // Zero seconds means something else here than for the modal box, which expires at its first
    // tick.
    QPointer<CTimedMsgWnd> counted =
        CTimedMsgWnd::Create(Settings(MB_ICONASTERISK | MB_OKCANCEL, 0), nullptr, main.GetSafeHwnd());
    EXPECT_EQ(counted->SecondsLeft(), 10) << "no seconds counts from 10";
    // The pointer is checked before each tick, as the window may be gone as soon as the countdown
    // ends.
    for (int i = 0; i < 10; ++i)
        if (counted)
            Tick(*counted);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ProcessPendingMessages();
    EXPECT_TRUE(counted.isNull());
    // The count runs on from the first window, so 2 means that each of the two closed the main
    // window once.
    EXPECT_EQ(main.closes, 2);
}

TEST(TimedMsgWnd, SitsCentredOnItsMainWindow) {
    // The frame that the box is centred on and the window that gets the close are two different
    // objects here.
    QWidget frame;
    frame.setGeometry(100, 80, 800, 600);
    frame.show();
    MainWindow main;
    QPointer<CTimedMsgWnd> box = CTimedMsgWnd::Create(
        Settings(MB_ICONASTERISK | MB_OKCANCEL, 30, QStringLiteral("张三的银子不够了，这一桌游戏结束。")), &frame,
        main.GetSafeHwnd());
    const QPoint offset = box->geometry().center() - frame.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 3) << "centred but for rounding";
    EXPECT_TRUE(box->grab().save(QStringLiteral(KMQT_BINARY_DIR "/timed_wnd.png")));
    // Ends the window while its frame still exists, then has the deletion carried out so that the
    // null check can pass.
    box->OnCancel();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST(TimedMsgBox, LooksOfEachType) {
    struct Shot {
        int type;
        const char* text;
        const char* file;
    };
    const Shot shots[] = {
        {MB_ICONQUESTION | MB_OKCANCEL, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？",
         "timed_question.png"},
        {0, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)", "timed_notice.png"},
        {MB_ICONEXCLAMATION, "请求处理超时。", "timed_warning.png"},
    };
    // Holds the icon areas in the order of the shots, 0 question, 1 notice and 2 warning, for the
    // comparisons at the end.
    std::vector<QImage> icons;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        CTimedMsgBox box(Settings(shot.type, 5, QString::fromUtf8(shot.text)), nullptr);
        box.InitDialog();
        box.show();
        const QImage picture = box.grab().toImage();
        EXPECT_TRUE(picture.save(QStringLiteral(KMQT_BINARY_DIR "/") + QLatin1String(shot.file)));
        // The background is sampled near the bottom left corner, which must stay free of controls
        // for the ink count below to mean anything.
        const QColor background = picture.pixelColor(1, picture.height() - 2);
        // Counts all pixels that differ from the background, which suits an icon of any colour.
        const auto drawn = [&](int id) {
            const QRect place = Button(box, id)->geometry();
            return testsupport::InkWhere(picture, place, [&](QRgb p) { return QColor(p) != background; }).count;
        };
        // Counts only dark pixels, with a grey value below 100, so that a label's light background
        // is not taken for text.
        const auto dark = [&](int id) {
            return testsupport::InkWhere(picture, Button(box, id)->geometry(), [](QRgb p) { return qGray(p) < 100; })
                .count;
        };
        // The type's icon where the template puts it, the text in its box, the seconds left beside them.
        EXPECT_GT(drawn(resources::IDC_TIMED_ICON), 100);
        icons.push_back(picture.copy(Button(box, resources::IDC_TIMED_ICON)->geometry()));
        EXPECT_GT(dark(resources::IDC_TIMED_TEXT), 100);
        EXPECT_GT(dark(resources::IDC_TIMED_SECONDS), 5);
        // Of the three shots only the question allows Cancel.
        EXPECT_EQ(Button(box, IDCANCEL)->isEnabled(), shot.type == (MB_ICONQUESTION | MB_OKCANCEL));
    }
    EXPECT_NE(icons[0], icons[1]) << "a question and a notice";
    EXPECT_NE(icons[1], icons[2]) << "a notice and a warning";
}

} // namespace
