/*
 * Puts together the card table's script: the greeting, then a session step that keeps a reference
 * to the host.
 */
#include "tools/testserver/core/GameProtocol.h"

namespace tools::script {

ServerStep ServeGameTable(CGameTableHost& host) {
    return Session(
        [&host](CServerSession& session, const std::function<bool()>& stopping) { host.Serve(session, stopping); });
}

ServerScript GameTableScript(CGameTableHost& host) {
    return {ExpectGreeting(), ServeGameTable(host)};
}

} // namespace tools::script
