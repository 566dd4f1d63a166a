// Leave requests: the answer popup for another player's request (its question, the answers it sends and
// when it sends none), the chat line of the outcome, and the dialog that asks to leave.

#include "support_dialog_fixture.h"
#include "support_main_app.h"
#include "tests/support/OnScreen.h"

#include "client/LeaveAnswerDlgOwner.h"
#include "client/LeaveRequestDlg.h"

#include "resources/LeaveDialogs.h"

#include "controls/HyperLink.h"
#include "platform/core/Cp936.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "rules/GameRecords.h"
#include "rules/RecordBytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <vector>

using namespace client;

namespace {

// Compared member by member, so a test can check the whole list of sent replies at once, their
// order and number included.
struct SentReply {
    std::int32_t requester, requestId;
    int answer;
    bool operator==(const SentReply&) const = default;
};

// A leave-request push: requester, his chair and the request id, then the reason in code page 936.
std::vector<std::uint8_t> RequestPush(std::int32_t requester, std::int32_t chair, std::int32_t requestId,
                                      const std::string& reasonUtf8) {
    // The buffer is zero-filled and leaves 256 bytes for the reason, so a shorter reason is
    // followed by zeros. A reason must encode to no more than 256 bytes, because the copy below
    // does not check; the longest one here, 100 Chinese characters, takes 200.
    std::vector<std::uint8_t> data(LeaveRequestPush::kReasonOffset + 256, 0);
    rules::WriteRecordInt(data, 0, requester);
    rules::WriteRecordInt(data, 12, chair);
    rules::WriteRecordInt(data, 16, requestId);
    const std::string reason = platform::Utf8ToCp936(reasonUtf8);
    std::copy(reason.begin(), reason.end(), data.begin() + LeaveRequestPush::kReasonOffset);
    return data;
}

// Seats three named players and gives the owner a callback that records each reply instead of
// sending it. The requests in the tests use the ids and chairs given here: id 12, for example,
// sits in chair 1 as 南家.
class LeaveAnswers : public ::testing::Test, public clienttest::DialogFixture {
protected:
    void SetUp() override {
        Seat(0, 11, "东家");
        Seat(1, 12, "南家");
        Seat(2, 13, "西家");
    }
    void TearDown() override {
        // The popup goes before the table that carries it, and before the next test counts the
        // notifiers on screen, a count that is kept per class and not per owner.
        owner.Reset();
        Settle();
    }

    // Slides the popup in (or out) completely.
    void Slide() { Tick(30 * controls::CSlideNotifyDlg::kSlidePeriodMs, controls::CSlideNotifyDlg::kSlidePeriodMs); }
    // Null when the popup has no control of that id or the control is not a link; callers use the
    // result unchecked.
    static controls::CHyperLink* Link(const CLeaveAnswerDlg& popup, int id) {
        return dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(&popup, id));
    }
    // Press and release land on the same point inside the link, which makes one complete click.
    void Click(const CLeaveAnswerDlg& popup, int id) {
        controls::CHyperLink* link = Link(popup, id);
        clienttest::SendMouse(*link, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
        clienttest::SendMouse(*link, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton);
    }

    QWidget table;
    std::vector<SentReply> sent;
    apptest::RecordedSounds sounds;
    // Declared last, so it is destroyed first, while the table and the list its callback writes to
    // still exist.
    CLeaveAnswerOwner owner{app, &table, [this](std::int32_t r, std::int32_t id, int a) {
                                sent.push_back({r, id, a});
                            }};
};

TEST_F(LeaveAnswers, ARequestPopsUpItsQuestionAndSaysAtOnceThatItArrived) {
    ASSERT_TRUE(owner.OnLeaveRequest(RequestPush(12, 1, 77, "家里有事")));
    CLeaveAnswerDlg* popup = owner.Popup();
    ASSERT_NE(popup, nullptr);
    // This reply goes out on arrival, before any click, and carries the id and request number from
    // the push.
    EXPECT_EQ(sent, (std::vector<SentReply>{{12, 77, kLeaveReceived}}));
    // The popup keeps the message with CR LF line ends, while the link shows the same text with
    // plain LF; hence the two different literals.
    EXPECT_EQ(popup->Message(), QStringLiteral("[南家]请求退出,是否同意?\r\n\r\n家里有事\r\n"));
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_MESSAGE)->text(),
              QStringLiteral("[南家]请求退出,是否同意?\n\n家里有事\n"));
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_AGREE)->text(), QStringLiteral("同意"));
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_REFUSE)->text(), QStringLiteral("拒绝"));
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_MESSAGE)->CurrentColor(), 0xFFFFFFu);
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_AGREE)->CurrentColor(), 0x000000u);
    EXPECT_EQ(popup->StayMs(), 30000);
    // The request's sound is the framework's own: it plays whatever the game's sound settings say.
    EXPECT_EQ(sounds.Ids(), (std::vector<int>{SND_LEAVE_REQUEST}));
    // Sounds played through the application object are recorded here, so an empty list shows that
    // the request's sound did not take that way.
    EXPECT_TRUE(app.sounds.empty());

    // The size and the look are checked after the slide, when the popup has reached its full
    // extent.
    Slide();
    EXPECT_EQ(popup->geometry().size(), QSize(CLeaveAnswerDlg::kWidth, CLeaveAnswerDlg::kHeight));
    EXPECT_TRUE(testsupport::IsOnScreen(popup));
    const QImage look = clienttest::Grab(*popup, "leave_answer");
    EXPECT_EQ(clienttest::PixelAt(look, 190, 140), controls::RGB(0, 128, 128));
}

TEST_F(LeaveAnswers, TheReasonShowsItsFirst64CharactersAndAShortPushIsDropped) {
    QString reason;
    // Ten different characters in rotation, so a cut at the wrong place or a shifted start would
    // show in the comparison with the first 64.
    for (int i = 0; i < 100; ++i)
        reason += QChar(u'甲' + i % 10);
    ASSERT_TRUE(owner.OnLeaveRequest(RequestPush(11, 0, 1, reason.toStdString())));
    EXPECT_EQ(owner.Popup()->Message(), QStringLiteral("[东家]请求退出,是否同意?\r\n\r\n") + reason.left(64) + "\r\n");
    // With the first popup still up, any further request is refused, and the short push below
    // would return false for the wrong reason.
    owner.Reset();

    // One byte under the minimum, the longest push that must still be dropped.
    const std::vector<std::uint8_t> shortPush(LeaveRequestPush::kMinBytes - 1, 0);
    EXPECT_FALSE(owner.OnLeaveRequest(shortPush));
    EXPECT_EQ(owner.Popup(), nullptr);
}

TEST_F(LeaveAnswers, ASecondRequestWhileThePopupIsShownGetsNothing) {
    owner.OnLeaveRequest(RequestPush(12, 1, 5, "a"));
    CLeaveAnswerDlg* first = owner.Popup();
    // The second request is complete and comes from another player, so the popup already on screen
    // is what causes the refusal.
    EXPECT_FALSE(owner.OnLeaveRequest(RequestPush(13, 2, 6, "b")));
    EXPECT_EQ(owner.Popup(), first);
    EXPECT_EQ(sent.size(), 1u) << "no 'received' for the second";
    EXPECT_EQ(controls::CSlideNotifyDlg::NotifiersOnScreen(), 1);
}

TEST_F(LeaveAnswers, EachLinkSendsItsAnswerOnceAndThePopupSlidesAway) {
    struct Case {
        int link;
        int answer;
    };
    for (const Case c :
         {Case{resources::IDC_LEAVE_AGREE, kLeaveAgreed}, Case{resources::IDC_LEAVE_REFUSE, kLeaveRefused}}) {
        // Both passes share one fixture; without this the replies of the first link would still be
        // in the list when the second is checked.
        sent.clear();
        // The request id differs in each pass, so a reply that carried over the previous request
        // would be noticed.
        ASSERT_TRUE(owner.OnLeaveRequest(RequestPush(13, 2, 40 + c.answer, "x")));
        // A guarded pointer turns null when the popup is deleted, which lets the test look at it
        // after the slide without touching freed memory.
        const QPointer<CLeaveAnswerDlg> popup = owner.Popup();
        Slide();
        Tick(5000, 100); // the request's sound has ended
        Click(*popup, c.link);
        // The second click falls on a popup that has already answered. The list below must still
        // hold two entries, the receipt and one answer.
        Click(*popup, c.link);
        EXPECT_EQ(sent, (std::vector<SentReply>{{13, 40 + c.answer, kLeaveReceived}, {13, 40 + c.answer, c.answer}}));
        EXPECT_FALSE(popup->IsShowing());
        EXPECT_EQ(sounds.Ids().back(), 29010) << "the click sound, also the framework's";
        Slide();
        Settle();
        EXPECT_TRUE(popup.isNull()) << "gone once it slid away";
        EXPECT_EQ(owner.Popup(), nullptr);
    }
}

TEST_F(LeaveAnswers, LeftAloneThePopupSlidesAwayAfter30SecondsAndSendsNothingMore) {
    owner.OnLeaveRequest(RequestPush(11, 0, 9, "x"));
    const QPointer<CLeaveAnswerDlg> popup = owner.Popup();
    Slide();
    // Brackets the stay of 30000 ms: at 29900 ms after the slide-in the popup is still showing,
    // and at 30100 ms it has begun to leave.
    Tick(29900, 100);
    EXPECT_TRUE(popup->IsShowing());
    Tick(200, 100);
    EXPECT_FALSE(popup->IsShowing());
    Slide();
    Settle();
    EXPECT_TRUE(popup.isNull());
    // The single reply is the receipt sent on arrival; running out of time counts neither as
    // agreement nor as refusal.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(LeaveAnswers, APopupThatExpectsNoReplyOffersOkAndCancelAndSendsNothing) {
    // Built directly and not through the owner, whose requests do expect a reply. The test never
    // deletes it: the null guard at the end shows that the popup frees itself after sliding out,
    // with the table still alive.
    auto* popup = new CLeaveAnswerDlg(&table, [this](std::int32_t r, std::int32_t id, int a) {
        sent.push_back({r, id, a});
    });
    const QPointer<CLeaveAnswerDlg> guard = popup;
    popup->SetReplyExpected(false);
    ASSERT_TRUE(popup->Popup());
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_AGREE)->text(), QStringLiteral("确 定"));
    EXPECT_EQ(Link(*popup, resources::IDC_LEAVE_REFUSE)->text(), QStringLiteral("取 消"));
    Click(*popup, resources::IDC_LEAVE_AGREE);
    EXPECT_TRUE(sent.empty());
    Slide();
    Settle();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(LeaveAnswers, ResetTakesAnOpenPopupAway) {
    owner.OnLeaveRequest(RequestPush(11, 0, 9, "x"));
    const QPointer<CLeaveAnswerDlg> popup = owner.Popup();
    owner.Reset();
    // Checked without a slide or a settle in between: Reset removes the popup at once.
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(controls::CSlideNotifyDlg::NotifiersOnScreen(), 0);
    // After a reset the owner is free again and takes a new request, which it would refuse while a
    // popup is up.
    EXPECT_TRUE(owner.OnLeaveRequest(RequestPush(11, 0, 10, "y")));
}

TEST_F(LeaveAnswers, TheOutcomeIsAChatLineWithBothNames) {
    struct Case {
        int agreed;
        const char* line;
    };
    const Case cases[] = {{1, "\r\n<c=2906200>东家允许南家中途退出!"}, {0, "\r\n<c=2906200>东家拒绝南家中途退出!"}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> push(32, 0);
        // The player who answered is at offset 0, the one who asked at 16 and the decision at 28,
        // so 11 and 12 give 东家 allowing or refusing 南家.
        rules::WriteRecordInt(push, 0, 11);
        rules::WriteRecordInt(push, 16, 12);
        rules::WriteRecordInt(push, 28, c.agreed);
        EXPECT_EQ(owner.OnLeaveResult(push), c.line);
    }
    // One byte short of the 32 that the record needs to hold the decision at offset 28; the result
    // is an empty line, not a guess at the outcome.
    EXPECT_EQ(owner.OnLeaveResult(std::vector<std::uint8_t>(31, 0)), "");
}

// The dialog works on the allowance and the list declared before it, so they must keep that order
// to outlive it.
class LeaveRequest : public ::testing::Test, public clienttest::DialogFixture {
protected:
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(platform::GetDlgItem(&dialog, id)); }

    CLeaveAllowance allowance;
    std::vector<std::string> reasons;
    CLeaveRequestDlg dialog{allowance, [this](const std::string& reason) {
                                reasons.push_back(reason);
                                return 1;
                            }};
};

TEST_F(LeaveRequest, AskingSendsTheReasonAndUsesUpOneOfTheHandsTwo) {
    // A fresh allowance has nothing to give; without this call there would be no request left to
    // spend.
    allowance.Reset();
    EXPECT_EQ(allowance.Left(), 2);
    dialog.show();
    EXPECT_TRUE(testsupport::IsOnScreen(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请求退出"));
    clienttest::Grab(dialog, "leave_request");
    dialog.SetReasonText(QStringLiteral("我有急事"));
    Button(platform::IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(reasons, (std::vector<std::string>{"我有急事"}));
    EXPECT_EQ(allowance.Left(), 1);

    // The reason is cut to 63 bytes of its wire form, at a whole character.
    dialog.SetReasonText(QString(40, QChar(u'字')));
    // Each of these characters takes two bytes in code page 936: 31 make 62 bytes and a 32nd would
    // need 64, one more than fits.
    EXPECT_EQ(dialog.ReasonText(), QString(31, QChar(u'字')).toStdString());
    dialog.SetReasonText(QStringLiteral("a") + QString(40, QChar(u'字')));
    // The single-byte letter shifts the boundary: 1 + 31 x 2 = 63 fills the limit exactly, so 31
    // characters still fit after it.
    EXPECT_EQ(dialog.ReasonText(), (QStringLiteral("a") + QString(31, QChar(u'字'))).toStdString());
}

TEST_F(LeaveRequest, ForcingAndStayingSendNothing) {
    allowance.Reset();
    dialog.show();
    Button(resources::IDC_LEAVE_FORCE)->click();
    // Forcing closes the dialog with the button's own id as result, which lets the caller tell it
    // from asking and from staying.
    EXPECT_EQ(dialog.result(), resources::IDC_LEAVE_FORCE);
    dialog.show();
    Button(platform::IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(reasons.empty());
    // Both ways out leave the count alone; asking is what uses it up.
    EXPECT_EQ(allowance.Left(), 2);
}

TEST(LeaveAllowance, ANewHandGivesTwoAndAResynchronisationTakesTheServersCount) {
    CLeaveAllowance allowance;
    // Before the first hand begins there are no requests to spend.
    EXPECT_EQ(allowance.Left(), 0);
    allowance.Reset();
    allowance.Spend();
    EXPECT_EQ(allowance.Left(), 1);
    rules::GameData data{};
    // The count arrives in this field of the game data and replaces the 1 that was left after
    // spending.
    data.chairWord = 2;
    allowance.Restore(data);
    EXPECT_EQ(allowance.Left(), 2);
}

} // namespace
