#pragma once
// Dialog 144: the player list's form, empty; the list is made in code and fills it.
// Menu 130: the player list's context menu; the code puts the player's values into its texts.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"

namespace resources {

inline constexpr int IDD_PLAYER_VIEW = 144;
inline constexpr platform::DialogTemplate kPlayerViewDialog{IDD_PLAYER_VIEW,    "", 0,      0, 187, 100,
                                                            platform::WS_CHILD, 0,  "宋体", 9, {}};

inline constexpr int IDR_PLAYER_MENU = 130;
inline constexpr int ID_PLAYER_NAME = 1900;
inline constexpr int ID_PLAYER_DETAILS = 1901;
inline constexpr int ID_PLAYER_LEVEL = 1902;
inline constexpr int ID_PLAYER_SCORE = 1903;
inline constexpr int ID_PLAYER_SILVER = 1904;
inline constexpr int ID_PLAYER_CALL = 1905;
inline constexpr int ID_PLAYER_LOOK_CARDS = 32782;

inline constexpr platform::MenuItem kPlayerMenuPopup[] = {
    {ID_PLAYER_NAME, "hello", 0, {}},    {0, "", platform::MF_SEPARATOR, {}}, {ID_PLAYER_DETAILS, "详细信息", 0, {}},
    {0, "", platform::MF_SEPARATOR, {}}, {ID_PLAYER_LEVEL, "级别", 0, {}},    {ID_PLAYER_SCORE, "积分", 0, {}},
    {ID_PLAYER_SILVER, "银子", 0, {}},   {0, "", platform::MF_SEPARATOR, {}}, {ID_PLAYER_LOOK_CARDS, "允许看牌", 0, {}},
    {0, "", platform::MF_SEPARATOR, {}}, {ID_PLAYER_CALL, "呼叫玩家", 0, {}},
};
inline constexpr platform::MenuItem kPlayerMenuBar[] = {
    {0, "player", platform::MF_POPUP, kPlayerMenuPopup},
};
inline constexpr platform::MenuTemplate kPlayerMenu{IDR_PLAYER_MENU, kPlayerMenuBar};

} // namespace resources
