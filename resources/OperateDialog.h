#pragma once
// Dialog 257: the operation pane, four flat buttons that the pane spreads over its width (rules, settings,
// a spare one and close).
// Dialog 141: the main frame's dialog bar, no height of its own; its one button is the control the
// settings dialog takes out of the skin.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_OPERATE_VIEW = 257;
inline constexpr int IDC_OPERATE_RULES = 1001;
inline constexpr int IDC_OPERATE_SETTINGS = 1002;
inline constexpr int IDC_OPERATE_SPARE = 1003;
inline constexpr int IDC_OPERATE_CLOSE = 1004;

inline constexpr std::uint32_t kFlatButton =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_FLAT;

inline constexpr platform::DialogItem kOperateItems[] = {
    {platform::ControlKind::PushButton, IDC_OPERATE_RULES, "", 14, 0, 30, 36, kFlatButton},
    {platform::ControlKind::PushButton, IDC_OPERATE_SETTINGS, "", 49, 0, 30, 36, kFlatButton},
    {platform::ControlKind::PushButton, IDC_OPERATE_SPARE, "", 85, 0, 30, 36, kFlatButton},
    {platform::ControlKind::PushButton, IDC_OPERATE_CLOSE, "", 121, 0, 30, 36, kFlatButton},
};

inline constexpr platform::DialogTemplate kOperateDialog{IDD_OPERATE_VIEW,   "", 0,      0, 177,          38,
                                                         platform::WS_CHILD, 0,  "宋体", 9, kOperateItems};

inline constexpr int IDD_MAIN_DIALOG_BAR = 141;
inline constexpr int IDC_DIALOG_BAR_BUTTON = 1046;

inline constexpr platform::DialogItem kDialogBarItems[] = {
    {platform::ControlKind::PushButton, IDC_DIALOG_BAR_BUTTON, "", 0, 0, 6, 6},
};

inline constexpr platform::DialogTemplate kDialogBarDialog{
    IDD_MAIN_DIALOG_BAR, "", 0, 0, 100, 0, platform::WS_CHILD, 0, "宋体", 9, kDialogBarItems};

} // namespace resources
