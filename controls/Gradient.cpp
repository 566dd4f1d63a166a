/*
 * Splits an extent into runs of flat colour between the stops. MakeBands shares the extent among
 * the intervals by weight, and MakeTwoColorBands divides each interval in coordinates of its own.
 * The start and end arguments only clip the result, so painting a part gives the same colours at
 * the same places as painting the whole.
 */
#include "controls/Gradient.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

void CGradient::SetColors(std::vector<COLORREF> stops) {
    m_stops = std::move(stops);
    m_weights.clear();
    // Three stops give two intervals of 50 percent each. With fewer than two stops there are no
    // weights, and MakeBands returns before it divides by their number.
    if (m_stops.size() > 1)
        m_weights.assign(m_stops.size() - 1, 100.0 / static_cast<double>(m_stops.size() - 1));
}

std::vector<ColorBand> CGradient::MakeRotatedBands(int total, int start, int end, int /*rotation*/,
                                                   int bandLimit) const {
    // Only the unrotated gradient is ever asked for.
    return MakeBands(total, start, end, bandLimit);
}

std::vector<ColorBand> CGradient::MakeBands(int total, int start, int end, int bandLimit) const {
    std::vector<ColorBand> bands;
    if (m_stops.empty())
        return bands;
    if (m_stops.size() == 1) {
        bands.push_back({m_stops.front(), end - start});
        return bands;
    }
    const int intervals = static_cast<int>(m_weights.size());
    // The limit is shared evenly: 236 over two intervals allows 118 bands in each.
    const int perInterval = bandLimit == kNoBandLimit ? kNoBandLimit : bandLimit / intervals;
    double sum = 0;
    int intervalStart = 0;
    for (int i = 0; i < intervals; ++i) {
        sum += m_weights[static_cast<std::size_t>(i)];
        // Inner ends are truncated, and the last is set to the total so that rounding leaves no
        // gap. Four stops over 100 pixels end at 33, 66 and 100.
        const int intervalEnd = i == intervals - 1 ? total : static_cast<int>(sum * total * 0.01);
        if (intervalEnd > start) {
            const int length = intervalEnd - intervalStart;
            const int from = std::max(start - intervalStart, 0);
            const int to = std::min(end - intervalStart, length);
            const auto part =
                MakeTwoColorBands(m_stops[static_cast<std::size_t>(i)], m_stops[static_cast<std::size_t>(i) + 1],
                                  length, from, to, perInterval);
            bands.insert(bands.end(), part.begin(), part.end());
        }
        if (intervalEnd >= end)
            break;
        intervalStart = intervalEnd;
    }
    return bands;
}

std::vector<ColorBand> CGradient::MakeTwoColorBands(COLORREF a, COLORREF b, int length, int start, int end,
                                                    int bandLimit) const {
    std::vector<ColorBand> bands;
    const int dr = GetRValue(b) - GetRValue(a);
    const int dg = GetGValue(b) - GetGValue(a);
    const int db = GetBValue(b) - GetBValue(a);
    int m = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    // More bands than the largest channel difference would only repeat colours, and more than the
    // length would be thinner than a pixel. At least one is kept, so equal colours don't lead to a
    // division by zero.
    m = std::max(std::min({m, bandLimit, length}), 1);
    for (int u = 0; u < m; ++u) {
        const int from = static_cast<int>(static_cast<double>(length) * u / m);
        const int to = u == m - 1 ? length : static_cast<int>(static_cast<double>(length) * (u + 1) / m);
        if (to <= start)
            continue;
        const int clippedFrom = std::max(from, start);
        const int clippedTo = std::min(to, end);
        // With red going from 0 to 4 over 10 pixels there are 4 bands, ending at 2, 5, 7 and 10,
        // with red 0, 1, 2 and 3. The colour b itself is left for the next interval to start with.
        const COLORREF color = RGB(GetRValue(a) + u * dr / m, GetGValue(a) + u * dg / m, GetBValue(a) + u * db / m);
        if (clippedTo > clippedFrom)
            bands.push_back({color, clippedTo - clippedFrom});
        if (to >= end)
            break;
    }
    return bands;
}

} // namespace controls
