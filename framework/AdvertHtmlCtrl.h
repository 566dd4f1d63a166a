#pragma once
// The advert pane's web control: the platform's command links on the page are caught before any
// navigation and come back to the control as WM_GAME_URL_COMMAND; every other address goes through the
// allow-list of the restricted view.

#include "framework/HtmlCtrl.h"
#include "framework/UrlCommand.h"

#include <memory>

namespace framework {

class CAdvertHtmlCtrl : public CHtmlCtrl {
public:
    explicit CAdvertHtmlCtrl(QWidget* parent = nullptr) : CHtmlCtrl(parent) {}

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    void OnBeforeNavigate2(const std::string& url, int flags, const std::string& targetFrame,
                           const QByteArray& postData, const std::string& headers, bool& cancel) override;
    // The command for one address; a game that carries out the platform's commands makes its own here.
    virtual std::unique_ptr<CUrlCommand> CreateUrlCommand(const std::string& url);
};

} // namespace framework
