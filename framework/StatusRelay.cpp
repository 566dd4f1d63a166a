/*
 * Turns each WM_COMM_STATUS into a call on the view it owns: a StatusText block is shown for
 * lParam seconds, and a message without one hides the status.
 */
#include "framework/StatusRelay.h"

#include "framework/CommMessages.h"

namespace framework {

CStatusRelay::CStatusRelay(std::unique_ptr<IStatusView> view) : m_view(std::move(view)) {
    // Without this exemption the texts would not arrive during a blocking wait.
    platform::SetWaitExempt(GetSafeHwnd(), true);
}

CStatusRelay::~CStatusRelay() = default;

platform::LRESULT CStatusRelay::OnMessage(platform::UINT message, platform::WPARAM, platform::LPARAM lParam,
                                          platform::MessageBlockPtr block) {
    if (message != WM_COMM_STATUS || !m_view)
        return 0;
    if (const auto* status = platform::BlockAs<StatusText>(block))
        m_view->ShowText(status->text, static_cast<int>(lParam));
    else
        m_view->HideStatus();
    return 0;
}

} // namespace framework
