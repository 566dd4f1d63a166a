#pragma once
// The players' portraits in two sizes (32x32 and 16x16) at the same index, loaded once per face id from
// the lobby's portrait folder; a face without a usable picture gets the default portrait.

#include "controls/ColorRef.h"
#include "framework/core/PlayerTables.h"

#include <QImage>

#include <string>
#include <unordered_map>
#include <vector>

namespace framework {

inline constexpr int kDefaultPortraitIcon = 151;
// The colour that portrait files use for their see-through parts.
inline constexpr controls::COLORREF kPortraitMaskColor = 0x808000;

class CPortraitLists {
public:
    // `portraitDir` ends in '/'; the file is "<face id>_0.bmp" there.
    void LoadPortrait(std::int32_t faceId, const std::string& portraitDir);
    // The portraits of every seated player.
    void LoadPortraits(const CPlayerTables& tables, const std::string& portraitDir);
    // -1 for a face id never loaded.
    int GetPortraitIndex(std::int32_t faceId) const;

    int Count() const { return static_cast<int>(m_large.size()); }
    // Null images outside 0..Count()-1.
    QImage Large(int index) const;
    QImage Small(int index) const;

private:
    std::vector<QImage> m_large;
    std::vector<QImage> m_small;
    std::unordered_map<std::int32_t, int> m_indexByFace;
};

} // namespace framework
