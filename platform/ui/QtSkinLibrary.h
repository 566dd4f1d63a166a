#pragma once
// The skin library on Qt: pictures, icons and colours come from the folder of the loaded skin.ini; Qt
// draws the windows themselves, so the window calls have nothing to do.
//
// Beyond the keys the program reads itself, it reads from skin.ini:
//   [BitmapResource] <name> = file name of a named picture (else "<name>.bmp" or "<name>.png" beside it)
//   [SkinColors] <index> = "r g b"

#include "platform/ui/SkinLibrary.h"

#include <string>

namespace platform {

class QtSkinLibrary final : public SkinLibrary {
public:
    // The colour of an index the skin does not set: a mid grey.
    static constexpr COLORREF kDefaultColor = 0x808080;

    int LoadSkin(const QString& skinIniPath, int flags) override;
    void ChangeSkin(const QString& skinIniPath, int flags) override;
    void UnloadSkin() override;
    void SkinFrameWindow(HWND, int) override {}
    void BeforeHideWindow(HWND) override {}
    void RemoveWindowSkin(HWND, int) override {}
    COLORREF GetSkinColor(int index) override;
    QIcon GetSkinIcon(const QString& fileName) override;
    QPixmap skinppGetBitmapRes(const QString& name) override;
    void skinppSetBackgroundDC(HWND, const QPaintDevice*) override {}
    void skinppSetDialogEraseBkgnd(HWND, int) override {}

    bool IsLoaded() const { return !m_iniPath.empty(); }

private:
    // A file named by the skin, resolved inside the skin's folder; empty when it is missing.
    QString SkinFile(const QString& relative) const;

    std::string m_iniPath;
    QString m_folder; // ends in '/'
};

} // namespace platform
