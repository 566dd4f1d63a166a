#pragma once
// A picture drawer for PNG and BMP pictures from the program's resources or from files below the
// program's folder: the table draws its automatic-play banner with it, the seats their ready and wait
// pictures. The animation side (frames played by a worker) is kept only as its stop handshake; nothing in
// this program loads frames.

#include <QImage>
#include <QPixmap>
#include <QRect>

#include <string>

class QPainter;

namespace client {

// The picture formats of the drawing operations.
inline constexpr int CXIMAGE_FORMAT_UNKNOWN = 0;
inline constexpr int CXIMAGE_FORMAT_BMP = 1;
inline constexpr int CXIMAGE_FORMAT_PNG = 4;

class CAnimPicture {
public:
    // Files are looked for below `baseDir` (the program's folder unless told otherwise); it ends in '/'.
    explicit CAnimPicture(std::string baseDir = {});
    ~CAnimPicture();
    CAnimPicture(const CAnimPicture&) = delete;
    CAnimPicture& operator=(const CAnimPicture&) = delete;

    // The picture at (x, y) in its own size, blended over what is there; alpha 0 to 255 gives the whole
    // picture that opacity, anything else keeps its own. Resources are found by number and type name
    // ("Png" or "Bitmap", in any case); a file must lie below the base folder. Nothing is drawn, and false
    // comes back, when the picture can't be had.
    bool DrawResourceImage(QPainter& painter, int resourceId, const char* typeName, int x, int y, int format,
                           int alpha);
    bool DrawFileImage(QPainter& painter, const std::string& path, int x, int y, int format, int alpha);

    // The base folder followed by `relative`, with its backslashes turned into '/'.
    std::string ModulePath(const std::string& relative) const;
    const std::string& GetBaseDir() const { return m_baseDir; }
    void SetBaseDir(std::string dir);

    // Asks a running animation to end and waits for it; without one it returns at once.
    void Stop();
    // Stop, then back to the state of a new object.
    void Clear();
    // What the control would show: the part of its picture under the display rectangle.
    void OnPaint(QPainter& painter) const;

    bool IsStopSignalled() const { return m_stopSignalled; }
    bool IsRunning() const { return m_running != 0; }

private:
    bool Blend(QPainter& painter, QImage image, int x, int y, int alpha);

    std::string m_baseDir;
    QRect m_rect;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    unsigned m_transparent = 0xFFFFFF;
    int m_running = 0;
    int m_stopRequested = 0;
    int m_position = 0;
    QPixmap m_frame;
    // What a worker would wait on; stays set from the request until the worker has gone.
    bool m_stopSignalled = false;
};

// Whether `path` names something inside `baseDir` once "." and ".." are taken out (and, for what exists,
// once links are followed): a path that climbs out is refused.
bool IsPathBelow(const std::string& path, const std::string& baseDir);

} // namespace client
