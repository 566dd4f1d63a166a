/*
 * Supplies the table pane's buttons as constant data, with one shared style and a child-window
 * template that takes the item table as its last member. Several buttons lie on top of each other,
 * being alternatives for the same place, so the code that shows them has to choose which ones are
 * visible.
 */
#pragma once
// Dialog 140: the table pane's form. Every control starts hidden; the table view places them by pixels
// from its client size on each resize, so the positions here only matter until the first layout. The
// skinned buttons carry no text of their own: their faces are the table's drawing.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_TABLE_VIEW = 140;

inline constexpr int IDC_START = 1046;
inline constexpr int IDC_PLAY = 1048;
inline constexpr int IDC_PASS = 1049;
// The numbers don't follow the names: banker 0 comes after 1 and 2, and the group buttons run
// downwards from 1071 for group 1 to 1069 for group 3. Adding a bid to IDC_BANKER_1 would hit the
// wrong button, so map each one by its constant.
inline constexpr int IDC_BANKER_1 = 1051;
inline constexpr int IDC_BANKER_2 = 1052;
inline constexpr int IDC_BANKER_0 = 1053;
inline constexpr int IDC_LOOK_CARDS = 1056;
inline constexpr int IDC_GROUP_BOMB = 1068;
inline constexpr int IDC_GROUP_3 = 1069;
inline constexpr int IDC_GROUP_2 = 1070;
inline constexpr int IDC_GROUP_1 = 1071;
inline constexpr int IDC_SELECT_SUIT = 1072;
inline constexpr int IDC_SORT_ASCENDING = 1075;
inline constexpr int IDC_SORT_DESCENDING = 1076;
inline constexpr int IDC_SORT_GROUP = 1077;
inline constexpr int IDC_AUTO_PLAY_ON = 1086;
inline constexpr int IDC_SOUND_ON = 1087;
inline constexpr int IDC_AUTO_PLAY_OFF = 1091;
inline constexpr int IDC_SOUND_OFF = 1092;

// WS_VISIBLE is left out on purpose of the hidden start: a button appears only once code shows it.
// Tab skips hidden buttons, so the tab stop does no harm.
inline constexpr std::uint32_t kTableControlStyle = platform::WS_CHILD | platform::WS_TABSTOP;

// Auto-play on and off, sound on and off, and the two sort directions share a rectangle pair by
// pair. The start button, from 146 to 193, also overlaps both pass (122 to 169) and play (175 to
// 222). Show only one of each set.
inline constexpr platform::DialogItem kTableViewItems[] = {
    {platform::ControlKind::PushButton, IDC_AUTO_PLAY_ON, "", 300, 120, 33, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_AUTO_PLAY_OFF, "", 300, 120, 33, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_PASS, "", 122, 90, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_PLAY, "", 175, 90, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_LOOK_CARDS, "请求看牌", 0, 180, 53, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_START, "", 146, 90, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SOUND_OFF, "", 300, 145, 33, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SOUND_ON, "", 300, 145, 33, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_BANKER_1, "", 95, 60, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_BANKER_2, "", 146, 60, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_BANKER_0, "", 197, 60, 47, 19, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SORT_GROUP, "", 306, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SORT_ASCENDING, "", 290, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SORT_DESCENDING, "", 290, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_GROUP_1, "", 210, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_GROUP_2, "", 226, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_GROUP_3, "", 242, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_GROUP_BOMB, "", 258, 180, 16, 15, kTableControlStyle},
    {platform::ControlKind::PushButton, IDC_SELECT_SUIT, "", 322, 180, 16, 15, kTableControlStyle},
};

// The size just encloses the items: the suit button ends at 322 + 16 = 338 and the bottom row at
// 180 + 15 = 195.
inline constexpr platform::DialogTemplate kTableViewDialog{
    IDD_TABLE_VIEW, "", 0, 0, 338, 195, platform::WS_CHILD, 0, "宋体", 9, kTableViewItems};

} // namespace resources
