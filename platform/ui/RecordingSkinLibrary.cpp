/*
 * Stands in for a skin without drawing anything: each override appends one Call to a shared list,
 * and the getters then answer from the public fields a test has filled. The int argument, whether
 * flags, index or flag, goes into `number`, and arguments a call lacks stay empty or 0, so whole
 * records can be compared.
 */
#include "platform/ui/RecordingSkinLibrary.h"

namespace platform {

// The answer is `loadResult` whatever the path; the file is not looked at.
int RecordingSkinLibrary::LoadSkin(const QString& skinIniPath, int flags) {
    m_calls.push_back({QStringLiteral("LoadSkin"), skinIniPath, HWND{}, flags});
    return loadResult;
}

void RecordingSkinLibrary::ChangeSkin(const QString& skinIniPath, int flags) {
    m_calls.push_back({QStringLiteral("ChangeSkin"), skinIniPath, HWND{}, flags});
}

void RecordingSkinLibrary::UnloadSkin() {
    m_calls.push_back({QStringLiteral("UnloadSkin"), {}, HWND{}, 0});
}

void RecordingSkinLibrary::SkinFrameWindow(HWND frame, int flags) {
    m_calls.push_back({QStringLiteral("SkinFrameWindow"), {}, frame, flags});
}

void RecordingSkinLibrary::BeforeHideWindow(HWND window) {
    m_calls.push_back({QStringLiteral("BeforeHideWindow"), {}, window, 0});
}

void RecordingSkinLibrary::RemoveWindowSkin(HWND control, int flags) {
    m_calls.push_back({QStringLiteral("RemoveWindowSkin"), {}, control, flags});
}

COLORREF RecordingSkinLibrary::GetSkinColor(int index) {
    m_calls.push_back({QStringLiteral("GetSkinColor"), {}, HWND{}, index});
    return color;
}

// An unknown name gives a null icon, and the lookup adds no entry to the map.
QIcon RecordingSkinLibrary::GetSkinIcon(const QString& fileName) {
    m_calls.push_back({QStringLiteral("GetSkinIcon"), fileName, HWND{}, 0});
    return icons.value(fileName);
}

QPixmap RecordingSkinLibrary::skinppGetBitmapRes(const QString& name) {
    m_calls.push_back({QStringLiteral("skinppGetBitmapRes"), name, HWND{}, 0});
    return bitmaps.value(name);
}

// Only whether a picture was passed is kept, as 1 or 0, so no record holds a pointer that could
// outlive its picture.
void RecordingSkinLibrary::skinppSetBackgroundDC(HWND window, const QPaintDevice* offscreen) {
    m_calls.push_back({QStringLiteral("skinppSetBackgroundDC"), {}, window, offscreen ? 1 : 0});
}

void RecordingSkinLibrary::skinppSetDialogEraseBkgnd(HWND dialog, int flag) {
    m_calls.push_back({QStringLiteral("skinppSetDialogEraseBkgnd"), {}, dialog, flag});
}

// Names come in call order, repeats included.
QStringList RecordingSkinLibrary::FunctionNames() const {
    QStringList names;
    for (const auto& call : m_calls)
        names << call.function;
    return names;
}

} // namespace platform
