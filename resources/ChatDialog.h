#pragma once
// Dialog 147: the chat pane's form, holding the rich edit that becomes the chat log. The input box and the
// face button are made in code, below the log.
// Dialog 259: the blank form that stands in the chat pane's place when the chat pane can't be made.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_CHAT_VIEW = 147;
inline constexpr int IDC_CHAT_LOG = 1005;
// The face button's picture.
inline constexpr int IDI_CHAT_FACE = 152;

inline constexpr platform::DialogItem kChatViewItems[] = {
    {platform::ControlKind::RichEdit, IDC_CHAT_LOG, "", 87, 25, 49, 25, 0x50210004},
};

inline constexpr platform::DialogTemplate kChatViewDialog{IDD_CHAT_VIEW,      "", 0,      0, 217,           110,
                                                          platform::WS_CHILD, 0,  "宋体", 9, kChatViewItems};

inline constexpr int IDD_CHAT_PLACEHOLDER = 259;
inline constexpr platform::DialogTemplate kChatPlaceholderDialog{IDD_CHAT_PLACEHOLDER, "", 0,      0, 5, 5,
                                                                 platform::WS_CHILD,   0,  "宋体", 9, {}};

} // namespace resources
