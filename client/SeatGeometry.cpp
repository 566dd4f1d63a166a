/*
 * Computes the rectangles of the seat bars and turn clocks from a position and the view's size
 * alone; it keeps no state, so a resize simply gives other results.
 */
#include "client/SeatGeometry.h"

namespace client {

QRect SeatBarRect(int position, int w, int h) {
    // For h = 600 this is 300 - 115 - 50 = 135, so a side bar runs from 135 to 365.
    const int sideTop = h / 2 - kSeatLength / 2 - 50;
    switch (position) {
    case 0:
        return RectFromEdges(0, sideTop, kSeatMargin, sideTop + kSeatLength);
    case 1:
        return RectFromEdges(w / 2 - kSeatLength / 2, 0, w / 2 + kSeatLength / 2, kSeatMargin);
    case 2:
        return RectFromEdges(w - kSeatMargin, sideTop, w, sideTop + kSeatLength);
    case 3:
        return RectFromEdges(w / 2 - kSeatLength / 2, h - kSeatMargin, w / 2 + kSeatLength / 2, h);
    default:
        return {};
    }
}

QRect ClockRectAt(int position, int w, int h) {
    switch (position) {
    case 0:
        return RectFromEdges(102, h / 2 - 62, 132, h / 2 - 38);
    case 1:
        return RectFromEdges(w / 2 - 15, 92, w / 2 + 15, 116);
    case 2:
        return RectFromEdges(w - 132, h / 2 - 62, w - 102, h / 2 - 38);
    case 3:
        // For w = 800 the clock spans 223 to 253 and the bottom bar starts at 285; the gap leaves
        // room for the 24 px banker mark.
        return RectFromEdges(w / 2 - 177, h - 180, w / 2 - 147, h - 156);
    default:
        return {};
    }
}

} // namespace client
