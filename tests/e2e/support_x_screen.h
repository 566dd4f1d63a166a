#pragma once
// A private X screen (Xvfb) for the whole-program tests that look at what a real X server shows, and the
// questions those tests ask it: the windows on the screen, their state and title, and a picture.

#include <QImage>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2etest {

class XScreen {
public:
    // Starts Xvfb on a free display of 50 to 99 at that size; Started() tells whether it answers.
    XScreen(int width, int height);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Display() const { return m_display; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // What a program needs in its environment to show its windows here.
    std::vector<std::string> Environment() const;

    struct Window {
        std::string id; // as xwininfo names it ("0x200102")
        std::string title;
        bool viewable = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The top-level windows with that title, viewable ones first.
    std::vector<Window> WindowsTitled(const std::string& title) const;
    // Waits (within `ms`, a bound for a window that never comes) until a window of that title is viewable.
    std::optional<Window> WaitForViewable(const std::string& title, int ms) const;
    // The process that owns the window, as the window says (_NET_WM_PID); -1 when it does not say.
    pid_t OwnerOf(const Window& window) const;
    // A picture of the window as the screen shows it; null when it could not be taken.
    QImage Picture(const Window& window, const std::string& keepAs) const;

private:
    int m_width;
    int m_height;
    pid_t m_pid = -1;
    std::string m_display;
};

// The environment a whole-program run gives its client: the X screen named by KMQT_E2E_DISPLAY (CI runs
// the whole-program tests once more on such a screen), or the headless platform.
std::vector<std::string> ClientDisplayEnvironment();

} // namespace e2etest
