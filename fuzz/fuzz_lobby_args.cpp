// The command line comes from whoever starts the client: whatever it holds, the record is read within
// its fields, its texts keep to their file sizes, and the record the client starts itself again with
// reads back as the same seat with the same numbers.
#include "framework/core/LobbyArgs.h"
#include "platform/core/Cp936.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const auto args = framework::ParseLobbyArgs(record, 21430);
    if (!args)
        return 0;
    if (platform::Utf8ToCp936(args->serverHost).size() > framework::kServerHostBytes ||
        platform::Utf8ToCp936(args->title).size() > framework::kTitleBytes || args->port == 0)
        std::abort();
    const std::string again = framework::FormatRelaunchRecord(*args, {1, 2, 3});
    const auto back = framework::ParseLobbyArgs(again, 21430);
    if (!back || back->port != args->port || back->reentry != args->reentry || back->userId != args->userId ||
        back->tableNo != args->tableNo || back->chair != args->chair || back->lobbyWnd != args->lobbyWnd ||
        back->passOn4 != args->passOn4 || back->optionsB != 2)
        std::abort();
    return 0;
}
