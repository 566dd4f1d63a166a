#pragma once
// Menus as C++ tables, one row per item, popups holding their own rows; BuildMenu makes Qt menus whose
// actions carry the command ids. Flag values are the classic ones.

#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <span>

class QAction;
class QMenu;
class QMenuBar;

namespace platform {

inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t MFS_DEFAULT = 0x1000;

struct MenuItem {
    int id = 0;
    const char* text = ""; // UTF-8, "&" marks the mnemonic
    std::uint32_t flags = 0;
    std::span<const MenuItem> popup; // the rows of a MF_POPUP item
};

struct MenuTemplate {
    int id = 0;
    std::span<const MenuItem> items; // the menu bar's row; usually popups
};

// Appends the rows to `menu`, popups as submenus.
void BuildMenu(std::span<const MenuItem> items, QMenu* menu);
void BuildMenuBar(const MenuTemplate& menu, QMenuBar* bar);

// The command id of an action made by BuildMenu; 0 for anything else.
int MenuCommandId(const QAction* action);
// The action of a command id anywhere in the menu and its submenus.
QAction* FindMenuCommand(const QMenu* menu, int id);

// Every chosen command of the menu and its submenus is posted to `owner` as WM_COMMAND (wParam = id),
// as a window hears of its menu.
void RouteMenuCommands(QMenu* menu, HWND owner);
void RouteMenuCommands(QMenuBar* bar, HWND owner);

} // namespace platform
