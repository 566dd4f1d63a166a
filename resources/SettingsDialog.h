/*
 * Defines the settings window as constant data: a group box around a colour row and three check
 * boxes, with the confirm and cancel buttons below it. The template takes the item table as its
 * last member.
 */
#pragma once
// Dialog 145: the game's settings (the banker's colour, the sounds, the onlookers' requests).

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_SETTINGS = 145;
inline constexpr int IDC_BANKER_COLOR = 1046;
inline constexpr int IDC_DEFAULT_COLOR = 1076;
inline constexpr int IDC_SILENCE = 1032;
inline constexpr int IDC_SILENCE_FOR_PASS = 1069;
inline constexpr int IDC_REJECT_LOOK_CARDS = 1067;

// An explicit style has to carry WS_CHILD and WS_VISIBLE itself, so both are bundled here with the
// tab stop.
inline constexpr std::uint32_t kSettingsTabStop = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP;

// Item order is also Tab order: colour, default colour, the check boxes, then OK and Cancel.
// Moving a line changes keyboard movement even if the positions stay.
inline constexpr platform::DialogItem kSettingsItems[] = {
    {platform::ControlKind::GroupBox, platform::IDC_STATIC, "打牌设置", 7, 5, 177, 91},
    {platform::ControlKind::Static, platform::IDC_STATIC, "庄家颜色", 13, 24, 33, 8},
    {platform::ControlKind::PushButton, IDC_BANKER_COLOR, "", 48, 21, 80, 14, kSettingsTabStop | platform::BS_FLAT},
    {platform::ControlKind::PushButton, IDC_DEFAULT_COLOR, "恢复默认", 132, 21, 45, 14, kSettingsTabStop},
    {platform::ControlKind::CheckBox, IDC_SILENCE, "打牌时保持安静", 48, 45, 73, 10, kSettingsTabStop},
    {platform::ControlKind::CheckBox, IDC_SILENCE_FOR_PASS, "屏蔽放弃敲桌声", 48, 60, 73, 10, kSettingsTabStop},
    {platform::ControlKind::CheckBox, IDC_REJECT_LOOK_CARDS, "不接受看牌请求", 48, 75, 73, 10, kSettingsTabStop},
    {platform::ControlKind::DefPushButton, platform::IDOK, "确定", 39, 104, 50, 18, kSettingsTabStop},
    {platform::ControlKind::PushButton, platform::IDCANCEL, "取消", 103, 104, 50, 18, kSettingsTabStop},
};

// DS_CENTER centres the window, so the 0, 0 position has no effect.
inline constexpr platform::DialogTemplate kSettingsDialog{
    IDD_SETTINGS,
    "设置",
    0,
    0,
    191,
    126,
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::DS_MODALFRAME | platform::DS_CENTER,
    0,
    "宋体",
    9,
    kSettingsItems};

} // namespace resources
