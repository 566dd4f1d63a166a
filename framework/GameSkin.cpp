/*
 * Chooses, loads and lists the program's skins. Load takes the path from the game INI when that
 * file exists, otherwise falls back to the default and stores it, then fills the skin table and
 * hands the path to the skin library. The current skin is just a stored path, and an empty one
 * means no skin. Table indexes hold only until the next EnumSkins, which numbers the folders
 * afresh.
 */
#include "framework/GameSkin.h"

#include "framework/SkinFiles.h"

#include "net/PathUtil.h"
#include "platform/core/Ini.h"
#include "platform/ui/SkinLibrary.h"

#include <QDir>
#include <QString>

namespace framework {

namespace {

constexpr const char* kSkinSection = "SKIN";
constexpr const char* kPathKey = "Path";
constexpr std::size_t kMaxPathBytes = 259;

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CGameSkin::CGameSkin(platform::SkinLibrary& library, std::string exeDir, std::string gameIniPath)
    : m_library(library), m_exeDir(std::move(exeDir)), m_gameIniPath(std::move(gameIniPath)) {
    // SkinsFolder appends "skins/" directly, so "/opt/game" must become "/opt/game/" first. An
    // empty folder stays empty and gives a relative path.
    if (!m_exeDir.empty() && m_exeDir.back() != '/')
        m_exeDir += '/';
}

int CGameSkin::Load() {
    const std::string chosen = GetBoundedProfileString(kSkinSection, kPathKey, "", m_gameIniPath, kMaxPathBytes);
    if (!chosen.empty() && net::PathExists(chosen, false)) {
        m_skinPath = chosen;
    } else {
        // Saving also sets the current path, so a missing INI skin is overwritten by this one.
        const std::string fallback = SkinsFolder() + "skin1/skin.ini";
        if (net::PathExists(fallback, false))
            SaveSkinPath(fallback);
    }
    // The table is filled even when no skin was found, so the menu can still offer some.
    EnumSkins();
    if (!HasSkin())
        return 0;
    return m_library.LoadSkin(QString::fromStdString(m_skinPath), 1);
}

void CGameSkin::Unload() {
    if (!HasSkin())
        return;
    m_library.UnloadSkin();
    // The INI keeps its entry, so the next Load finds the same skin again.
    m_skinPath.clear();
}

void CGameSkin::EnumSkins() {
    m_skins.clear();
    // The folder listing comes in no particular order on this system; the menu should not change from one
    // start to the next.
    const QDir skins(QString::fromStdString(SkinsFolder()));
    const QStringList folders = skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    int index = 0;
    for (const QString& folder : folders) {
        const std::string ini = SkinsFolder() + folder.toStdString() + "/skin.ini";
        // The index advances only for folders with a skin.ini: of a, b and c with b lacking one, a
        // gets 0 and c gets 1.
        if (net::PathExists(ini, false))
            m_skins.emplace(index++, ini);
    }
}

void CGameSkin::SaveSkinPath(const std::string& path) {
    m_skinPath = path;
    platform::WritePrivateProfileString(kSkinSection, kPathKey, path, m_gameIniPath);
}

int CGameSkin::HasSkin() const {
    return m_skinPath.empty() ? 0 : 1;
}

int CGameSkin::IsCurrent(const std::string& path) const {
    return EqualsIgnoringCase(path, m_skinPath) ? 1 : 0;
}

int CGameSkin::FindSkin() const {
    for (const auto& [index, path] : m_skins)
        if (EqualsIgnoringCase(path, m_skinPath))
            return index;
    return -1;
}

std::string CGameSkin::GetSkinPath() const {
    return m_skinPath;
}

std::string CGameSkin::GetSkinDir() const {
    return FolderOf(m_skinPath);
}

std::string CGameSkin::GetSkinPathAt(int index) const {
    const auto it = m_skins.find(index);
    return it == m_skins.end() ? std::string() : it->second;
}

} // namespace framework
