/*
 * Lays out both ends of one exchange as constant tables: the request form takes a typed reason,
 * and the answer popup shows a message with two choices. Each template refers to the item table
 * above it, and the ids tie those items to the code that fills and handles them. Nothing here acts
 * by itself.
 */
#pragma once
// Dialog 276, the slide-in popup that asks whether another player may leave the running hand, and
// dialog 272, in which the player asks the others to let him go.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_LEAVE_ANSWER = 276;
inline constexpr int IDC_LEAVE_AGREE = 1111;
inline constexpr int IDC_LEAVE_REFUSE = 1112;
inline constexpr int IDC_LEAVE_ICON = 1113;
inline constexpr int IDC_LEAVE_MESSAGE = 1114;
// The picture beside the question.
inline constexpr int IDB_LEAVE_ICON = 144;

// The two answers are static texts, not buttons. On Windows a static control reports clicks to its
// parent only with SS_NOTIFY, so without that style neither answer could be picked. The icon and
// message start empty and are filled in by code.
inline constexpr platform::DialogItem kLeaveAnswerItems[] = {
    {platform::ControlKind::Picture, IDC_LEAVE_ICON, "", 4, 4, 21, 14},
    {platform::ControlKind::Static, IDC_LEAVE_MESSAGE, "", 30, 5, 99, 46},
    {platform::ControlKind::Static, IDC_LEAVE_AGREE, "同意", 40, 58, 18, 9,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_NOTIFY},
    {platform::ControlKind::Static, IDC_LEAVE_REFUSE, "拒绝", 84, 58, 18, 9,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::SS_NOTIFY},
};

// 200 by 150 pixels in the dialog font.
inline constexpr platform::DialogTemplate kLeaveAnswerDialog{IDD_LEAVE_ANSWER,
                                                             "请求退出",
                                                             0,
                                                             0,
                                                             133,
                                                             75,
                                                             platform::WS_POPUP,
                                                             platform::WS_EX_TOOLWINDOW | platform::WS_EX_CLIENTEDGE,
                                                             "宋体",
                                                             9,
                                                             kLeaveAnswerItems};

inline constexpr int IDD_LEAVE_REQUEST = 272;
inline constexpr int IDC_LEAVE_REASON = 1087;
inline constexpr int IDC_LEAVE_FORCE = 1088;

// The limits in the text, 30 characters and two requests a hand, are only wording; no entry here
// enforces them. ES_WANTRETURN lets Enter start a new line in the reason instead of pressing the
// default button, which would send the request. Going on with the game is IDCANCEL, the command
// that Escape gives in a standard Windows dialog, so backing out doesn't leave the hand.
inline constexpr platform::DialogItem kLeaveRequestItems[] = {
    {platform::ControlKind::Static, platform::IDC_STATIC,
     "游戏还没有结束，强退操作将扣除大量的积分。输入理由请求其他玩家同意。（最多30个汉字，每局最多请求2次）", 7, 6, 165,
     26},
    {platform::ControlKind::Edit, IDC_LEAVE_REASON, "", 7, 34, 165, 28,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER | platform::WS_TABSTOP | platform::ES_MULTILINE |
         platform::ES_WANTRETURN},
    {platform::ControlKind::DefPushButton, platform::IDOK, "请求退出", 7, 67, 50, 14,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
    {platform::ControlKind::PushButton, IDC_LEAVE_FORCE, "我要强退", 64, 67, 50, 14,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
    {platform::ControlKind::PushButton, platform::IDCANCEL, "继续游戏", 122, 67, 50, 14,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
};

// The text, the edit and the last button all end at 172 of 179 units, which matches the left
// margin of 7.
inline constexpr platform::DialogTemplate kLeaveRequestDialog{
    IDD_LEAVE_REQUEST,
    "请求退出",
    0,
    0,
    179,
    87,
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::DS_MODALFRAME | platform::DS_CENTER,
    0,
    "宋体",
    9,
    kLeaveRequestItems};

} // namespace resources
