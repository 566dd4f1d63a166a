#pragma once
// Dialog templates as C++ tables in dialog units, the way the resource files described them: the dialog
// with its caption, styles and font, then one row per control with its kind, id, text and rectangle.
// The tables live in resources/; DialogBuilder.h makes widgets from them. Style values are the classic
// numeric ones, so that a template reads like its resource.

#include <cstdint>
#include <span>

namespace platform {

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
// Dialog styles.
inline constexpr std::uint32_t DS_SYSMODAL = 0x0002;
inline constexpr std::uint32_t DS_MODALFRAME = 0x0080;
inline constexpr std::uint32_t DS_SETFOREGROUND = 0x0200;
inline constexpr std::uint32_t DS_CENTER = 0x0800;
// Extended styles.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;
// Control styles.
inline constexpr std::uint32_t SS_CENTER = 0x0001;
inline constexpr std::uint32_t SS_RIGHT = 0x0002;
inline constexpr std::uint32_t SS_NOTIFY = 0x0100;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t ES_WANTRETURN = 0x1000;
inline constexpr std::uint32_t BS_FLAT = 0x8000;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;

inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class ControlKind {
    PushButton,
    DefPushButton,
    Static, // text
    Picture, // a bitmap or icon the code sets
    Edit, // ES_MULTILINE for several lines
    RichEdit,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,
    ListBox,
    ListView, // report list
    TabControl,
    Custom, // drawn entirely by the window that owns it
};

struct DialogItem {
    ControlKind kind = ControlKind::Static;
    int id = IDC_STATIC;
    const char* text = ""; // UTF-8; "&" marks a mnemonic as in the resource files
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = WS_CHILD | WS_VISIBLE;
};

struct DialogTemplate {
    int id = 0;
    const char* caption = "";
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    const char* fontFace = "宋体";
    int fontPointSize = 9;
    std::span<const DialogItem> items;
};

} // namespace platform
