#pragma once
// The status dialog's end on the GUI thread. The communication thread hands its status texts here; this
// window keeps receiving them while the GUI thread is in a blocking wait, so the connection steps stay
// visible while a request or a pause holds the GUI thread.

#include "platform/ui/MessageReceiver.h"

#include <memory>
#include <string>

namespace framework {

// What shows the texts; GUI thread only.
class IStatusView {
public:
    virtual ~IStatusView() = default;
    // seconds > 0: the view hides itself after that long; 0: it stays until hidden.
    virtual void ShowText(const std::string& utf8, int seconds) = 0;
    virtual void HideStatus() = 0;
    // The window that shows them, for the skin change sent to it; HWND{} when there is none.
    virtual platform::HWND Window() const { return {}; }
};

class CStatusRelay final : public platform::MessageReceiver {
public:
    // Construct on the GUI thread. The view may be null: the texts are then dropped.
    explicit CStatusRelay(std::unique_ptr<IStatusView> view);
    ~CStatusRelay() override;

    IStatusView* View() const { return m_view.get(); }
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

private:
    std::unique_ptr<IStatusView> m_view;
};

} // namespace framework
