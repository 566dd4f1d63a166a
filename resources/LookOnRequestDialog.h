/*
 * Describes a small popup as constant data: control numbers, a table of items, and the template
 * that takes the table as its last member, so the table has to come first. The portrait and the
 * name start empty and are reached by their numbers. The two answers are plain texts that report
 * clicks.
 */
#pragma once
// Dialog 148: the slide-in popup that asks whether an onlooker may see the player's cards.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_LOOKON_REQUEST = 148;
inline constexpr int IDC_LOOKON_NAME = 1015;
inline constexpr int IDC_LOOKON_PORTRAIT = 1016;
inline constexpr int IDC_LOOKON_AGREE = 1017;
inline constexpr int IDC_LOOKON_REFUSE = 1018;
// The portrait shown when the requester's own picture can't be read.
inline constexpr int IDB_DEFAULT_PORTRAIT = 162;

// A static tells its parent about clicks only when it has SS_NOTIFY; without that style neither
// answer would react to the mouse.
inline constexpr platform::DialogItem kLookOnRequestItems[] = {
    {platform::ControlKind::Picture, IDC_LOOKON_PORTRAIT, "", 2, 2, 15, 14},
    {platform::ControlKind::Static, platform::IDC_STATIC, "请求\r\n看牌", 1, 18, 19, 22},
    {platform::ControlKind::Static, IDC_LOOKON_NAME, "", 25, 4, 73, 8},
    {platform::ControlKind::Static, IDC_LOOKON_AGREE, "同意", 25, 28, 22, 8,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_NOTIFY},
    {platform::ControlKind::Static, IDC_LOOKON_REFUSE, "拒绝", 58, 28, 22, 8,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_NOTIFY},
};

// There is no WS_CAPTION, so the popup has no title bar or close box and needs no title.
// WS_EX_TOOLWINDOW keeps it off the taskbar.
inline constexpr platform::DialogTemplate kLookOnRequestDialog{IDD_LOOKON_REQUEST,
                                                               "",
                                                               0,
                                                               0,
                                                               99,
                                                               41,
                                                               platform::WS_POPUP,
                                                               platform::WS_EX_TOOLWINDOW | platform::WS_EX_CLIENTEDGE,
                                                               "宋体",
                                                               9,
                                                               kLookOnRequestItems};

} // namespace resources
