/*
 * Converts colours channel by channel; a QColor's alpha is lost on the way to COLORREF, and
 * colours coming from COLORREF are opaque.
 */
#pragma once
// COLORREF to Qt and back.

#include "controls/ColorRef.h"
#include "controls/SysColors.h"

#include <QColor>

namespace controls {

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline QColor SysQColor(SysColor index) {
    return ToQColor(GetSysColor(index));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace controls
