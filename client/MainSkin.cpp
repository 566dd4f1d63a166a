/*
 * Looks up two button layout values through GetSkinInt on each call, keeping no copy.
 */
#include "client/MainSkin.h"

namespace client {

CMainSkin::~CMainSkin() = default;

int CMainSkin::GetButtonTopOffset() const {
    return GetSkinInt("DLGBAR", "BTNTopOffset", 0);
}

int CMainSkin::GetButtonInterval() const {
    return GetSkinInt("DLGBAR", "BTNInterval", 4);
}

} // namespace client
