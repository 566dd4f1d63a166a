/*
 * Plays sound resources by id, adding to the caller's flags that they are memory sounds without a
 * default substitute.
 */
#include "framework/Sounds.h"

namespace framework {

void PlaySoundResource(int id) {
    PlaySoundResourceEx(id, platform::SND_ASYNC | platform::SND_NOSTOP);
}

void PlaySoundResourceEx(int id, platform::UINT flags) {
    platform::PlaySoundResourceId(id, flags | platform::SND_NODEFAULT | platform::SND_MEMORY);
}

} // namespace framework
