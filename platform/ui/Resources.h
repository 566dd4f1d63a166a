#pragma once
// The program's resources by number, as the windows ask for them: bitmaps, icons and the PNG picture
// from the compiled-in resource file (":/<type>/<id>"), sounds made by the program itself.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace platform {

enum class ResourceType { Bitmap, Icon, Png, Sound };

// ":/bitmap/290" and so on; the path whether or not such a resource exists.
QString ResourcePath(ResourceType type, int id);

// The raw bytes, empty when there is no such resource.
QByteArray LoadResourceData(ResourceType type, int id);

// Null pictures when the resource is missing.
QPixmap LoadBitmapResource(int id);
QIcon LoadIconResource(int id);
// Keeps the picture's own alpha channel.
QImage LoadPngResource(int id);

// A complete WAV file, empty for a number that has no sound.
QByteArray LoadSoundResource(int id);

} // namespace platform
