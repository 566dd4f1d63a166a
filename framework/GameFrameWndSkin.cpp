// The skin menu of the caption button and the switch to another skin.

#include "framework/GameFrameWnd.h"

#include "framework/FrameworkMessages.h"
#include "framework/GameApp.h"
#include "framework/GameSkin.h"
#include "framework/WaitCursor.h"
#include "net/PathUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SkinLibrary.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace framework {

namespace {

// The library applies the new skin with this value.
constexpr int kChangeSkinFlags = 1;

} // namespace

platform::LRESULT CGameFrameWnd::OnSkinMenu(const SkinMenuButton* button) {
    CGameSkin* skin = m_app.GetSkin();
    if (button == nullptr || skin == nullptr)
        return 1;
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : frame.right() + 1;
    const int x = std::min(screenWidth, frame.right() + 1);
    const int y = button->bottom + frame.top();
    QWidget* owner = GetDialogBar() != nullptr ? GetDialogBar() : this;
    const int command = skin->TrackSkinMenu(x, y, owner);
    if (command > 0)
        platform::PostMessage(GetSafeHwnd(), WM_GAME_SKIN_COMMAND, static_cast<platform::WPARAM>(command), 0);
    return 1;
}

platform::LRESULT CGameFrameWnd::OnSkinCommand(int command) {
    CWaitCursor waiting;
    CGameSkin* skin = m_app.GetSkin();
    if (command == kSkinCommandMore) {
        m_app.OpenUrl(m_app.GetSkinUrl());
    } else if (skin != nullptr && command >= kSkinCommandFirst && command <= kSkinCommandLast) {
        const std::string path = skin->GetSkinPathAt(command - kSkinCommandFirst);
        if (!path.empty() && net::PathExists(path, false) && !skin->IsCurrent(path)) {
            // The frame stays minimised while the new skin is applied, so nobody sees it half done.
            showMinimized();
            skin->SetPendingPath(path);
            StartFrameTimer(TIMER_APPLY_SKIN, 1);
        }
    }
    return 0;
}

void CGameFrameWnd::ApplySkin(const std::string& skinIniPath) {
    try {
        if (CGameSkin* skin = m_app.GetSkin()) {
            skin->SaveSkinPath(skinIniPath);
            platform::SendMessage(m_app.GetStatusWnd(), WM_GAME_SKIN_COMMAND, 0, 0,
                                  platform::MakeBlock<std::string>(skinIniPath));
            skin->GetLibrary().ChangeSkin(QString::fromStdString(skinIniPath), kChangeSkinFlags);
            OnSkinChanged();
        }
    } catch (...) {
        // A skin that fails to apply leaves the old look; the frame must come back all the same.
    }
    showNormal();
    RecalcLayout();
}

} // namespace framework
