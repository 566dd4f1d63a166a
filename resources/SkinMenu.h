#pragma once
// Menu 131: the skin menu's frame. The skin manager puts the skins in front of its one item.

#include "platform/ui/MenuTemplate.h"

namespace resources {

inline constexpr int IDR_SKIN_MENU = 131;
inline constexpr int ID_SKIN_MORE = 32781;

inline constexpr platform::MenuItem kSkinMenuPopup[] = {
    {ID_SKIN_MORE, "更多皮肤...", 0, {}},
};
inline constexpr platform::MenuItem kSkinMenuBar[] = {
    {0, "skin", platform::MF_POPUP, kSkinMenuPopup},
};
inline constexpr platform::MenuTemplate kSkinMenu{IDR_SKIN_MENU, kSkinMenuBar};

} // namespace resources
