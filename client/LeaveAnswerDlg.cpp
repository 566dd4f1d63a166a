/*
 * Shows a leave request with two links and turns a click into at most one answer. The request ids,
 * the reply mode and the message are stored first; OnInitDialog then puts them into the controls.
 * A click arrives as a WM_COMMAND in OnMessage, goes through OnAgree or OnRefuse to Answer, and
 * from there to the sender. If nobody clicks, this code sends nothing.
 */
#include "client/LeaveAnswerDlg.h"

#include "framework/Sounds.h"

#include "resources/LeaveDialogs.h"

#include "controls/HyperLink.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <QLabel>

namespace client {

namespace {

constexpr controls::COLORREF kBlack = 0x000000;
constexpr controls::COLORREF kWhite = 0xFFFFFF;
constexpr controls::COLORREF kTeal = controls::RGB(0, 128, 128);

// Null when the control doesn't exist yet or is of another class, so callers test the result.
controls::CHyperLink* Link(const QWidget* dialog, int id) {
    return dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(dialog, id));
}

} // namespace

CLeaveAnswerDlg::CLeaveAnswerDlg(QWidget* owner, LeaveReplySender sender)
    : m_owner(owner), m_sender(std::move(sender)) {
    SetTopColor(kTeal);
    SetBottomColor(kTeal);
    SetStaySeconds(kStaySeconds);
    SetSize(kWidth, kHeight);
}

bool CLeaveAnswerDlg::Popup(QWidget* keepInFront) {
    return CSlideNotifyDlg::Popup(&resources::kLeaveAnswerDialog, keepInFront);
}

void CLeaveAnswerDlg::SetRequest(std::int32_t requesterId, std::int32_t requestId) {
    m_requesterId = requesterId;
    m_requestId = requestId;
}

// The message is made as a hyperlink like the two answers, because Link finds controls of that
// class only.
QWidget* CLeaveAnswerDlg::CreateControl(const platform::DialogItem& item, QWidget* parent) {
    switch (item.id) {
    case resources::IDC_LEAVE_AGREE:
    case resources::IDC_LEAVE_REFUSE:
    case resources::IDC_LEAVE_MESSAGE:
        return new controls::CHyperLink(QString::fromUtf8(item.text), parent);
    default:
        return nullptr;
    }
}

bool CLeaveAnswerDlg::OnInitDialog() {
    if (!CSlideNotifyDlg::OnInitDialog())
        return false;
    if (auto* icon = qobject_cast<QLabel*>(platform::GetDlgItem(this, resources::IDC_LEAVE_ICON))) {
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        icon->setPixmap(platform::LoadBitmapResource(resources::IDB_LEAVE_ICON));
    }
    for (int id : {resources::IDC_LEAVE_AGREE, resources::IDC_LEAVE_REFUSE})
        if (controls::CHyperLink* link = Link(this, id))
            link->SetColors(kBlack, kBlack, kWhite);
    if (controls::CHyperLink* message = Link(this, resources::IDC_LEAVE_MESSAGE)) {
        // The same colour three times, no link cursor and no tooltip make this link look like
        // plain text. A click on it matches no case in OnMessage and goes on to the base class.
        message->SetColors(kWhite, kWhite, kWhite);
        message->SetLinkCursor(std::nullopt);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        message->setToolTip({});
    }
    // The mode is read here for the captions, so SetReplyExpected has to come before this point; a
    // later call changes what Answer sends but not what the links say.
    if (!m_replyExpected) {
        if (controls::CHyperLink* agree = Link(this, resources::IDC_LEAVE_AGREE))
            agree->setText(QStringLiteral("确 定"));
        if (controls::CHyperLink* refuse = Link(this, resources::IDC_LEAVE_REFUSE))
            refuse->setText(QStringLiteral("取 消"));
    }
    // A message set before the controls existed was only stored; this second call shows it.
    SetMessage(m_message);
    return true;
}

// The stored text keeps its \r\n and Message() returns it so; only the copy for the label is
// changed, "a\r\nb" being shown as "a\nb".
void CLeaveAnswerDlg::SetMessage(const QString& text) {
    m_message = text;
    if (controls::CHyperLink* message = Link(this, resources::IDC_LEAVE_MESSAGE)) {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        message->setText(shown);
    }
}

QString CLeaveAnswerDlg::Message() const {
    return m_message;
}

platform::LRESULT CLeaveAnswerDlg::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                             platform::MessageBlockPtr block) {
    if (message == platform::WM_COMMAND && platform::HIWORD(wParam) == platform::STN_CLICKED) {
        switch (platform::LOWORD(wParam)) {
        case resources::IDC_LEAVE_AGREE:
            OnAgree();
            return 0;
        case resources::IDC_LEAVE_REFUSE:
            OnRefuse();
            return 0;
        default:
            break;
        }
    }
    return CSlideNotifyDlg::OnMessage(message, wParam, lParam, std::move(block));
}

void CLeaveAnswerDlg::Answer(int answer) {
    // A second click while the popup slides away is no second answer.
    if (m_answered)
        return;
    // Set before anything else runs and never cleared, so one popup object answers once.
    m_answered = true;
    // The mouse may still be grabbed from the click; the grab is given up before the popup moves
    // away.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    framework::PlaySoundResource(framework::SND_CLICK);
    SlideOut();
    // The members are read after SlideOut, so the popup must still exist when that call returns. A
    // notice, or a popup with an empty sender, just closes.
    if (m_replyExpected && m_sender)
        m_sender(m_requesterId, m_requestId, answer);
}

} // namespace client
