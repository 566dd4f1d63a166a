/*
 * Turns each address the page is about to open into a command and offers it to the dispatcher; a
 * claimed one cancels the navigation and is carried out later from the message, outside the
 * browser's callback, while the rest go on to the base control.
 */
#include "framework/AdvertHtmlCtrl.h"

namespace framework {

std::unique_ptr<CUrlCommand> CAdvertHtmlCtrl::CreateUrlCommand(const std::string& url) {
    return std::make_unique<CUrlCommand>(url, GetSafeHwnd());
}

void CAdvertHtmlCtrl::OnBeforeNavigate2(const std::string& url, int flags, const std::string& targetFrame,
                                        const QByteArray& postData, const std::string& headers, bool& cancel) {
    std::unique_ptr<CUrlCommand> command = CreateUrlCommand(url);
    if (CUrlCommand::Dispatch(command)) {
        cancel = true;
        return;
    }
    command.reset();
    CHtmlCtrl::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

platform::LRESULT CAdvertHtmlCtrl::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                             platform::MessageBlockPtr block) {
    if (message == WM_GAME_URL_COMMAND) {
        // The command was claimed when its link was clicked; carried out here, it is freed on return.
        if (auto* command = platform::BlockAs<CUrlCommand>(block))
            command->Execute();
        return 0;
    }
    return CHtmlCtrl::OnMessage(message, wParam, lParam, std::move(block));
}

} // namespace framework
