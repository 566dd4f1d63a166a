#pragma once
// A skin library for tests: it records every call with its arguments, in order, and answers with the
// results it was given.

#include "platform/ui/SkinLibrary.h"

#include <QMap>
#include <QStringList>

#include <vector>

namespace platform {

class RecordingSkinLibrary final : public SkinLibrary {
public:
    struct Call {
        QString function; // "LoadSkin", "skinppGetBitmapRes", ...
        QString text; // the path or name argument, if any
        HWND hwnd{};
        int number = 0; // the int argument, if any
        bool operator==(const Call&) const = default;
    };

    int LoadSkin(const QString& skinIniPath, int flags) override;
    void ChangeSkin(const QString& skinIniPath, int flags) override;
    void UnloadSkin() override;
    void SkinFrameWindow(HWND frame, int flags) override;
    void BeforeHideWindow(HWND window) override;
    void RemoveWindowSkin(HWND control, int flags) override;
    COLORREF GetSkinColor(int index) override;
    QIcon GetSkinIcon(const QString& fileName) override;
    QPixmap skinppGetBitmapRes(const QString& name) override;
    void skinppSetBackgroundDC(HWND window, const QPaintDevice* offscreen) override;
    void skinppSetDialogEraseBkgnd(HWND dialog, int flag) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    QStringList FunctionNames() const;
    void Clear() { m_calls.clear(); }

    // What the getters answer.
    int loadResult = 1;
    COLORREF color = 0;
    QMap<QString, QPixmap> bitmaps;
    QMap<QString, QIcon> icons;

private:
    std::vector<Call> m_calls;
};

} // namespace platform
