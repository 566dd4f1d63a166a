#pragma once
// The base of the game's table pane: the game clock, the cursor the table shows, the table's background
// (the skin's cloth tiled, or its colour), and the hooks by which the push handlers and the frame tell
// the game's table what happened. The hooks do nothing here; the game's table view gives them meaning.

#include "framework/GameFormView.h"
#include "framework/core/PlayerInfo.h"

#include "controls/ColorRef.h"

#include <QPixmap>

namespace framework {

inline constexpr platform::UINT_PTR TIMER_GAME_CLOCK = 1000;
inline constexpr unsigned kGameClockPeriodMs = 1000;

enum TableCursorMode : int { CURSOR_ARROW = 0, CURSOR_HAND = 1, CURSOR_MOVE = 2 };

class CGameTableView : public CGameFormView {
public:
    CGameTableView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent = nullptr,
                   const platform::ControlFactory& factory = {});
    ~CGameTableView() override;

    // (Re)starts the clock; its ticks arrive in OnTimer with TIMER_GAME_CLOCK. The timer id, 0 when the
    // window is gone.
    virtual platform::UINT_PTR StartClock();
    virtual void StopClock();
    virtual void OnPlayerArrive(PlayerInfo& player);
    virtual void OnPlayerLeave(PlayerInfo& player);
    virtual void RefreshSeats();
    // Back to the idle table: on leaving, on a disconnection, when the lobby or the server ends the game.
    virtual void ResetTable();
    virtual void DrawBackground(QPainter& painter, const QRect& rect);

    int OnSize(int type, int cx, int cy) override;
    void OnInitialUpdate() override;

    // The cloth tiled over the rectangle, or the fill colour without one.
    void TileBackground(QPainter& painter, const QRect& rect) const;

    // Nonzero while the clock runs: a game is in progress.
    platform::UINT_PTR GetClockTimerId() const { return m_clockTimer; }
    int GetCursorMode() const { return m_cursorMode; }
    void SetCursorMode(int mode);
    controls::COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(controls::COLORREF color) { m_backgroundColor = color; }
    const QPixmap& GetBackgroundBitmap() const { return m_backgroundBitmap; }
    void SetBackgroundBitmap(QPixmap bitmap) { m_backgroundBitmap = std::move(bitmap); }

    // WM_SETCURSOR: the cursor of the mode (any other mode leaves it as it is); always handled.
    bool OnSetCursor();

protected:
    bool event(QEvent* event) override;

private:
    int m_cursorMode = CURSOR_ARROW;
    controls::COLORREF m_backgroundColor = 0;
    QPixmap m_backgroundBitmap;
    platform::UINT_PTR m_clockTimer = 0;
};

} // namespace framework
