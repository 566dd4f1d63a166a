#pragma once
// The program's sounds, made from short tone sequences rather than recorded: the game's (2000 to 2021)
// and the framework's (29000 to 29015).

#include <QByteArray>

namespace platform {

// A WAV file for the sound number, or empty when the number has no sound.
QByteArray SynthesiseSound(int id);

} // namespace platform
