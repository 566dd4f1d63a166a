/*
 * Runs a small status dialog with a text label and a wait bar. ShowText() puts up the text and may
 * start the hide timer, whose WM_TIMER message comes back through OnMessage() and hides the
 * window. Showing and hiding start and stop the bar through the Qt events, whichever path caused
 * them. A skin path, given at construction or by message, is kept in m_skinPath, and LoadSkin()
 * turns it into the background picture and the bar's colours.
 */
#include "framework/CommWaitDlg.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinFiles.h"
#include "framework/WaitBar.h"

#include "resources/CommWaitDialog.h"

#include "controls/QtColors.h"
#include "controls/SysColors.h"

#include "net/PathUtil.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QPainter>

namespace framework {

// The template has to contain the IDC_WAIT_BAR item: the callback sets m_bar while the dialog is
// being built, and the steps after the build use it.
CCommWaitDlg::CCommWaitDlg(const std::string& skinIniPath, QWidget* parent) : QDialog(parent) {
    platform::BuildDialog(resources::kCommWaitDialog, this, [this](const platform::DialogItem& item, QWidget* host) {
        if (item.id != resources::IDC_WAIT_BAR)
            return static_cast<QWidget*>(nullptr);
        m_bar = new CWaitBar(host);
        return static_cast<QWidget*>(m_bar);
    });
    m_text = qobject_cast<QLabel*>(platform::GetDlgItem(this, resources::IDC_WAIT_TEXT));
    platform::SetWaitExempt(GetSafeHwnd(), true);
    platform::SetWaitExempt(m_bar->GetSafeHwnd(), true);
    OnInitDialog(skinIniPath);
}

CCommWaitDlg::~CCommWaitDlg() {
    if (m_hideTimer != 0)
        platform::KillTimer(GetSafeHwnd(), m_hideTimer);
}

void CCommWaitDlg::OnInitDialog(const std::string& skinIniPath) {
    m_bar->Start(kBarPeriodMs);
    SetSkinPath(skinIniPath);
}

void CCommWaitDlg::SetSkinPath(const std::string& skinIniPath) {
    m_skinPath = skinIniPath;
    LoadSkin();
    update();
}

platform::LRESULT CCommWaitDlg::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                          platform::MessageBlockPtr block) {
    if (message == WM_GAME_SKIN_COMMAND) {
        const std::string* path = platform::BlockAs<std::string>(block);
        SetSkinPath(path ? *path : std::string());
        return 0;
    }
    // The timer would go on firing, so it is killed at its first tick; m_hideTimer back at 0 tells
    // the destructor that nothing is left to kill.
    if (message == platform::WM_TIMER && wParam == kHideTimerId) {
        hide();
        platform::KillTimer(GetSafeHwnd(), kHideTimerId);
        m_hideTimer = 0;
    }
    return 0;
}

void CCommWaitDlg::LoadSkin() {
    // Dropped first, so a skin without a usable picture doesn't keep the previous skin's.
    m_background = QPixmap();
    if (!m_skinPath.empty()) {
        const std::string folder = FolderOf(m_skinPath);
        const std::string picture = ReadSkinFileName(m_skinPath, "BitmapResource", "CommDlgBK");
        // A path equal to the folder itself names no file.
        if (picture != folder && net::PathExists(picture, false))
            m_background.load(QString::fromStdString(picture));
    }
    m_bar->SetColors(ReadSkinColor(m_skinPath, "CommColors", "WaitBarfg", kDefaultBarForeground),
                     ReadSkinColor(m_skinPath, "CommColors", "WaitBarbg", kDefaultBarBackground));
}

void CCommWaitDlg::ShowText(const QString& text, int seconds) {
    update();
    m_text->setText(text);
    raise();
    show();
    // A negative count would be a timer of weeks; it is taken as no count, like 0.
    if (seconds > 0)
        m_hideTimer = platform::SetTimer(GetSafeHwnd(), kHideTimerId, static_cast<unsigned>(seconds) * 1000u);
}

QString CCommWaitDlg::Text() const {
    return m_text->text();
}

// The picture is stretched to the size of `rect`, without regard to its proportions.
void CCommWaitDlg::PaintBackground(QPainter& painter, const QRect& rect) const {
    if (!m_background.isNull() && m_background.width() > 0)
        painter.drawPixmap(QRect(0, 0, rect.width(), rect.height()), m_background);
    else
        painter.fillRect(rect, controls::SysQColor(controls::COLOR_BTNFACE));
}

void CCommWaitDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter, rect());
}

void CCommWaitDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_bar->Start(kBarPeriodMs);
}

void CCommWaitDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_bar->Stop();
}

} // namespace framework
