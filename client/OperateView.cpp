#include "client/OperateView.h"

#include "client/MainSkin.h"
#include "client/TableView.h"
#include "framework/DrawUtils.h"
#include "framework/GameApp.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "framework/SkinCaptionButton.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SkinLibrary.h"
#include "resources/OperateDialog.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace client {

using namespace resources;

namespace {

struct ButtonFace {
    int id;
    const char* text;
    const char* tip;
};

// The skin gives the buttons no pictures, so each says what it does.
constexpr std::array<ButtonFace, 4> kFaces{{
    {IDC_OPERATE_RULES, "规则", "游戏规则"},
    {IDC_OPERATE_SETTINGS, "设置", "游戏设置"},
    {IDC_OPERATE_SPARE, "", ""},
    {IDC_OPERATE_CLOSE, "退出", "离开游戏"},
}};

// The template's buttons are flat and our skin layer draws no button faces: they get the face the
// table's buttons have, which reads on any background the skin gives the pane.
QWidget* MakeOperateButton(const platform::DialogItem& item, QWidget* host) {
    if (item.kind != platform::ControlKind::PushButton)
        return nullptr;
    return new CTableButton(host);
}

} // namespace

COperateView::COperateView(framework::CGameApp& app, QWidget* parent)
    : CGameFormView(app, &kOperateDialog, parent, MakeOperateButton) {
    for (const ButtonFace& face : kFaces) {
        QPushButton* button = Button(face.id);
        if (button == nullptr)
            continue;
        button->setText(QString::fromUtf8(face.text));
        button->setToolTip(QString::fromUtf8(face.tip));
        const int id = face.id;
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    }
    m_skinButton = new framework::CSkinCaptionButton(this);
}

QPushButton* COperateView::Button(int id) const {
    return qobject_cast<QPushButton*>(platform::GetDlgItem(this, id));
}

void COperateView::LayoutButtons(int cx, int cy) {
    // The spare button has no command: shown, it would only leave a gap between its neighbours.
    std::array<bool, 4> shown{};
    if (cx >= 165)
        shown = {true, true, false, true};
    else if (cx >= 110)
        shown = {false, true, false, true};
    else
        shown = {false, false, false, true};
    const int visible = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    // Below one button's width the close button simply starts at the left edge.
    const int gap = cx < kButtonWidth ? 0 : (cx - visible * kButtonWidth) / (visible + 1);
    const int y = (cy - kButtonHeight) / 2;
    int x = gap;
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        QPushButton* button = Button(kFaces[i].id);
        if (button == nullptr)
            continue;
        if (shown[i]) {
            button->setGeometry(x, y, kButtonWidth, kButtonHeight);
            x += kButtonWidth + gap;
        } else {
            button->setGeometry(cx + 10, y, kButtonWidth, kButtonHeight);
        }
    }
    // The skin menu's button stands in the gap right of the close button, or in the corner where the gap
    // is too narrow for it.
    const int skinLeft = gap >= kSkinButtonWidth + 4 ? cx - gap + (gap - kSkinButtonWidth) / 2 : cx - kSkinButtonWidth;
    m_skinButton->setGeometry(skinLeft, std::max(0, (cy - kSkinButtonHeight) / 2), kSkinButtonWidth, kSkinButtonHeight);
}

int COperateView::OnSize(int type, int cx, int cy) {
    const int changed = CGameFormView::OnSize(type, cx, cy);
    update(0, 0, cx, cy);
    if (cx != 0 && Button(IDC_OPERATE_CLOSE) != nullptr)
        LayoutButtons(cx, cy);
    return changed;
}

void COperateView::OnDraw(QPainter& painter, const QRect& rect) {
    controls::COLORREF fill = 0;
    if (framework::CGameFrameWnd* frame = GetApp().GetMainFrame()) {
        if (framework::CGameTableView* table = frame->GetTableView())
            fill = table->GetBackgroundColor();
    }
    framework::TileBitmap(painter, rect, &m_background, fill);
}

void COperateView::LoadSkin() {
    framework::CGameSkin* skin = GetApp().GetSkin();
    if (skin == nullptr)
        return;
    m_background = skin->GetLibrary().skinppGetBitmapRes("OperateBK");
    m_corner = skin->GetLibrary().skinppGetBitmapRes("CornerRightTop");
    m_buttonWidth = skin->GetButtonWidth();
    m_buttonHeight = skin->GetButtonHeight();
    if (auto* mainSkin = dynamic_cast<CMainSkin*>(skin)) {
        m_buttonTopOffset = mainSkin->GetButtonTopOffset();
        m_buttonInterval = mainSkin->GetButtonInterval();
    }
}

void COperateView::OnButton(int id) {
    if (id == IDC_OPERATE_SPARE)
        return;
    platform::SendMessage(GetApp().GetMainWnd(), platform::WM_COMMAND, static_cast<platform::WPARAM>(id));
}

platform::LRESULT COperateView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                          platform::MessageBlockPtr block) {
    if (message == platform::WM_COMMAND) {
        OnButton(static_cast<int>(platform::LOWORD(wParam)));
        return 0;
    }
    return CGameFormView::OnMessage(message, wParam, lParam, std::move(block));
}

} // namespace client
