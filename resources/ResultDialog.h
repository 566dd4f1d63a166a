#pragma once
// Dialog 275: the result of one hand, a list of the players' score changes over an OK button.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_RESULT = 275;

inline constexpr platform::DialogItem kResultItems[] = {
    {platform::ControlKind::DefPushButton, platform::IDOK, "确 定", 44, 73, 47, 20,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
};

inline constexpr platform::DialogTemplate kResultDialog{
    IDD_RESULT, "游戏结果", 0, 0,           143, 101, platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
    0,          "宋体",     9, kResultItems};

} // namespace resources
