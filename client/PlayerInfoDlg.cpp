/*
 * Fills and paints a small window with one player's record. The constructor builds the controls
 * from a dialog template and then calls OnInitDialog to style them, so they are ready before a
 * record arrives. SetPlayer copies the record into m_player, and the portrait, the text fields and
 * a later refresh request all work from that copy. Text goes through SetField into line edits,
 * while paintEvent draws the portrait itself. Clicks on the two links come in as WM_COMMAND
 * through OnMessage: one hides the window, the other posts a request to the lobby.
 */
#include "client/PlayerInfoDlg.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameSkin.h"
#include "framework/Sounds.h"
#include "framework/TextUtils.h"
#include "framework/core/LobbyRecords.h"
#include "resources/LookOnRequestDialog.h"
#include "resources/PlayerInfoDialog.h"

#include "controls/HyperLink.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SkinLibrary.h"

#include <QBitmap>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>

#include <cstdint>
#include <cstdio>

namespace client {

namespace {

constexpr int kPortraitSize = 32;
constexpr QPoint kPortraitAt{10, 4};

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f%%", value);
    return text;
}

// Wide enough that the three counts of a record never overflow when added.
std::int64_t GamesOf(const framework::PlayerInfo& player) {
    // The first count is widened before anything is added; widening the finished sum would come
    // too late.
    return std::int64_t{player.wins} + player.losses + player.draws;
}

QPixmap DefaultPortrait() {
    const QIcon icon = platform::LoadIconResource(resources::IDI_DEFAULT_PORTRAIT);
    if (!icon.isNull())
        return icon.pixmap(kPortraitSize, kPortraitSize);
    // The program's default face stands in while the icon is not among its pictures.
    return platform::LoadBitmapResource(resources::IDB_DEFAULT_PORTRAIT);
}

} // namespace

// Disconnections are divided by the games but not added to them: 1 against 3 wins, 4 losses and 1
// draw is 1 / 8, "12.50%". Zero games is answered before the division.
std::string DisconnectionRateText(const framework::PlayerInfo& player) {
    const std::int64_t games = GamesOf(player);
    return games == 0 ? "0.00%"
                      : Percent(static_cast<double>(player.disconnections) / static_cast<double>(games) * 100.0);
}

// Draws count as games played, so they lower the rate: 7 wins, 2 losses and 1 draw give 7 / 10,
// "70.00%".
std::string WinRateText(const framework::PlayerInfo& player) {
    const std::int64_t games = GamesOf(player);
    return games == 0 ? "100%" : Percent(static_cast<double>(player.wins) / static_cast<double>(games) * 100.0);
}

CPlayerInfoDlg::CPlayerInfoDlg(framework::CGameApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
    setModal(false);
    // Both links must be CHyperLink objects because OnInitDialog looks them up by that type;
    // another control under the same id would be passed over there.
    platform::BuildDialog(resources::kPlayerInfoDialog, this,
                          [](const platform::DialogItem& item, QWidget* host) -> QWidget* {
                              if (item.id == resources::IDC_INFO_REFRESH || item.id == resources::IDC_INFO_CLOSE)
                                  return new controls::CHyperLink(QString::fromUtf8(item.text), host);
                              return nullptr;
                          });
    OnInitDialog();
}

CPlayerInfoDlg::~CPlayerInfoDlg() = default;

void CPlayerInfoDlg::OnInitDialog() {
    if (framework::CGameSkin* skin = m_app.GetSkin())
        skin->GetLibrary().skinppSetDialogEraseBkgnd(GetSafeHwnd(), 1);
    // Labels and values stand on the dialog's white.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            edit->setFrame(false);
            edit->setStyleSheet("QLineEdit { background: transparent; }");
        }
    }
    if (auto* name = qobject_cast<QLineEdit*>(platform::GetDlgItem(this, resources::IDC_INFO_NAME)))
        name->setAlignment(Qt::AlignCenter);
    for (int id : {resources::IDC_INFO_REFRESH, resources::IDC_INFO_CLOSE})
        if (auto* link = dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(this, id)))
            link->PreSubclassWindow();
}

QString CPlayerInfoDlg::FieldText(int id) const {
    const auto* edit = qobject_cast<const QLineEdit*>(platform::GetDlgItem(this, id));
    return edit != nullptr ? edit->text() : QString();
}

void CPlayerInfoDlg::SetField(int id, const std::string& utf8) {
    if (auto* edit = qobject_cast<QLineEdit*>(platform::GetDlgItem(this, id))) {
        edit->setText(QString::fromStdString(framework::StripControlChars(utf8)));
        // setText leaves the cursor at the end, which would scroll a long value to its tail;
        // position 0 shows its beginning.
        edit->setCursorPosition(0);
    }
}

// Directory and file name are joined without a separator, so GetPortraitDir has to end in one.
// Face 12 is looked for as "12_0.bmp"; a file that is absent or won't load gives the default
// picture, so the previous player's portrait does not stay.
void CPlayerInfoDlg::LoadPortrait() {
    const QString file =
        QString::fromStdString(m_app.GetPortraitDir()) + QStringLiteral("%1_0.bmp").arg(m_player.faceId);
    QImage image;
    if (QFileInfo::exists(file) && image.load(file)) {
        QPixmap portrait = QPixmap::fromImage(image);
        // Red sits in the constant's lowest byte and blue in the third, the reverse of Qt's order,
        // so the bytes are taken apart one by one.
        const QColor mask(kPortraitMaskColor & 0xFF, (kPortraitMaskColor >> 8) & 0xFF,
                          (kPortraitMaskColor >> 16) & 0xFF);
        // Pixels of exactly this colour become transparent; a shade one step off stays visible.
        portrait.setMask(QBitmap::fromImage(image.createMaskFromColor(mask.rgb(), Qt::MaskInColor)));
        m_portrait = portrait;
    } else {
        m_portrait = DefaultPortrait();
    }
}

void CPlayerInfoDlg::SetPlayer(const framework::PlayerInfo* player) {
    if (player == nullptr)
        return;
    // The copy comes first: LoadPortrait reads faceId from m_player, and the caller's record need
    // not outlive this call.
    m_player = *player;
    LoadPortrait();
    const framework::PlayerInfo& p = m_player;
    using namespace resources;
    SetField(IDC_INFO_NAME, p.UserName());
    SetField(IDC_INFO_NICK, p.NickName());
    SetField(IDC_INFO_WEALTH, framework::GetWealthTitle(p.silver));
    SetField(IDC_INFO_SILVER, std::to_string(p.silver) + "两");
    SetField(IDC_INFO_LEVEL, p.LevelName());
    SetField(IDC_INFO_SCORE, std::to_string(p.score));
    SetField(IDC_INFO_EXPERIENCE, std::to_string(p.experienceMinutes));
    SetField(IDC_INFO_DISCONNECT_RATE, DisconnectionRateText(p));
    SetField(IDC_INFO_NET_SPEED, std::to_string(p.netSpeed));
    SetField(IDC_INFO_WINS, std::to_string(p.wins));
    SetField(IDC_INFO_LOSSES, std::to_string(p.losses));
    SetField(IDC_INFO_DRAWS, std::to_string(p.draws));
    SetField(IDC_INFO_WIN_RATE, WinRateText(p));
    // The empty text matters: it wipes the "是" a previous player may have left.
    SetField(IDC_INFO_FRIEND, p.isFriend != 0 ? "是" : "");
    SetField(IDC_INFO_UNWELCOME, p.unwelcome != 0 ? "是" : "");
    SetField(IDC_INFO_WATCHING, p.Watching());
    // The portrait belongs to no control, so the window itself has to be repainted for it.
    update();
}

// The white goes down first, since the portrait's transparent parts show what lies beneath. A
// picture of another size is scaled into the 32 x 32 square.
void CPlayerInfoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_portrait.isNull())
        painter.drawPixmap(QRect(kPortraitAt, QSize(kPortraitSize, kPortraitSize)), m_portrait);
}

void CPlayerInfoDlg::OnClose() {
    // The grab is dropped whichever widget of the program holds it, so mouse events go to what is
    // under the pointer again.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    framework::PlaySoundResource(framework::SND_CLICK);
    hide();
}

// reject() is routed here instead of to QDialog::reject, so closing sets no result code and emits
// no rejected signal.
void CPlayerInfoDlg::OnCancel() {
    OnClose();
}

// Nothing is cleared here: the old values stay on show until SetPlayer is called with a newer
// record.
void CPlayerInfoDlg::OnRefresh() {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    framework::PlaySoundResource(framework::SND_CLICK);
    // The lobby answers with the record again; a lobby that has gone takes nothing.
    platform::PostMessage(m_app.GetLobbyWnd(), framework::kWmGameLobbyPlayerInfo,
                          platform::ToWParam(m_app.GetMainWnd()), m_player.userId);
}

// The high word of wParam carries the notification and the low word the control's id. Other
// messages end here with 0 too; none is passed on to a base class.
platform::LRESULT CPlayerInfoDlg::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                            platform::MessageBlockPtr) {
    if (message == platform::WM_COMMAND && platform::HIWORD(wParam) == platform::STN_CLICKED) {
        switch (platform::LOWORD(wParam)) {
        case resources::IDC_INFO_CLOSE:
            OnClose();
            return 0;
        case resources::IDC_INFO_REFRESH:
            OnRefresh();
            return 0;
        default:
            return 0;
        }
    }
    return 0;
}

} // namespace client
