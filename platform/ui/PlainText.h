#pragma once
// Tooltips have no text format of their own: Qt shows one as markup whenever it looks like markup. A
// tooltip that carries outside text (a name, an address) goes through here so it always shows as written.

#include <QString>

namespace platform {

// The text itself when Qt would take it as plain anyway; else the same characters escaped inside markup
// that keeps every blank and line break.
QString PlainToolTip(const QString& text);

} // namespace platform
