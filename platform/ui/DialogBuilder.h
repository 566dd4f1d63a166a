#pragma once
// Turns a dialog template into widgets: the host gets the dialog's font, size, caption and window kind,
// and one child per control, each carrying its control id (GetDlgItem finds it again). Rectangles go
// from dialog units to pixels by the dialog font, as Windows converts them: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.

#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <QRect>

#include <functional>

class QWidget;

namespace platform {

// a * b / c rounded half away from zero (the Windows MulDiv); 0 when c is 0.
int MulDiv(int a, int b, int c);

struct DialogUnits {
    int baseX = 0; // average character width in pixels
    int baseY = 0; // character height in pixels
    int X(int units) const { return MulDiv(units, baseX, 4); }
    int Y(int units) const { return MulDiv(units, baseY, 8); }
    QRect ToPixels(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }
};

QFont DialogFont(const DialogTemplate& dialog);
DialogUnits DialogUnitsOf(const QFont& font);

// Makes the widget for one control instead of the default one (an owner-drawn button, say); null keeps
// the default. The builder still places it, sets its id, visibility and enabled state.
using ControlFactory = std::function<QWidget*(const DialogItem& item, QWidget* parent)>;

// Builds the template into `host`. A host without a parent also gets the dialog's window kind (caption
// or none, tool window, topmost, no input when disabled) and is centred on its screen for DS_CENTER.
// Returns the units used, for code that places more controls by hand.
DialogUnits BuildDialog(const DialogTemplate& dialog, QWidget* host, const ControlFactory& factory = {});

// The control with that id among the host's children; null when there is none (IDC_STATIC never
// matches).
QWidget* GetDlgItem(const QWidget* host, int id);
int GetDlgCtrlID(const QWidget* control);
// For controls made in code rather than from a template (the face picker's buttons carry the face id).
void SetDlgCtrlID(QWidget* control, int id);

} // namespace platform
