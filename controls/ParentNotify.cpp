/*
 * Sends WM_COMMAND with the control's id in the low word and the code in the high word; lParam is
 * 0, so the receiver identifies the control by id.
 */
#include "controls/ParentNotify.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <QWidget>

namespace controls {

platform::LRESULT NotifyParent(QWidget* control, platform::UINT code) {
    const platform::HWND parent = platform::HandleOf(control->parentWidget());
    if (parent == platform::HWND{})
        return 0;
    const auto id = static_cast<unsigned>(platform::GetDlgCtrlID(control));
    return platform::SendMessage(parent, platform::WM_COMMAND, platform::MAKEWPARAM(id, code), 0);
}

} // namespace controls
