/*
 * Passes a request for the player's own cards to the application's connection, provided it is a
 * CMainConnection.
 */
#include "client/CardAreaDealHooks.h"

#include "client/MainConnection.h"

#include "framework/GameApp.h"

namespace client {

void CDealTableHooks::RequestOwnCards(framework::CGameApp& app) {
    if (auto* connection = dynamic_cast<CMainConnection*>(app.GetConnection()))
        connection->RequestOwnCards();
}

} // namespace client
