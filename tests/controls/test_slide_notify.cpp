// The slide-in popup tick by tick on a test clock: up, stay, down, gone.

#include "controls/HyperLink.h"
#include "controls/SlideNotifyDlg.h"
#include "support_images.h"

#include "platform/core/Clock.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace controls {
namespace {

// Runs the slide-in popup on a manual clock, so time passes only in Tick and each position can be
// calculated. Popup starts it with no height at the bottom of the work area; it rises in steps of
// 5 pixels, stays, slides down and then deletes itself. That deletion is deferred, so tests hold
// the popup in a QPointer and call DeleteGone before they expect null. CountingNotifier counts the
// hook calls, and AnswerPopup is answered through a link. The fixture removes popups left over,
// because their number on the screen affects where the next one appears.
class CountingNotifier : public CSlideNotifyDlg {
public:
    int shown = 0, showHalf = 0, hideTwoThirds = 0, hideHalf = 0;

protected:
    void OnShown() override { ++shown; }
    void OnShowHalf() override { ++showHalf; }
    void OnHideTwoThirds() override { ++hideTwoThirds; }
    void OnHideHalf() override { ++hideHalf; }
};

// A popup of its own template whose answer is a link, the way the request popups are made.
class AnswerPopup : public CSlideNotifyDlg {
public:
    std::vector<platform::WPARAM> commands;

    // Only WM_COMMAND ends here, recorded first and then answered by sliding out. Everything else
    // has to go on to the base class, which runs the popup.
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override {
        if (message == platform::WM_COMMAND) {
            commands.push_back(wParam);
            SlideOut();
            return 0;
        }
        return CSlideNotifyDlg::OnMessage(message, wParam, lParam, std::move(block));
    }

protected:
    // The template declares 1017 as a plain static control; here it becomes a link instead. Null
    // for the others means that no special control is made for them.
    QWidget* CreateControl(const platform::DialogItem& item, QWidget* parent) override {
        return item.id == 1017 ? new CHyperLink(QString::fromUtf8(item.text), parent) : nullptr;
    }
    bool OnInitDialog() override {
        // The cast is unchecked and relies on CreateControl making a CHyperLink for this same id,
        // so the two must change together.
        auto* link = static_cast<CHyperLink*>(platform::GetDlgItem(this, 1017));
        link->SetColors(0, 0, 0xFFFFFF);
        return true;
    }
};

class SlideNotify : public ::testing::Test {
protected:
    platform::ManualClock m_clock;
    // Declared after the clock it refers to: members are destroyed in reverse order, so the scope
    // ends while the clock still exists.
    platform::ScopedClock m_scope{m_clock};

    // One period of the slide timer; returns how many messages it delivered.
    int Tick(int ms = CSlideNotifyDlg::kSlidePeriodMs) {
        // Advancing the clock delivers nothing by itself; timer messages that fell due arrive in
        // the call below.
        m_clock.Advance(static_cast<std::uint64_t>(ms));
        return platform::ProcessPendingMessages();
    }
    // Deferred deletions normally wait for an event loop, which these tests don't run, so they are
    // carried out here for all objects.
    static void DeleteGone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void TearDown() override {
        // Nothing may stay on the screen for the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<CSlideNotifyDlg*>(w))
                delete n;
    }
};

TEST_F(SlideNotify, SlidesUpStaysAndSlidesDownTickByTick) {
    QPointer<CSlideNotifyDlg> notifier = new CSlideNotifyDlg;
    notifier->SetTopColor(RGB(0, 128, 128));
    const int bottom = notifier->WorkArea().bottom;
    const int left = notifier->LeftPosition();
    // The popup is 240 pixels wide and keeps 10 free at the right side of the work area.
    EXPECT_EQ(left, notifier->WorkArea().right - 250);
    ASSERT_TRUE(notifier->Popup(nullptr));
    EXPECT_EQ(CSlideNotifyDlg::NotifiersOnScreen(), 1);
    EXPECT_EQ(notifier->CurrentRect(), (WinRect{left, bottom, left + 240, bottom}));

    // 24 steps of 5 pixels make the full height of 120. The window grows with each step instead of
    // moving up from below the work area, so its bottom stays in place.
    for (int k = 1; k <= 24; ++k) {
        ASSERT_EQ(Tick(), 1) << k;
        EXPECT_EQ(notifier->CurrentRect().top, bottom - 5 * k) << k;
        EXPECT_EQ(notifier->geometry(), QRect(left, bottom - 5 * k, 240, 5 * k)) << k;
    }
    EXPECT_TRUE(notifier->isVisible());
    EXPECT_EQ(notifier->CurrentRect().top, bottom - 120);

    const QImage full = test::Grab(*notifier);
    test::Keep(full, "notifier_full");
    EXPECT_EQ(test::PixelAt(full, 100, 0), RGB(0, 128, 128));
    // Row 59 is the last of the upper half, which is filled evenly with the top colour.
    EXPECT_EQ(test::PixelAt(full, 100, 59), RGB(0, 128, 128));
    // The lower half fades to white in 60 steps and row 119 is step 59, just short of white. In
    // whole numbers red is 59 * 255 / 60 = 250, and green and blue are 128 + 59 * 127 / 60 = 252.
    EXPECT_EQ(test::PixelAt(full, 100, 119), RGB(59 * 255 / 60, 128 + 59 * 127 / 60, 128 + 59 * 127 / 60));

    // Three seconds on the screen, then down again.
    EXPECT_EQ(Tick(2980), 0);
    EXPECT_EQ(notifier->CurrentRect().top, bottom - 120);
    EXPECT_EQ(Tick(20), 1);
    // The state changes as soon as the stay ends, before the popup has moved down a pixel.
    EXPECT_FALSE(notifier->IsShowing());
    for (int k = 1; k < 24; ++k) {
        ASSERT_EQ(Tick(), 1) << k;
        EXPECT_EQ(notifier->CurrentRect().top, bottom - 120 + 5 * k) << k;
    }
    // The 24th step down hides the window and takes it off the count, but the object lives until
    // the deferred deletion runs.
    ASSERT_EQ(Tick(), 1);
    EXPECT_FALSE(notifier->isVisible());
    EXPECT_EQ(CSlideNotifyDlg::NotifiersOnScreen(), 0);
    DeleteGone();
    EXPECT_TRUE(notifier.isNull()) << "it deletes itself, and the guarded pointer knows";
    // No timer may outlive the popup, or it would still deliver a message here.
    EXPECT_EQ(Tick(), 0);
}

TEST_F(SlideNotify, OddHeightEndsAtItsFullHeightAndTheStayIsSettable) {
    QPointer<CSlideNotifyDlg> notifier = new CSlideNotifyDlg;
    notifier->SetSize(200, 82);
    notifier->SetStaySeconds(30);
    notifier->RaiseBottom(40);
    const int bottom = notifier->WorkArea().bottom - 40;
    notifier->Popup(nullptr);
    for (int k = 1; k <= 16; ++k)
        Tick();
    // 16 steps of 5 reach 80 of the 82 pixels. The next tick moves only the 2 that remain, so the
    // popup does not rise past its height.
    EXPECT_EQ(notifier->CurrentRect().top, bottom - 80);
    Tick();
    EXPECT_EQ(notifier->CurrentRect().top, bottom - 82);
    EXPECT_EQ(notifier->geometry().height(), 82);
    // The stay is counted from the tick that reached full height: 29960 + 20 + 20 = 30000, so only
    // the third call delivers a message.
    EXPECT_EQ(Tick(29980 - 20), 0);
    EXPECT_EQ(Tick(20), 0);
    EXPECT_EQ(Tick(20), 1) << "the 30 seconds are over";
    EXPECT_FALSE(notifier->IsShowing());
}

TEST_F(SlideNotify, SecondNotifierStartsFurtherLeftAndSlideOutTurnsAround) {
    QPointer<CSlideNotifyDlg> first = new CSlideNotifyDlg;
    first->Popup(nullptr);
    QPointer<CSlideNotifyDlg> second = new CSlideNotifyDlg;
    // Read before the second popup is shown, while one is on the screen; that one accounts for the
    // shift of 10.
    EXPECT_EQ(second->LeftPosition(), first->LeftPosition() - 10);
    second->Popup(nullptr);
    EXPECT_EQ(CSlideNotifyDlg::NotifiersOnScreen(), 2);

    const int bottom = first->WorkArea().bottom;
    for (int k = 0; k < 5; ++k)
        Tick();
    EXPECT_EQ(first->CurrentRect().top, bottom - 25);
    // Turns the first popup round at 25 pixels without waiting for full height. One tick later it
    // is at 20, while the second has gone on to 30.
    first->SlideOut();
    Tick();
    EXPECT_EQ(first->CurrentRect().top, bottom - 20);
    EXPECT_EQ(second->CurrentRect().top, bottom - 30);
    // Four more steps of 5 take the first popup from 20 to 0, and it is deleted. The second goes
    // on undisturbed.
    for (int k = 0; k < 4; ++k)
        Tick();
    DeleteGone();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(CSlideNotifyDlg::NotifiersOnScreen(), 1);
}

TEST_F(SlideNotify, HalfwayHooksRunOncePerProgramRunShownEveryTime) {
    // Whether a hook has run is remembered for the whole program, so tests run earlier may have
    // used it up. The state is read first and decides below whether 1 or 0 calls are expected.
    const bool showHalfPending = CSlideNotifyDlg::HookPending(CSlideNotifyDlg::OnceHook::ShowHalf);
    const bool hideHalfPending = CSlideNotifyDlg::HookPending(CSlideNotifyDlg::OnceHook::HideHalf);
    int shown = 0, showHalf = 0, hideHalf = 0, hideTwoThirds = 0;
    for (int round = 0; round < 2; ++round) {
        QPointer<CountingNotifier> notifier = new CountingNotifier;
        notifier->SetStaySeconds(0);
        notifier->Popup(nullptr);
        // Without a stay, 24 steps up and 24 down need about 48 ticks; 60 is a limit so that a
        // popup that never ends fails the test instead of hanging it.
        for (int k = 0; k < 60 && !notifier.isNull(); ++k) {
            Tick();
            // The counters can be read only between hiding and deletion. DeleteGone follows in the
            // same round, so they are added once.
            if (!notifier.isNull() && !notifier->isVisible()) {
                shown += notifier->shown;
                showHalf += notifier->showHalf;
                hideHalf += notifier->hideHalf;
                hideTwoThirds += notifier->hideTwoThirds;
            }
            DeleteGone();
        }
        ASSERT_TRUE(notifier.isNull());
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(showHalf, showHalfPending ? 1 : 0);
    EXPECT_EQ(hideHalf, hideHalfPending ? 1 : 0);
    // Its pending state was not read beforehand, so only the upper limit can be checked.
    EXPECT_LE(hideTwoThirds, 1);
    EXPECT_FALSE(CSlideNotifyDlg::HookPending(CSlideNotifyDlg::OnceHook::ShowHalf));
}

TEST_F(SlideNotify, LinkOfTheTemplateAnswersThroughTheParentsMessages) {
    // Static storage lets the constexpr template below refer to this array.
    static constexpr platform::DialogItem kItems[] = {
        {platform::ControlKind::Static, 1015, "someone", 4, 4, 80, 10},
        {platform::ControlKind::Static, 1017, "同意", 10, 24, 20, 10},
    };
    static constexpr platform::DialogTemplate kTemplate{148, "",     0, 0,     99, 41, platform::WS_POPUP,
                                                        0,   "宋体", 9, kItems};
    QPointer<AnswerPopup> popup = new AnswerPopup;
    popup->SetTopColor(RGB(0, 128, 128));
    ASSERT_TRUE(popup->Popup(&kTemplate));
    for (int k = 0; k < 24; ++k)
        Tick();
    test::Keep(test::Grab(*popup), "notifier_with_links");

    auto* link = qobject_cast<CHyperLink*>(platform::GetDlgItem(popup, 1017));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), "同意");
    // A click needs both events inside the link; the release lists no held button, as Qt does once
    // the button is up.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(3, 3), link->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(link, &e);
    }
    ASSERT_EQ(popup->commands.size(), 1u);
    // The link answers like a Windows static control: its id in the low word and the notification
    // code in the high word.
    EXPECT_EQ(popup->commands[0], platform::MAKEWPARAM(1017, platform::STN_CLICKED));
    EXPECT_FALSE(popup->IsShowing()) << "the answer slides it out";
}

} // namespace
} // namespace controls
