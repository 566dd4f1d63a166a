#pragma once
// The skin manager: finds the skins beside the executable, remembers the chosen one in the game INI,
// loads and unloads it through the skin library, offers the skin menu, and reads the skin.ini values the
// program's own drawing uses.
//
// A skin is a folder below "skins/" beside the executable holding a "skin.ini"; "skin1" is the default.

#include "controls/ColorRef.h"

#include <QIcon>

#include <array>
#include <map>
#include <string>

class QWidget;

namespace controls {
class CIconMenu;
} // namespace controls

namespace platform {
class SkinLibrary;
} // namespace platform

namespace framework {

using controls::COLORREF;

// The skin menu's commands: the skin of table index i is kSkinCommandFirst + i; the last item is "more".
inline constexpr int kSkinCommandMore = 20000;
inline constexpr int kSkinCommandFirst = 20001;
inline constexpr int kSkinCommandLast = 20064;

class CGameSkin {
public:
    // `exeDir` is the executable's folder with its trailing '/'; `gameIniPath` the game's INI file.
    CGameSkin(platform::SkinLibrary& library, std::string exeDir, std::string gameIniPath);
    virtual ~CGameSkin() = default;
    CGameSkin(const CGameSkin&) = delete;
    CGameSkin& operator=(const CGameSkin&) = delete;

    // At start-up: the INI's skin, else skin1 (then saved as the choice); the library's answer, 0 with
    // no skin.
    virtual int Load();
    virtual void Unload();
    // Fills the skin table from the folders that hold a skin.ini, in name order.
    virtual void EnumSkins();
    virtual void SaveSkinPath(const std::string& path);
    virtual int HasSkin() const;
    virtual int IsCurrent(const std::string& path) const;
    // The table index of the current skin, -1 when it is not in the table.
    virtual int FindSkin() const;
    // Shows the menu with its right edge at x; the chosen command, 0 when dismissed.
    virtual int TrackSkinMenu(int x, int y, QWidget* owner);
    virtual std::string GetSkinPath() const;
    // The current skin's folder with its trailing '/'.
    virtual std::string GetSkinDir() const;
    virtual std::string GetJpgResource(const std::string& key) const;
    virtual std::string GetBitmapResource(const std::string& key) const;
    virtual std::string GetSkinName(const std::string& skinIniPath) const;
    // Null when the skin has no readable "skin.ico".
    virtual QIcon GetSkinIcon(const std::string& skinIniPath) const;
    virtual COLORREF GetColor(const std::string& section, const std::string& key, COLORREF defaultColor) const;
    virtual int GetDlgBarLeftWidth() const;
    virtual int GetAdvertLeft() const;
    virtual int GetAdvertTop() const;
    virtual int GetButtonWidth() const;
    virtual int GetButtonHeight() const;
    virtual int GetSplitterWidth() const;
    virtual int GetSplitterHeight() const;
    // LeftIn, LeftOut, RightIn, RightOut; returns RightOut.
    virtual COLORREF GetFrameColors(std::array<COLORREF, 4>& colors) const;

    // Loads the skin menu into `menu` and fills its popup with the skin items (checked: the current one), a
    // separator and "更多皮肤..."; returns the popup, null when the menu resource is missing.
    controls::CIconMenu* BuildSkinMenu(controls::CIconMenu& menu) const;

    // The skin.ini of a table index (menu command - kSkinCommandFirst); empty when there is none.
    std::string GetSkinPathAt(int index) const;
    int GetSkinCount() const { return static_cast<int>(m_skins.size()); }

    // The skin the frame has chosen and is about to apply.
    const std::string& GetPendingPath() const { return m_pendingPath; }
    void SetPendingPath(std::string path) { m_pendingPath = std::move(path); }

    // The skin library itself, for the windows that tell it what they do (hide, change the skin).
    platform::SkinLibrary& GetLibrary() const { return m_library; }

protected:
    // An integer of the current skin.ini; the default without a skin.
    int GetSkinInt(const char* section, const char* key, int defaultValue) const;
    platform::SkinLibrary& Library() const { return m_library; }

private:
    std::string SkinsFolder() const { return m_exeDir + "skins/"; }

    platform::SkinLibrary& m_library;
    std::string m_exeDir;
    std::string m_gameIniPath;
    std::string m_skinPath;
    std::string m_pendingPath;
    std::map<int, std::string> m_skins;
};

} // namespace framework
