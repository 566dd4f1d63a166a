#pragma once
// Dialog 132: the advert pane, a child form with a placeholder that the web page replaces and a strip of
// tabs across its top, which only the game's own advert pane shows.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_ADVERT = 132;
inline constexpr int IDC_ADVERT_PAGE = 135;
inline constexpr int IDC_ADVERT_TABS = 1096;

inline constexpr platform::DialogItem kAdvertItems[] = {
    {platform::ControlKind::Static, IDC_ADVERT_PAGE, "", 57, 49, 31, 14},
    {platform::ControlKind::TabControl, IDC_ADVERT_TABS, "", 0, 0, 187, 15,
     platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP},
};

inline constexpr platform::DialogTemplate kAdvertDialog{IDD_ADVERT,         "", 0,      0, 187,         100,
                                                        platform::WS_CHILD, 0,  "宋体", 9, kAdvertItems};

} // namespace resources
