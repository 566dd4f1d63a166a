#pragma once
// Where the seat bars and the turn clocks sit for a table view of width w and height h. The side bars run
// along the left and right edges, their top 50 px above the centred place; the top and bottom bars are
// centred. Halves truncate toward zero, as the layout was drawn up.

#include <QRect>

namespace client {

inline constexpr int kSeatMargin = 24; // the bars' thickness
inline constexpr int kSeatLength = 230; // the bars' length
inline constexpr int kClockWidth = 30;
inline constexpr int kClockHeight = 24;

// From (left, top) to (right, bottom), right and bottom outside.
inline QRect RectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// An empty rectangle for a position outside 0 to 3.
QRect SeatBarRect(int position, int w, int h);
QRect ClockRectAt(int position, int w, int h);

} // namespace client
