#include "framework/AdvertView.h"

#include "framework/AllowList.h"
#include "framework/GameApp.h"
#include "framework/PlatformIni.h"

#include "resources/AdvertDialog.h"

#include <memory>

namespace framework {

CAdvertView::CAdvertView(CGameApp& app, QWidget* parent, const platform::ControlFactory& factory)
    : CGameFormView(app, &resources::kAdvertDialog, parent, factory) {}

void CAdvertView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    if (m_html)
        return;
    std::unique_ptr<CAdvertHtmlCtrl> html{CreateHtmlCtrl()};
    if (!html || !html->CreateFromStatic(resources::IDC_ADVERT_PAGE, this))
        return;
    html->SetRestricted(1);
    html->SetAllowListFile(GetAdvertDomainFile(GetApp().GetPlatformIniPath()));
    html->SetAllowListKey(LoadAllowListKey(GetApp().GetGameIniPath()));
    // The pane owns it from here, as its child.
    m_html = html.release();
}

int CAdvertView::OnSize(int, int cx, int cy) {
    if (m_html) {
        m_html->setGeometry(0, 0, cx, cy);
        m_html->update();
    }
    return 0;
}

platform::LRESULT CAdvertView::OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr block) {
    // The block is freed on return, whether or not there is a page to show.
    const std::string* address = platform::BlockAs<std::string>(block);
    if (address != nullptr && !address->empty() && m_html)
        m_html->Navigate2(*address);
    return 0;
}

} // namespace framework
