#pragma once
// The operation pane above the advert: the rules, settings and close buttons, spread over the pane's
// width with equal gaps (the spare button of the template, which does nothing, stays out of sight). What
// does not fit goes out of sight, close last of all, so the way out of the table is always there.

#include "framework/GameFormView.h"

#include <QPixmap>

#include <array>

class QPushButton;

namespace framework {
class CSkinCaptionButton;
} // namespace framework

namespace client {

class COperateView : public framework::CGameFormView {
public:
    // Every button's size in pixels, whatever the template says.
    static constexpr int kButtonWidth = 55;
    static constexpr int kButtonHeight = 36;
    // The skin menu's button, upright in the gap right of the close button.
    static constexpr int kSkinButtonWidth = 16;
    static constexpr int kSkinButtonHeight = 34;

    explicit COperateView(framework::CGameApp& app, QWidget* parent = nullptr);

    // Places the buttons for a client area of cx x cy.
    void LayoutButtons(int cx, int cy);
    // The skin's background and button metrics; the frame's skin switch resizes the panes afterwards.
    void LoadSkin();
    // The buttons' command on the main window.
    void OnButton(int id);

    QPushButton* Button(int id) const;
    framework::CSkinCaptionButton* SkinButton() const { return m_skinButton; }
    const QPixmap& GetBackground() const { return m_background; }

    int OnSize(int type, int cx, int cy) override;
    void OnDraw(QPainter& painter, const QRect& rect) override;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

private:
    // A child of the pane.
    framework::CSkinCaptionButton* m_skinButton = nullptr;
    QPixmap m_background;
    QPixmap m_corner;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_buttonTopOffset = 0;
    int m_buttonInterval = 4;
};

} // namespace client
