/*
 * Builds a captioned message box as constant data, with an icon, a text, two standard buttons and
 * a small counter at the lower right. The icon and text start empty, and the template takes the
 * item table as its last member.
 */
#pragma once
// Dialog 143: the timed message box, with its icon, text, two buttons and the seconds left.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_TIMED_MSG = 143;
inline constexpr int IDC_TIMED_TEXT = 1010;
inline constexpr int IDC_TIMED_SECONDS = 1011;
inline constexpr int IDC_TIMED_ICON = 1012;

// Cancel is listed before OK, so it comes first in Tab order although OK stands to its left and is
// the default button. The "10" is only the text the counter is created with; later values have to
// be written to IDC_TIMED_SECONDS.
inline constexpr platform::DialogItem kTimedMsgItems[] = {
    {platform::ControlKind::PushButton, platform::IDCANCEL, "取消", 95, 46, 50, 18,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
    {platform::ControlKind::DefPushButton, platform::IDOK, "确定", 39, 46, 50, 18,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
    {platform::ControlKind::Picture, IDC_TIMED_ICON, "", 7, 8, 20, 20},
    {platform::ControlKind::Static, IDC_TIMED_SECONDS, "10", 150, 50, 17, 8,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_RIGHT},
    {platform::ControlKind::Static, IDC_TIMED_TEXT, "", 39, 11, 130, 31},
};

// DS_SYSMODAL keeps the box above other windows but doesn't block them, and DS_SETFOREGROUND
// brings it to the front when it opens.
inline constexpr platform::DialogTemplate kTimedMsgDialog{IDD_TIMED_MSG,
                                                          "游戏",
                                                          0,
                                                          0,
                                                          179,
                                                          63,
                                                          platform::WS_POPUP | platform::WS_CAPTION |
                                                              platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                              platform::DS_SYSMODAL | platform::DS_SETFOREGROUND,
                                                          0,
                                                          "宋体",
                                                          9,
                                                          kTimedMsgItems};

} // namespace resources
