/*
 * Finds resources by type and number. The picture loaders fetch bytes through LoadResourceData and
 * decode them, while sounds branch off there to the synthesiser and never touch the resource file.
 * Missing data travels as an empty byte array, which the decoders turn into a null picture.
 */
#include "platform/ui/Resources.h"

#include "platform/ui/SoundSynth.h"

#include <QFile>

// Q_INIT_RESOURCE declares the initialiser where it stands, so this lives outside every namespace.
static void RegisterCompiledResources() {
    // Registers kmqt.qrc once.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kmqt);
        return true;
    }();
    (void)registered;
}

namespace platform {

// Icon 12 gives ":/icon/12".
QString ResourcePath(ResourceType type, int id) {
    const char* folder = "bitmap";
    switch (type) {
    case ResourceType::Bitmap:
        folder = "bitmap";
        break;
    case ResourceType::Icon:
        folder = "icon";
        break;
    case ResourceType::Png:
        folder = "png";
        break;
    case ResourceType::Sound:
        folder = "sound";
        break;
    }
    return QStringLiteral(":/%1/%2").arg(QLatin1String(folder)).arg(id);
}

QByteArray LoadResourceData(ResourceType type, int id) {
    if (type == ResourceType::Sound)
        return LoadSoundResource(id);
    // Must come before the file is opened, since ":/" paths are found only once their resource
    // file is registered.
    RegisterCompiledResources();
    QFile file(ResourcePath(type, id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QPixmap LoadBitmapResource(int id) {
    QPixmap pixmap;
    pixmap.loadFromData(LoadResourceData(ResourceType::Bitmap, id));
    return pixmap;
}

QIcon LoadIconResource(int id) {
    QPixmap pixmap;
    if (!pixmap.loadFromData(LoadResourceData(ResourceType::Icon, id)))
        return {};
    return QIcon(pixmap);
}

QImage LoadPngResource(int id) {
    // Empty data gives a null image, which the conversion leaves null. The format holds alpha
    // unpremultiplied.
    return QImage::fromData(LoadResourceData(ResourceType::Png, id)).convertToFormat(QImage::Format_ARGB32);
}

QByteArray LoadSoundResource(int id) {
    return SynthesiseSound(id);
}

} // namespace platform
