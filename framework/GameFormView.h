#pragma once
// The base of every pane of the main frame: a child window built from a dialog template, which keeps its
// last real client size, lets the frame's panes overlap the splitter's one-pixel borders, and owns an
// off-screen picture its subclasses may draw into before copying it to the screen.
//
// Messages reach a pane through OnMessage; the base turns WM_GAME_ENTERED and WM_TIMER into the virtual
// operations below, so a pane overrides only what it handles.

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageReceiver.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace framework {

class CGameApp;

// WM_SIZE's type for a plain resize.
inline constexpr int SIZE_RESTORED = 0;

class CGameFormView : public QWidget, public platform::MessageReceiver {
public:
    // Builds the template's controls into the pane; `factory` may make any of them (a rich edit, a report
    // list). A null template gives an empty pane (the table view draws everything itself).
    CGameFormView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent = nullptr,
                  const platform::ControlFactory& factory = {});
    ~CGameFormView() override;

    // Shows or hides `window` (this pane, another pane or one of their controls); before hiding, the skin
    // library hears of it. Nonzero when the window was visible before.
    virtual int ShowView(QWidget* window, int showCommand);
    // Repaints the whole pane now.
    virtual int Redraw();
    virtual CGameApp& GetApp() const { return m_app; }

    // Runs once, after the frame has made all its panes.
    virtual void OnInitialUpdate() {}
    // WM_SIZE: 1 when the size changed and was stored; a zero dimension or the stored size gives 0.
    virtual int OnSize(int type, int cx, int cy);
    // WM_GAME_ENTERED, once per entry into the game; `block` is what the frame sent with it.
    virtual platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) { return 0; }
    virtual void OnTimer(platform::UINT_PTR) {}
    // What the pane paints over `rect`; the pane is never erased first, so this covers it. The default
    // fills with the dialog colour.
    virtual void OnDraw(QPainter& painter, const QRect& rect);

    int GetViewWidth() const { return m_lastWidth; }
    int GetViewHeight() const { return m_lastHeight; }
    // The template's units, for placing controls by hand.
    const platform::DialogUnits& Units() const { return m_units; }

    // WM_WINDOWPOSCHANGING: the rectangle a pane takes for the one it is given.
    static QRect WidenWindowPos(const QRect& proposed) { return proposed.adjusted(-1, -1, 1, 1); }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // For double-buffered drawing; the subclasses decide its size and use.
    QPixmap& Offscreen() { return m_offscreen; }

private:
    // Keeps the pane one pixel wider on every side than whatever places it asked for.
    bool WidenGeometry();

    CGameApp& m_app;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    platform::DialogUnits m_units;
    QPixmap m_offscreen;
    QRect m_widened;
    bool m_widening = false;
};

} // namespace framework
