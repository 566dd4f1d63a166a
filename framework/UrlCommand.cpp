/*
 * Sorts an address by its prefix and turns the platform's own command links into a message posted
 * to the control that raised them. Dispatch asks the virtual scheme tests, so an override of those
 * also changes which links are claimed.
 */
#include "framework/UrlCommand.h"

#include "framework/TextUtils.h"
#include "platform/ui/Messages.h"

#include <string_view>

namespace framework {

int CUrlCommand::IsOldScheme() const {
    return StartsWithNoCase(m_url, "zvrold:") ? 1 : 0;
}
int CUrlCommand::IsNewScheme() const {
    return StartsWithNoCase(m_url, "zvrnew:") ? 1 : 0;
}
int CUrlCommand::IsBlank() const {
    constexpr std::string_view kBlank = "about:blank";
    // The equal length makes this an exact match: "about:blank#top" starts the same way but is not
    // blank.
    return m_url.size() == kBlank.size() && StartsWithNoCase(m_url, kBlank) ? 1 : 0;
}
int CUrlCommand::IsHttp() const {
    return StartsWithNoCase(m_url, "http:") ? 1 : 0;
}
int CUrlCommand::IsAppScheme() const {
    return StartsWithNoCase(m_url, "zvrapp:") ? 1 : 0;
}

std::string CUrlCommand::GetHttpUrl() const {
    const std::size_t colon = m_url.find(':');
    return colon == std::string::npos ? std::string("http") : "http" + m_url.substr(colon);
}

int CUrlCommand::Dispatch(std::unique_ptr<CUrlCommand>& command) {
    if (!command || !(command->IsOldScheme() || command->IsNewScheme()))
        return 0;
    // Read before the move below, which leaves `command` empty and unable to supply the handle.
    const platform::HWND control = command->m_control;
    platform::MessageBlockPtr block = std::move(command);
    platform::PostMessage(control, WM_GAME_URL_COMMAND, 0, 0, std::move(block));
    return 1;
}

} // namespace framework
