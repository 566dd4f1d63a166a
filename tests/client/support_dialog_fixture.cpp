/*
 * Gives dialog tests a folder of their own, a clock run by hand, and helpers for input and images.
 * The constructor points the application at the folder, Tick advances time and runs the messages
 * that fall due, and the destructor settles what is still queued. SendMouse acts on a widget, and
 * Grab with PixelAt reads back what it drew.
 */
#include "support_dialog_fixture.h"

#include "platform/core/Ini.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWidget>

namespace clienttest {

DialogFixture::DialogFixture() {
    app.SetAppDir(dir.Path());
    // Every file the windows look for lies in the test's folder, the platform INI included.
    platform::WritePrivateProfileString("PLATFORM", "SystemDir", dir.Path(), app.GetGameIniPath());
}

DialogFixture::~DialogFixture() {
    // Nothing a test opened may reach the next one.
    Settle();
}

// Tick(25) advances 10, 10 and 5 ms, so the clock does not overshoot `ms`. `step` must be above 0
// or the loop would not end.
int DialogFixture::Tick(int ms, int step) {
    int delivered = 0;
    for (int done = 0; done < ms; done += step) {
        clock.Advance(static_cast<std::uint64_t>(std::min(step, ms - done)));
        delivered += platform::ProcessPendingMessages();
    }
    return delivered;
}

void DialogFixture::Settle() {
    // Handling one event may post another, hence several rounds. Deferred deletions are asked for
    // by type because the plain call can leave them queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::ProcessPendingMessages();
    }
}

void DialogFixture::Seat(int chair, std::int32_t userId, const std::string& name) {
    framework::PlayerInfo& record = *app.GetTables().Chair(chair);
    record = framework::PlayerInfo{};
    if (name.empty())
        return;
    record.userId = userId;
    record.chair = chair;
    record.SetUserName(name);
}

QImage Grab(QWidget& widget, const QString& keepAs) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    if (!keepAs.isEmpty()) {
        const QString folder = QStringLiteral(KMQT_BINARY_DIR "/grabs");
        QDir().mkpath(folder);
        image.save(folder + "/" + keepAs + ".png");
    }
    return image;
}

bool SendMouse(QWidget& widget, int type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(at), QPointF(widget.mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    return QApplication::sendEvent(&widget, &event);
}

// Red goes in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
std::uint32_t PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return static_cast<std::uint32_t>(qRed(p)) | (static_cast<std::uint32_t>(qGreen(p)) << 8) |
           (static_cast<std::uint32_t>(qBlue(p)) << 16);
}

} // namespace clienttest
