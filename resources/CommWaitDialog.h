/*
 * Describes a small popup as constant data: control ids, a table of two controls, and a template
 * that refers to that table. Both controls start with empty text, so the code that shows the
 * window has to supply the wording.
 */
#pragma once
// Dialog 142: the status window with its text and the wait bar.

#include "platform/ui/DialogTemplate.h"

namespace resources {

inline constexpr int IDD_COMM_WAIT = 142;
inline constexpr int IDC_WAIT_BAR = 1008;
inline constexpr int IDC_WAIT_TEXT = 1009;

inline constexpr platform::DialogItem kCommWaitItems[] = {
    {platform::ControlKind::Static, IDC_WAIT_TEXT, "", 17, 12, 174, 18},
    {platform::ControlKind::Custom, IDC_WAIT_BAR, "", 5, 32, 197, 9},
};

// With DS_CENTER, Windows centres a dialog and the 0, 0 position doesn't matter. The bar spans 5
// to 202 of the 207 units, leaving 5 on either side.
inline constexpr platform::DialogTemplate kCommWaitDialog{IDD_COMM_WAIT,
                                                          "",
                                                          0,
                                                          0,
                                                          207,
                                                          45,
                                                          platform::WS_POPUP | platform::WS_DISABLED |
                                                              platform::DS_SYSMODAL | platform::DS_CENTER,
                                                          platform::WS_EX_TOOLWINDOW,
                                                          "宋体",
                                                          9,
                                                          kCommWaitItems};

} // namespace resources
