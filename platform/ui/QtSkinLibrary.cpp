/*
 * Serves pictures, icons and colours from the folder of one skin.ini. LoadSkin sets the ini path
 * and the folder together, and a non-empty ini path is what counts as loaded; without it the
 * getters answer with null pictures or the default colour. Pictures and icons are both looked up
 * through SkinFile, which keeps names inside the folder.
 */
#include "platform/ui/QtSkinLibrary.h"

#include "platform/core/Ini.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

// A failed load also drops the skin that was loaded before, so after ChangeSkin to a missing file
// no skin is left.
int QtSkinLibrary::LoadSkin(const QString& skinIniPath, int) {
    const QFileInfo info(skinIniPath);
    if (!info.isFile() || !info.isReadable()) {
        UnloadSkin();
        return 0;
    }
    m_iniPath = info.absoluteFilePath().toStdString();
    m_folder = info.absolutePath() + QLatin1Char('/');
    return 1;
}

void QtSkinLibrary::ChangeSkin(const QString& skinIniPath, int flags) {
    LoadSkin(skinIniPath, flags);
}

void QtSkinLibrary::UnloadSkin() {
    m_iniPath.clear();
    m_folder.clear();
}

QString QtSkinLibrary::SkinFile(const QString& relative) const {
    if (!IsLoaded() || relative.isEmpty())
        return {};
    // Skin files were written with '\' separators; a name that climbs out of the folder is refused.
    QString cleaned = QDir::cleanPath(QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // Checked after cleanPath has folded inner "..", so one prefix test is enough: "a\..\x.bmp"
    // becomes "x.bmp" and passes, "a\..\..\x.bmp" becomes "../x.bmp" and is refused.
    if (QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return {};
    const QString path = m_folder + cleaned;
    return QFileInfo(path).isFile() ? path : QString();
}

COLORREF QtSkinLibrary::GetSkinColor(int index) {
    if (!IsLoaded())
        return kDefaultColor;
    const std::string text = GetPrivateProfileString("SkinColors", std::to_string(index), "", m_iniPath);
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return kDefaultColor;
    unsigned rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].toUInt(&ok);
        if (!ok || rgb[i] > 255)
            return kDefaultColor;
    }
    // Red goes in the low byte: "255 128 0" gives 0x0080FF.
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16;
}

QIcon QtSkinLibrary::GetSkinIcon(const QString& fileName) {
    const QString path = SkinFile(fileName);
    if (path.isEmpty())
        return {};
    const QIcon icon(path);
    // An icon made from a path need not be null when the file holds no readable picture, so its
    // sizes are tested instead.
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

QPixmap QtSkinLibrary::skinppGetBitmapRes(const QString& name) {
    if (!IsLoaded() || name.isEmpty())
        return {};
    const std::string named = GetPrivateProfileString("BitmapResource", name.toStdString(), "", m_iniPath);
    QStringList candidates;
    if (!named.empty())
        candidates << QString::fromStdString(named);
    candidates << name + QLatin1String(".bmp") << name + QLatin1String(".png");
    // The name given in skin.ini is tried first, then .bmp, then .png; a file that is missing or
    // cannot be decoded passes the turn to the next.
    for (const auto& candidate : candidates) {
        const QString path = SkinFile(candidate);
        if (path.isEmpty())
            continue;
        QPixmap pixmap(path);
        if (!pixmap.isNull())
            return pixmap;
    }
    return {};
}

} // namespace platform
