#pragma once
// What the tests of the game's panes and dialogs share: an application over a folder of its own, the
// program's clock run by hand with the window messages it makes due, seated players, and grabs to look at.

#include "framework/GameApp.h"
#include "platform/core/Clock.h"
#include "tests/support/TempDir.h"

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace clienttest {

struct PlayedSound {
    int id = 0;
    int flags = 0;
    bool operator==(const PlayedSound&) const = default;
};

// The game's sounds are recorded instead of played.
class TestGameApp : public framework::CGameApp {
public:
    TestGameApp() : CGameApp("kmqt", 21430, 1, 1) {}
    void PlaySound(int soundId, int flags) override { sounds.push_back({soundId, flags}); }
    std::vector<PlayedSound> sounds;
};

class DialogFixture {
public:
    DialogFixture();
    virtual ~DialogFixture();

    // Moves the clock on by `ms` in steps of `step` ms, delivering what comes due after each step; returns
    // how many messages were delivered.
    int Tick(int ms, int step = 10);
    // Delivers what is due now, and Qt's own posted events.
    static void Settle();

    // Puts a player with that user id and name in a chair; an empty name empties the chair.
    void Seat(int chair, std::int32_t userId, const std::string& name);

    testsupport::TempDir dir;
    platform::ManualClock clock;
    platform::ScopedClock scopedClock{clock};
    TestGameApp app;
};

// The widget as drawn, and a copy under the build folder (grabs/<name>.png) to look at.
QImage Grab(QWidget& widget, const QString& keepAs = {});
// A mouse event of that type at `at` (the widget's coordinates) sent through the application, so that a
// widget that does not take it passes it on to its parent as a real one would. Returns whether it was
// taken.
bool SendMouse(QWidget& widget, int type, QPoint at, Qt::MouseButton button = Qt::NoButton);
// The pixel as a COLORREF.
std::uint32_t PixelAt(const QImage& image, int x, int y);

} // namespace clienttest
