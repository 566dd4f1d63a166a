#pragma once
// The advert pane: a form whose placeholder gives way to the restricted web control that shows the
// platform's advert page. The page may open only the hosts of the lobby's allow-list; the address comes
// with WM_GAME_ENTERED.

#include "framework/AdvertHtmlCtrl.h"
#include "framework/GameFormView.h"

#include <QPointer>

namespace framework {

class CAdvertView : public CGameFormView {
public:
    // `factory` lets a game's pane make controls of the template its own way (its tab strip).
    explicit CAdvertView(CGameApp& app, QWidget* parent = nullptr, const platform::ControlFactory& factory = {});

    // Puts the web control in the placeholder's place, restricted to the allow-list beside the lobby.
    void OnInitialUpdate() override;
    // The web page fills the pane. The size the base keeps is left alone: this pane lays out by what it
    // is given each time.
    int OnSize(int type, int cx, int cy) override;
    // Navigates to the address in the block, when there is one.
    platform::LRESULT OnGameEntered(platform::WPARAM wParam, platform::LPARAM lParam,
                                    platform::MessageBlockPtr block) override;

    // Null until OnInitialUpdate has made it.
    CAdvertHtmlCtrl* GetHtmlCtrl() const { return m_html.data(); }

protected:
    // The web control a pane shows; a game may make one that carries out the platform's commands.
    virtual CAdvertHtmlCtrl* CreateHtmlCtrl() { return new CAdvertHtmlCtrl; }

private:
    QPointer<CAdvertHtmlCtrl> m_html;
};

} // namespace framework
