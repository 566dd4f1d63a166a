#pragma once
// Colour and icon arithmetic of the icon button, apart from its window.

#include "controls/ColorRef.h"

#include <cstdint>
#include <optional>

class QImage;

namespace controls {

// One offset moved onto all three channels: the largest move toward the offset that keeps every channel
// within 0..255, so the three channels move together.
COLORREF AdjustColorChannels(COLORREF color, int offset);

// The greyed look of an icon: every pixel that is not black becomes the grey of its luminance
// (0.299 R + 0.587 G + 0.114 B, truncated); black pixels and transparency stay as they are.
QImage MakeGreyedImage(const QImage& source);

} // namespace controls
