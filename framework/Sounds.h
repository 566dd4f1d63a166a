#pragma once
// The framework's sounds, played from the program's own sound resources on the one sound channel.

#include "platform/ui/SoundChannel.h"

namespace framework {

inline constexpr int SND_CLICK = 29010;
inline constexpr int SND_CALLED = 29012;
inline constexpr int SND_CALL_PLAYER = 29013;
inline constexpr int SND_MSGBOX = 29014;
inline constexpr int SND_LOOKON_REQUEST = 29015;

// Asynchronous, and never cutting off a sound that still plays (the new one is then not played).
void PlaySoundResource(int id);
// With the caller's flags (SND_ASYNC, SND_NOSTOP; without SND_ASYNC it returns when the sound ends).
void PlaySoundResourceEx(int id, platform::UINT flags);

} // namespace framework
