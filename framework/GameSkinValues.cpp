// The skin.ini values the program's own drawing reads.

#include "framework/GameSkin.h"

#include "framework/SkinFiles.h"

#include "platform/core/Ini.h"

#include <QString>

namespace framework {

namespace {

// The bound counts bytes, not characters: a UTF-8 name in Chinese, at three bytes a character,
// reaches it at 85 characters.
constexpr std::size_t kMaxNameBytes = 255;

} // namespace

std::string CGameSkin::GetJpgResource(const std::string& key) const {
    return ReadSkinFileName(m_skinPath, "JPGResource", key);
}

std::string CGameSkin::GetBitmapResource(const std::string& key) const {
    return ReadSkinFileName(m_skinPath, "BitmapResource", key);
}

// Takes the ini path as an argument instead of using m_skinPath, so the menu can name skins that
// are not the current one. "方案" is the name given to a skin whose ini has none.
std::string CGameSkin::GetSkinName(const std::string& skinIniPath) const {
    return GetBoundedProfileString("SKIN", "Name", "方案", skinIniPath, kMaxNameBytes);
}

// The icon is looked for beside the given ini, so this too works for a skin that is not current.
QIcon CGameSkin::GetSkinIcon(const std::string& skinIniPath) const {
    const QString file = QString::fromStdString(ResolveSkinFile(FolderOf(skinIniPath), "skin.ico"));
    QIcon icon(file);
    // QIcon is lazy: an icon whose file can't be read has no sizes.
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

COLORREF CGameSkin::GetColor(const std::string& section, const std::string& key, COLORREF defaultColor) const {
    return ReadSkinColor(m_skinPath, section, key, defaultColor);
}

// No result is kept here: m_skinPath is passed on at each call, so a getter called after a change
// of skin answers from the new ini.
int CGameSkin::GetSkinInt(const char* section, const char* key, int defaultValue) const {
    return platform::GetPrivateProfileInt(section, key, defaultValue, m_skinPath);
}

// This width is read from the "BitmapResource" section, unlike the other bar measures, which are
// read from "DLGBAR".
int CGameSkin::GetDlgBarLeftWidth() const {
    return GetSkinInt("BitmapResource", "DlgBarBKLeftWidth", 0);
}

int CGameSkin::GetAdvertLeft() const {
    return GetSkinInt("DLGBAR", "AdvertLeft", 3);
}

int CGameSkin::GetAdvertTop() const {
    return GetSkinInt("DLGBAR", "AdvertTop", 3);
}

int CGameSkin::GetButtonWidth() const {
    return GetSkinInt("DLGBAR", "BTNWidth", 0);
}

int CGameSkin::GetButtonHeight() const {
    return GetSkinInt("DLGBAR", "BTNHeight", 0);
}

int CGameSkin::GetSplitterWidth() const {
    return GetSkinInt("SPLITTER", "VerWidth", 8);
}

int CGameSkin::GetSplitterHeight() const {
    return GetSkinInt("SPLITTER", "HorHeight", 6);
}

// Fills the array in the fixed order left inner, left outer, right inner, right outer, and returns
// the last. A COLORREF keeps red in its low byte, so the default 0xC8D0D4 is red D4, green D0,
// blue C8.
COLORREF CGameSkin::GetFrameColors(std::array<COLORREF, 4>& colors) const {
    colors[0] = GetColor("FRAMECOLOR", "LeftIn", 0);
    colors[1] = GetColor("FRAMECOLOR", "LeftOut", 0x808080);
    colors[2] = GetColor("FRAMECOLOR", "RightIn", 0xC8D0D4);
    colors[3] = GetColor("FRAMECOLOR", "RightOut", 0xFFFFFF);
    return colors[3];
}

} // namespace framework
