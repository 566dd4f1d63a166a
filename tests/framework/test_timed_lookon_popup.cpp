// The look-on request popup: its answer message, one per popup and none when it times out, and its
// portrait.

#include "framework/FrameworkMessages.h"
#include "framework/LookOnRequestDlg.h"
#include "tests/support/OnScreen.h"

#include "resources/LookOnRequestDialog.h"

#include "tests/support/TempDir.h"

#include "controls/HyperLink.h"
#include "controls/QtColors.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

using framework::CLookOnRequestDlg;

namespace {

// The defaulted comparison lets EXPECT_EQ compare whole vectors of answers, so the number, the
// order and the contents are checked in one step.
struct Answer {
    platform::WPARAM userId;
    platform::LPARAM agreed;
    bool operator==(const Answer&) const = default;
};

// The player list: it keeps the answers it is told.
class Owner : public platform::MessageReceiver {
public:
    // Records only the look-on answer: wParam carries the id of the user who asked, lParam is 1
    // for agreed and 0 for refused. Other messages get 0 and leave no trace.
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr) override {
        if (message == framework::WM_GAME_LOOKCARD_ANSWER)
            answers.push_back({wParam, lParam});
        return 0;
    }
    std::vector<Answer> answers;
};

// Sends only the release, in the middle of the link, which is enough to set it off. The event
// names the left button as released and no button as still held.
void Click(QWidget* link) {
    const QPointF inside(link->width() / 2.0, link->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(link, &release);
}

// The popup's full height. Make sets it and RunToTheEnd compares with it to see that the slide up
// is complete, so both must use this one value.
constexpr int kHeight = 80;

// Runs the popup's timers as they would come: slide ticks up, the end of its stay once it is fully out,
// slide ticks down, until it is gone (or a bound is reached).
void RunToTheEnd(QPointer<CLookOnRequestDlg>& popup) {
    // The bound keeps a popup that never goes away from hanging the test. The caller's check that
    // the pointer is null then fails instead.
    for (int i = 0; i < 400 && popup; ++i) {
        const auto& rect = popup->CurrentRect();
        // At 30 of 80 pixels the next message is a slide tick; at 80, while still showing, it is
        // the end of the stay. After that IsShowing is false, so slide ticks follow again and take
        // the popup down.
        const bool out = popup->IsShowing() && rect.bottom - rect.top == kHeight;
        platform::SendMessage(popup->GetSafeHwnd(), platform::WM_TIMER,
                              out ? controls::CSlideNotifyDlg::kStayTimer : controls::CSlideNotifyDlg::kSlideTimer);
        // The popup is deleted later, not inside the timer message. Without this call the pointer
        // would not turn null and the loop would run to its bound.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class LookOnPopup : public ::testing::Test {
protected:
    // Returns a popup that has started its slide. The popup deletes itself once it has slid out,
    // so each test runs it to its end. The checks are EXPECT because ASSERT can't be used in a
    // function that returns a value.
    QPointer<CLookOnRequestDlg> Make(std::uint32_t userId, int faceId = 3) {
        auto* popup =
            new CLookOnRequestDlg(m_owner.GetSafeHwnd(), userId, QStringLiteral("李四[小李]"), m_dir.Path(), faceId);
        popup->SetTopColor(0x808000);
        popup->SetBottomColor(0x808000);
        popup->SetSize(160, kHeight);
        popup->SetStaySeconds(30);
        EXPECT_TRUE(popup->Popup());
        EXPECT_TRUE(testsupport::IsOnScreen(popup));
        return popup;
    }
    QWidget* Item(const QPointer<CLookOnRequestDlg>& popup, int id) { return platform::GetDlgItem(popup, id); }

    Owner m_owner;
    testsupport::TempDir m_dir;
};

TEST_F(LookOnPopup, EachAnswerPostsOneMessageAndSlidesThePopupOut) {
    struct Case {
        int link;
        platform::LPARAM agreed;
    };
    for (const Case c : {Case{resources::IDC_LOOKON_AGREE, 1}, Case{resources::IDC_LOOKON_REFUSE, 0}}) {
        m_owner.answers.clear();
        // The id has its top bit set. Passed through a signed 32-bit value it would turn negative
        // and no longer match in a wider WPARAM.
        QPointer<CLookOnRequestDlg> popup = Make(0x89ABCDEF);
        Click(Item(popup, c.link));
        Click(Item(popup, c.link));
        // The sum of both ids less the one clicked gives the other link. After agree this clicks
        // refuse and the other way round, so neither a repeat nor a change of mind may send a
        // second answer.
        Click(Item(popup, resources::IDC_LOOKON_AGREE + resources::IDC_LOOKON_REFUSE - c.link));
        EXPECT_FALSE(popup->IsShowing()) << "sliding out";
        // The answer is posted and not sent, so it reaches the owner only when the pending
        // messages are run.
        platform::ProcessPendingMessages();
        EXPECT_EQ(m_owner.answers, (std::vector<Answer>{{0x89ABCDEF, c.agreed}}));
        // Runs the slide to its end to show that leaving the screen adds no further answer.
        RunToTheEnd(popup);
        EXPECT_TRUE(popup.isNull());
        EXPECT_EQ(m_owner.answers.size(), 1u);
    }
}

TEST_F(LookOnPopup, UnansweredPopupSlidesAwayWithoutAnAnswer) {
    QPointer<CLookOnRequestDlg> popup = Make(42);
    // The stay is set in seconds and kept in milliseconds: 30 becomes 30000.
    EXPECT_EQ(popup->StayMs(), 30000);
    RunToTheEnd(popup);
    EXPECT_TRUE(popup.isNull());
    // An answer that was posted would still be waiting, so the messages are run before the list is
    // taken to be empty.
    platform::ProcessPendingMessages();
    EXPECT_TRUE(m_owner.answers.empty());
}

TEST_F(LookOnPopup, ShowsTheNameInWhiteAndTheAnswersAsBlackLinks) {
    QPointer<CLookOnRequestDlg> popup = Make(42);
    // The item has to be the link class itself, as a plain label has no CurrentColor to ask for.
    auto* name = dynamic_cast<controls::CHyperLink*>(Item(popup, resources::IDC_LOOKON_NAME));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("李四[小李]"));
    EXPECT_EQ(name->CurrentColor(), 0xFFFFFFu);
    for (int id : {resources::IDC_LOOKON_AGREE, resources::IDC_LOOKON_REFUSE}) {
        auto* link = dynamic_cast<controls::CHyperLink*>(Item(popup, id));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->CurrentColor(), 0u);
    }
    EXPECT_EQ(qobject_cast<QLabel*>(Item(popup, resources::IDC_LOOKON_AGREE))->text(), QStringLiteral("同意"));
    // Nothing in the fixture deletes a popup, so the test slides it out and lets it remove itself.
    popup->SlideOut();
    RunToTheEnd(popup);
}

TEST_F(LookOnPopup, TheCaptionKeepsItsTwoLinesClearOfTheEdgeAndOfTheAnswers) {
    QPointer<CLookOnRequestDlg> popup = Make(42);
    QLabel* caption = nullptr;
    // The caption is found by its text, line break included, among all the labels of the popup.
    for (QLabel* label : popup->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("请求\n看牌"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    const QFontMetrics metrics(caption->font());
    // Each of the two lines must fit the width as it stands. A narrower label would wrap one of
    // them, and the height checked next would no longer hold the text.
    EXPECT_GE(caption->width(), metrics.horizontalAdvance(QStringLiteral("请求"))) << "no line wraps again";
    EXPECT_GE(caption->height(), 2 * metrics.height());
    EXPECT_GE(caption->x(), 2);
    // The name and both answers must start to the right of the caption's last pixel column.
    for (int id : {resources::IDC_LOOKON_NAME, resources::IDC_LOOKON_AGREE, resources::IDC_LOOKON_REFUSE})
        EXPECT_GT(Item(popup, id)->x(), caption->geometry().right()) << id;
    EXPECT_LE(Item(popup, resources::IDC_LOOKON_REFUSE)->geometry().right(), popup->width()) << "still inside";
    popup->SlideOut();
    RunToTheEnd(popup);
}

TEST_F(LookOnPopup, PortraitIsTheRequestersPictureOrTheDefault) {
    QImage own(32, 32, QImage::Format_RGB32);
    own.fill(QColor(200, 40, 40));
    // The picture's file name is built from the face id, so 7_0.bmp belongs to face 7, which is
    // asked for below.
    ASSERT_TRUE(own.save(QString::fromStdString(m_dir.File("7_0.bmp")), "BMP"));
    // For face 8 a file exists but can't be read as a picture, while face 9 has no file at all.
    // Both have to end with the same default portrait.
    m_dir.Write("8_0.bmp", "not a picture");

    // Samples one pixel, halfway across and a quarter of the way down. A label without a picture
    // gives an invalid colour, which is how the test below can tell a default portrait from none.
    const auto centre = [&](const QPointer<CLookOnRequestDlg>& popup) {
        const auto* picture = qobject_cast<QLabel*>(Item(popup, resources::IDC_LOOKON_PORTRAIT));
        const QImage image = picture->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 4);
    };
    QPointer<CLookOnRequestDlg> withPicture = Make(1, 7);
    EXPECT_EQ(centre(withPicture), QColor(200, 40, 40));
    QPointer<CLookOnRequestDlg> broken = Make(2, 8);
    QPointer<CLookOnRequestDlg> missing = Make(3, 9);
    EXPECT_TRUE(centre(broken).isValid()) << "the default portrait";
    EXPECT_EQ(centre(broken), centre(missing));
    EXPECT_NE(centre(broken), QColor(200, 40, 40));

    // Slid fully in, for a look.
    for (int i = 0; i < 40; ++i)
        platform::SendMessage(missing->GetSafeHwnd(), platform::WM_TIMER, controls::CSlideNotifyDlg::kSlideTimer);
    EXPECT_TRUE(missing->grab().save(QStringLiteral(KMQT_BINARY_DIR "/lookon_popup.png")));
    // The list holds pointers to the three QPointers, because RunToTheEnd has to watch the test's
    // own variable turn null.
    for (auto* popup : {&withPicture, &broken, &missing}) {
        (*popup)->SlideOut();
        RunToTheEnd(*popup);
    }
}

} // namespace
