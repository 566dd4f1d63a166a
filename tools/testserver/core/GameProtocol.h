#pragma once
// The test server's scripts for the card table: every connection greets and then plays at the one table
// that the host holds (the start-up requests are answered as the table's config says).

#include "tools/testserver/core/GameTable.h"
#include "tools/testserver/core/TestServer.h"

namespace tools::script {

// Hands the connection to the table until the client closes. The host must outlive the server's sessions.
ServerStep ServeGameTable(CGameTableHost& host);
// The greeting and then ServeGameTable.
ServerScript GameTableScript(CGameTableHost& host);

} // namespace tools::script
