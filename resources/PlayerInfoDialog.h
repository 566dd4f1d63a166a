/*
 * Lays out a tall, narrow window as constant data: a portrait and a name at the top, fifteen
 * label-and-value rows below, and two clickable texts at the bottom. The three styles in
 * info_detail are shared by the items, so a change to one of them alters a whole column. The
 * template takes the item table as its last member and sets a fixed size around it. Values start
 * empty and are reached by control number, while the labels share IDC_STATIC and can't be told
 * apart by number.
 */
#pragma once
// Dialog 146: the player details, one read-only field per value of the player's record, with a label on
// its left; the portrait is drawn in the top-left corner and the two texts at the bottom become links.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_PLAYER_INFO = 146;
inline constexpr int IDC_INFO_PORTRAIT = 1033;
inline constexpr int IDC_INFO_CLOSE = 1034;
inline constexpr int IDC_INFO_REFRESH = 1035;
// The value numbers follow neither the order of the rows nor an unbroken run: 1041 is skipped, and
// experience (1045) comes before level (1047) although its row is two lower. Address each field by
// its own constant, not by counting up from the first.
inline constexpr int IDC_INFO_NAME = 1040;
inline constexpr int IDC_INFO_NICK = 1042;
inline constexpr int IDC_INFO_WEALTH = 1043;
inline constexpr int IDC_INFO_SILVER = 1044;
inline constexpr int IDC_INFO_EXPERIENCE = 1045;
// 1046 also numbers a control in the settings, table and dialog bar templates. That works because
// a control number has to be unique only within its own dialog, so look it up through the right
// window.
inline constexpr int IDC_INFO_NET_SPEED = 1046;
inline constexpr int IDC_INFO_LEVEL = 1047;
inline constexpr int IDC_INFO_DISCONNECT_RATE = 1048;
inline constexpr int IDC_INFO_SCORE = 1049;
inline constexpr int IDC_INFO_WINS = 1050;
inline constexpr int IDC_INFO_LOSSES = 1051;
inline constexpr int IDC_INFO_DRAWS = 1052;
inline constexpr int IDC_INFO_WIN_RATE = 1053;
inline constexpr int IDC_INFO_FRIEND = 1054;
inline constexpr int IDC_INFO_UNWELCOME = 1055;
inline constexpr int IDC_INFO_WATCHING = 1056;
// The portrait shown when the player's own picture is missing or unreadable.
inline constexpr int IDI_DEFAULT_PORTRAIT = 151;

namespace info_detail {
// A read-only edit still lets the user select and copy the value, which a static would not.
// ES_AUTOHSCROLL lets a value wider than the 60-unit box be scrolled. Without WS_TABSTOP the Tab
// key passes these fields by.
inline constexpr std::uint32_t kValue =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::ES_READONLY | platform::ES_AUTOHSCROLL;
// Labels start at 4 and are 32 wide, so right alignment ends their text at 36, three units before
// the values at 39, whatever the length of the word.
inline constexpr std::uint32_t kLabel = platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_RIGHT;
// SS_NOTIFY makes the static send its clicks to the dialog; without it the two links would be dead
// text.
inline constexpr std::uint32_t kLink = platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_NOTIFY;
} // namespace info_detail

// Rows are 12 units apart and the fields are 12 high, so they touch. Row n, counted from 0 at the
// nickname, has its field at 30 + 12n and its label 2 lower: the last row, n = 14, gives 30 + 168
// = 198 and 200. A new row therefore moves everything beneath it, the links at 213 and the
// dialog's height as well. The name has no label because the portrait stands on its left.
inline constexpr platform::DialogItem kPlayerInfoItems[] = {
    {platform::ControlKind::Picture, IDC_INFO_PORTRAIT, "", 5, 3, 15, 14},
    {platform::ControlKind::Edit, IDC_INFO_NAME, "", 39, 10, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "昵称", 4, 32, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_NICK, "", 39, 30, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "财富等级", 4, 44, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_WEALTH, "", 39, 42, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "银子", 4, 56, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_SILVER, "", 39, 54, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "级别", 4, 68, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_LEVEL, "", 39, 66, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "积分", 4, 80, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_SCORE, "", 39, 78, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "经验", 4, 92, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_EXPERIENCE, "", 39, 90, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "断线率", 4, 104, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_DISCONNECT_RATE, "", 39, 102, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "网速", 4, 116, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_NET_SPEED, "", 39, 114, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "赢", 4, 128, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_WINS, "", 39, 126, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "输", 4, 140, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_LOSSES, "", 39, 138, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "和", 4, 152, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_DRAWS, "", 39, 150, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "胜率", 4, 164, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_WIN_RATE, "", 39, 162, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "我的好友", 4, 176, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_FRIEND, "", 39, 174, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "不受欢迎", 4, 188, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_UNWELCOME, "", 39, 186, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, platform::IDC_STATIC, "正在旁观", 4, 200, 32, 8, info_detail::kLabel},
    {platform::ControlKind::Edit, IDC_INFO_WATCHING, "", 39, 198, 60, 12, info_detail::kValue},
    {platform::ControlKind::Static, IDC_INFO_REFRESH, "刷新", 51, 213, 17, 8, info_detail::kLink},
    {platform::ControlKind::Static, IDC_INFO_CLOSE, "关闭", 82, 213, 17, 8, info_detail::kLink},
};

// DS_MODALFRAME only chooses the border; it doesn't make the window modal. WS_SYSMENU adds a close
// box, so the window can be dismissed without the close link. The height of 227 leaves 6 units
// under the links, which end at 221.
inline constexpr platform::DialogTemplate kPlayerInfoDialog{IDD_PLAYER_INFO,
                                                            "详细信息",
                                                            0,
                                                            0,
                                                            105,
                                                            227,
                                                            platform::WS_POPUP | platform::WS_CAPTION |
                                                                platform::WS_SYSMENU | platform::DS_MODALFRAME,
                                                            0,
                                                            "宋体",
                                                            9,
                                                            kPlayerInfoItems};

} // namespace resources
