#pragma once
// A painter of colour bands between colour stops, in one of four directions. The band rule (how many bands,
// where each ends, which colour it has, all truncated) is the look the notifier was designed with, so it
// is built here by hand rather than left to a smooth gradient of the graphics system.

#include "controls/ColorRef.h"

#include <climits>
#include <vector>

class QPainter;

namespace controls {

struct ColorBand {
    COLORREF color;
    int length;

    bool operator==(const ColorBand&) const = default;
};

class CGradient {
public:
    enum Direction : int { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };
    static constexpr int kNoBandLimit = INT_MAX;
    // Palette displays have this many free palette entries.
    static constexpr int kPaletteBandLimit = 236;

    CGradient() = default;
    virtual ~CGradient() = default;

    void SetColors(std::vector<COLORREF> stops);
    void SetDirection(int direction) { m_direction = direction; }
    void SetScale(float scale) { m_scale = scale; }
    const std::vector<COLORREF>& Colors() const { return m_stops; }
    const std::vector<double>& Weights() const { return m_weights; }

    // Paints (left, top)-(right, bottom). A length of -1 covers the whole extent.
    virtual void Draw(QPainter& painter, int left, int top, int right, int bottom, int start = 0, int length = -1,
                      int rotation = 0);

    virtual std::vector<ColorBand> MakeRotatedBands(int total, int start, int end, int rotation, int bandLimit) const;
    virtual std::vector<ColorBand> MakeBands(int total, int start, int end, int bandLimit) const;
    virtual std::vector<ColorBand> MakeTwoColorBands(COLORREF a, COLORREF b, int length, int start, int end,
                                                     int bandLimit) const;

private:
    std::vector<COLORREF> m_stops;
    std::vector<double> m_weights; // percent of the total per interval
    int m_direction = LeftToRight;
    float m_scale = 1.0f;
};

} // namespace controls
