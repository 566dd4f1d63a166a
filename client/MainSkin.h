#pragma once
// The game's skin manager: the framework's, with the two layout values of the operation pane's buttons
// that a skin may set in its section "DLGBAR".

#include "framework/GameSkin.h"

namespace client {

class CMainSkin : public framework::CGameSkin {
public:
    using CGameSkin::CGameSkin;
    ~CMainSkin() override;

    // "BTNTopOffset", 0 when the skin does not set it.
    int GetButtonTopOffset() const;
    // "BTNInterval", 4 when the skin does not set it.
    int GetButtonInterval() const;
};

} // namespace client
