/*
 * Shows a sliding popup that asks whether a player may look on, and posts the answer to the owner
 * window. Popup hands the template to the base class, CreateControl makes its links, and
 * OnInitDialog fills in the portrait, caption and name. A click on either answer link arrives in
 * OnMessage as a command and leads to Answer, which takes effect once and slides the popup out.
 */
#include "framework/LookOnRequestDlg.h"

#include "framework/FrameworkMessages.h"
#include "framework/Sounds.h"

#include "resources/LookOnRequestDialog.h"

#include "controls/HyperLink.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace framework {

namespace {

constexpr controls::COLORREF kBlack = 0x000000;
constexpr controls::COLORREF kWhite = 0xFFFFFF;

} // namespace

CLookOnRequestDlg::CLookOnRequestDlg(platform::HWND owner, std::uint32_t requesterId, QString requesterName,
                                     std::string portraitDir, int faceId)
    : m_owner(owner), m_requesterId(requesterId), m_requesterName(std::move(requesterName)),
      m_portraitDir(std::move(portraitDir)), m_faceId(faceId) {}

bool CLookOnRequestDlg::Popup(QWidget* keepInFront) {
    return CSlideNotifyDlg::Popup(&resources::kLookOnRequestDialog, keepInFront);
}

// OnInitDialog finds these three by a cast to CHyperLink, so an id dropped from this list would
// silently lose its colours, and the name its text.
QWidget* CLookOnRequestDlg::CreateControl(const platform::DialogItem& item, QWidget* parent) {
    switch (item.id) {
    case resources::IDC_LOOKON_NAME:
    case resources::IDC_LOOKON_AGREE:
    case resources::IDC_LOOKON_REFUSE:
        return new controls::CHyperLink(QString::fromUtf8(item.text), parent);
    default:
        return nullptr;
    }
}

bool CLookOnRequestDlg::OnInitDialog() {
    if (!CSlideNotifyDlg::OnInitDialog())
        return false;
    LoadPortrait();
    LayOutCaption();
    for (int id : {resources::IDC_LOOKON_AGREE, resources::IDC_LOOKON_REFUSE})
        if (auto* link = dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(this, id)))
            link->SetColors(kBlack, kBlack, kWhite);
    if (auto* name = dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(this, resources::IDC_LOOKON_NAME))) {
        name->SetColors(kWhite, kWhite, kWhite);
        // The name uses the link control only for its looks: it gets no link cursor, and OnMessage
        // does not treat a click on it as an answer.
        name->SetLinkCursor(std::nullopt);
        name->setText(m_requesterName);
    }
    return true;
}

void CLookOnRequestDlg::LayOutCaption() {
    // The template's caption under the portrait breaks its own lines, and the dialog units of our font
    // leave it too narrow for them: wrapped again it ran one character a line into the links. It keeps
    // its lines, gets the width they take and a little room from the edge; what stands right of it moves
    // over if it would touch.
    QLabel* caption = nullptr;
    // The caption has no id of its own, so it is recognised as a static label whose text holds a
    // line break. If several match, the last one is used.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (platform::GetDlgCtrlID(label) == platform::IDC_STATIC && label->text().contains(QLatin1Char('\n')))
            caption = label;
    if (caption == nullptr)
        return;
    constexpr int kEdge = 4;
    constexpr int kGap = 8;
    // Wrapping goes off before the size hint is taken, so the hint measures the caption's own
    // lines.
    caption->setWordWrap(false);
    const QSize needed = caption->sizeHint();
    caption->setGeometry(kEdge, caption->y(), std::max(caption->width(), needed.width()),
                         std::max(caption->height(), needed.height()));
    // QRect's right() is x + width - 1. A caption 60 wide at x 4 has its right at 63; with the gap
    // that is 71, so an agree link at 65 gives a shift of 6 and one at 80 gives 0. All three items
    // move by the same amount and keep their spacing.
    const int shift = std::max(0, caption->geometry().right() + kGap - ItemLeft(resources::IDC_LOOKON_AGREE));
    for (int id : {resources::IDC_LOOKON_NAME, resources::IDC_LOOKON_AGREE, resources::IDC_LOOKON_REFUSE})
        if (QWidget* item = platform::GetDlgItem(this, id))
            item->move(item->x() + shift, item->y());
}

int CLookOnRequestDlg::ItemLeft(int id) const {
    const QWidget* item = platform::GetDlgItem(this, id);
    return item != nullptr ? item->x() : 0;
}

void CLookOnRequestDlg::LoadPortrait() {
    auto* picture = qobject_cast<QLabel*>(platform::GetDlgItem(this, resources::IDC_LOOKON_PORTRAIT));
    if (!picture)
        return;
    QPixmap portrait;
    // The directory is joined as it is and must end in a separator: "faces/" and face 12 give
    // "faces/12_0.bmp".
    const QString file = QString::fromStdString(m_portraitDir) + QStringLiteral("%1_0.bmp").arg(m_faceId);
    if (!portrait.load(file))
        portrait = platform::LoadBitmapResource(resources::IDB_DEFAULT_PORTRAIT);
    // Portraits come in several sizes; the picture keeps its shape inside the control.
    picture->setAlignment(Qt::AlignCenter);
    // If the default picture fails too, the null pixmap is set unscaled. Otherwise the portrait is
    // fitted to the control: 100 by 50 in a 40 by 40 control becomes 40 by 20.
    picture->setPixmap(
        portrait.isNull() ? portrait : portrait.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

platform::LRESULT CLookOnRequestDlg::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                               platform::MessageBlockPtr block) {
    // The high word of wParam is the notification and the low word the control's id. Everything
    // but a click on the two answer links goes to the base class.
    if (message == platform::WM_COMMAND && platform::HIWORD(wParam) == platform::STN_CLICKED) {
        const int id = static_cast<int>(platform::LOWORD(wParam));
        if (id == resources::IDC_LOOKON_AGREE || id == resources::IDC_LOOKON_REFUSE) {
            Answer(id == resources::IDC_LOOKON_AGREE);
            return 0;
        }
    }
    return CSlideNotifyDlg::OnMessage(message, wParam, lParam, std::move(block));
}

void CLookOnRequestDlg::Answer(bool agree) {
    // A second click while the popup slides away is no second answer.
    if (m_answered)
        return;
    // Set before the steps below, so that anything they trigger finds the request already
    // answered.
    m_answered = true;
    // A widget that still holds the mouse grab would go on taking all mouse input while the popup
    // slides away.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    PlaySoundResource(SND_CLICK);
    SlideOut();
    // Posted, not sent, so the owner handles the answer after this click has returned. The
    // requester's id goes along to tell whose request it was, with 1 for agreed and 0 for refused.
    platform::PostMessage(m_owner, WM_GAME_LOOKCARD_ANSWER, m_requesterId, agree ? 1 : 0);
}

} // namespace framework
