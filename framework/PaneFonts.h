#pragma once
// The font the panes' own controls are drawn in: the system's dialog font, which on this machine is the
// Chinese family at 12 pixels.

#include <QFont>

namespace framework {

QFont DefaultGuiFont();

} // namespace framework
