/*
 * Decodes PNG and BMP data from resources or files and paints it at a given point. Both drawing
 * methods fetch bytes, pass them through Decode and end in Blend, so a failure at any stage
 * arrives there as a null image and comes back as false. Files must first pass IsPathBelow against
 * the base folder, which SetBaseDir keeps ending in a slash. Blend also records the size of the
 * last picture drawn, which OnPaint falls back on when no display rectangle is set.
 */
#include "client/AnimPicture.h"

#include "net/PathUtil.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace client {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so each char is made
               // unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* QtFormatOf(int format) {
    switch (format) {
    case CXIMAGE_FORMAT_BMP:
        return "BMP";
    case CXIMAGE_FORMAT_PNG:
        return "PNG";
    default:
        // A null format name makes Qt work out the format from the data itself.
        return nullptr;
    }
}

QImage Decode(const QByteArray& data, int format) {
    if (data.isEmpty())
        return {};
    return QImage::fromData(data, QtFormatOf(format));
}

// The path with its links followed when it exists, as the system will resolve it.
QString Resolved(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath gives an empty string for a path that does not exist, hence the fallback
    // to the cleaned absolute path.
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool IsInside(const QString& path, const QString& dir) {
    // The slash makes the match end at a folder boundary: "/app/res2/a.png" is not inside
    // "/app/res". The size test also excludes the folder itself.
    const QString prefix = dir.endsWith('/') ? dir : dir + '/';
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace

bool IsPathBelow(const std::string& path, const std::string& baseDir) {
    if (path.empty() || baseDir.empty())
        return false;
    // Relative paths are taken from the process's current directory, not from baseDir. With base
    // "/app", "/app/../x.png" cleans to "/x.png" and is refused, and so is a link below "/app"
    // that leads elsewhere.
    const QString file = QString::fromStdString(path);
    const QString dir = QString::fromStdString(baseDir);
    // Both the written path and the one the system will open must stay inside.
    return IsInside(QDir::cleanPath(QFileInfo(file).absoluteFilePath()),
                    QDir::cleanPath(QFileInfo(dir).absoluteFilePath())) &&
           IsInside(Resolved(file), Resolved(dir));
}

CAnimPicture::CAnimPicture(std::string baseDir) {
    SetBaseDir(std::move(baseDir));
}

CAnimPicture::~CAnimPicture() {
    Clear();
}

void CAnimPicture::SetBaseDir(std::string dir) {
    if (dir.empty())
        dir = net::GetModuleDir();
    // ModulePath appends directly to the folder, so the separator has to be part of it.
    if (dir.back() != '/')
        dir += '/';
    m_baseDir = std::move(dir);
}

std::string CAnimPicture::ModulePath(const std::string& relative) const {
    std::string path = m_baseDir + relative;
    // Replacing starts behind the base folder, whose own characters stay as given; "res\a.bmp"
    // becomes "res/a.bmp" after it.
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(m_baseDir.size()), path.end(), '\\', '/');
    return path;
}

bool CAnimPicture::Blend(QPainter& painter, QImage image, int x, int y, int alpha) {
    if (image.isNull())
        return false;
    // The loop below treats each scan line as an array of 32-bit QRgb values, which holds only
    // after this conversion.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The given alpha replaces each pixel's own instead of scaling it: with 128, a fully
    // transparent pixel becomes half visible too. A value such as -1 skips the loop and keeps the
    // picture's transparency.
    if (alpha >= 0 && alpha <= 255) {
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col)
                line[col] = qRgba(qRed(line[col]), qGreen(line[col]), qBlue(line[col]), alpha);
        }
    }
    m_imageWidth = image.width();
    m_imageHeight = image.height();
    painter.drawImage(x, y, image);
    return true;
}

bool CAnimPicture::DrawResourceImage(QPainter& painter, int resourceId, const char* typeName, int x, int y, int format,
                                     int alpha) {
    // A string_view must not be built from a null pointer, so a missing type name becomes an empty
    // one. A name matching neither type leaves the data empty, and the draw returns false.
    const std::string_view type = typeName ? typeName : "";
    QByteArray data;
    if (SameText(type, "png"))
        data = platform::LoadResourceData(platform::ResourceType::Png, resourceId);
    else if (SameText(type, "bitmap"))
        data = platform::LoadResourceData(platform::ResourceType::Bitmap, resourceId);
    return Blend(painter, Decode(data, format), x, y, alpha);
}

bool CAnimPicture::DrawFileImage(QPainter& painter, const std::string& path, int x, int y, int format, int alpha) {
    // The check comes before the file is opened, so a path outside the base folder is never read.
    if (!IsPathBelow(path, m_baseDir))
        return false;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return Blend(painter, Decode(file.readAll(), format), x, y, alpha);
}

void CAnimPicture::Stop() {
    m_running = 0;
    m_stopRequested = 1;
    m_stopSignalled = true;
    // No animation worker is ever started here, so there is nobody to wait for.
    m_stopSignalled = false;
    m_stopRequested = 0;
}

void CAnimPicture::Clear() {
    // The base folder is the one setting that survives, so the object can go on drawing files
    // afterwards.
    Stop();
    m_frame = QPixmap();
    m_rect = QRect();
    m_imageWidth = 0;
    m_imageHeight = 0;
    m_running = 0;
    m_stopRequested = 0;
    m_position = 0;
    m_transparent = 0xFFFFFF;
}

void CAnimPicture::OnPaint(QPainter& painter) const {
    if (m_frame.isNull())
        return;
    // With no display rectangle the source is the top-left part of the frame, in the size of the
    // last picture drawn.
    if (m_rect.width() > 0)
        painter.drawPixmap(QPoint(0, 0), m_frame, m_rect);
    else
        painter.drawPixmap(QPoint(0, 0), m_frame, QRect(0, 0, m_imageWidth, m_imageHeight));
}

} // namespace client
