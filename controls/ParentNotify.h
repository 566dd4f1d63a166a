#pragma once
// A control's notice to its parent window, as WM_COMMAND with the control's id and a notification code,
// sent the way a dialog hears of its controls. Parents that are no message windows hear nothing; they
// connect to the control's Qt signal instead.

#include "platform/ui/WindowTypes.h"

class QWidget;

namespace controls {

// The parent's answer, 0 when there is no parent window.
platform::LRESULT NotifyParent(QWidget* control, platform::UINT code);

} // namespace controls
