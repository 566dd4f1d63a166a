#pragma once
// The window-message vocabulary that the program's classes speak: handles, message parameters and the
// numeric message ids they have always used (the ids travel to the lobby and must keep their values).

#include <cstdint>

namespace platform {

// An opaque window handle; HWND{} is "no window". Handles are small positive numbers so that they fit
// the 32-bit window fields of the records exchanged with the lobby.
enum class HWND : std::uint32_t {};

// The id of a thread that has a message queue; ThreadId{} is "no thread".
enum class ThreadId : std::uint32_t {};

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
// A colour as 0x00BBGGRR, the form the skin files, the settings and the chat markup use.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

constexpr WPARAM ToWParam(HWND hwnd) { return static_cast<WPARAM>(hwnd); }
constexpr LPARAM ToLParam(HWND hwnd) { return static_cast<LPARAM>(hwnd); }
// Handles travel in message parameters; anything outside the 32-bit handle range is no window.
constexpr HWND HwndFromParam(std::uintmax_t value) {
    return value > UINT32_MAX ? HWND{} : static_cast<HWND>(static_cast<std::uint32_t>(value));
}

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

} // namespace platform
