#pragma once
// The skin library: the eleven calls the windows make to it. The program's own drawing does not depend
// on what it does inside; the callers rely only on the results noted below.

#include "platform/ui/WindowTypes.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

class QPaintDevice;

namespace platform {

class SkinLibrary {
public:
    virtual ~SkinLibrary() = default;

    // At start-up, before any window: 1 when the skin was loaded, else 0.
    virtual int LoadSkin(const QString& skinIniPath, int flags) = 0;
    // The user picked another skin; the panes reload their pictures afterwards.
    virtual void ChangeSkin(const QString& skinIniPath, int flags) = 0;
    // At exit.
    virtual void UnloadSkin() = 0;
    // The main frame, once, when it is created (flags 0x80).
    virtual void SkinFrameWindow(HWND frame, int flags) = 0;
    // Called just before a window is hidden.
    virtual void BeforeHideWindow(HWND window) = 0;
    // The settings dialog takes one control out of the skin (flags 0).
    virtual void RemoveWindowSkin(HWND control, int flags) = 0;
    // A colour of the skin by index; the result dialog draws its separator with index 2.
    virtual COLORREF GetSkinColor(int index) = 0;
    // An icon of the skin by file name ("count.ico"); null when the skin has none.
    virtual QIcon GetSkinIcon(const QString& fileName) = 0;
    // A named skin picture ("TableCloth", "OperateBK"); null when the skin has none.
    virtual QPixmap skinppGetBitmapRes(const QString& name) = 0;
    // A view hands over its finished off-screen picture after drawing.
    virtual void skinppSetBackgroundDC(HWND window, const QPaintDevice* offscreen) = 0;
    // A dialog asks for its background to be erased by the skin (flag 1).
    virtual void skinppSetDialogEraseBkgnd(HWND dialog, int flag) = 0;
};

} // namespace platform
