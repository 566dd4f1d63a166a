#pragma once
// Window messages of the framework's own windows that travel between the frame, the panes and the popups.
// The values are fixed: outside components (the skin library's caption button) send some of them.

#include "platform/ui/WindowTypes.h"

namespace framework {

using platform::UINT;

// From the skin library's caption button: wParam points to the button's rectangle (left, top, right, bottom).
inline constexpr UINT WM_GAME_SKIN_MENU = platform::WM_USER + 804;
// To the frame: a skin menu command. To the status dialog: a skin.ini path in the message block.
inline constexpr UINT WM_GAME_SKIN_COMMAND = platform::WM_APP + 1460;
// From the look-on popup: wParam = the requester's user id, lParam = 1 agreed, 0 refused.
inline constexpr UINT WM_GAME_LOOKCARD_ANSWER = platform::WM_APP + 1658;

} // namespace framework
