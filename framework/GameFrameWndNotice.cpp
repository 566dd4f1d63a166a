// The server's notice: fetched on entering and every notice period, shown in the chat once written.

#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/NoticeDownload.h"
#include "platform/core/Cp936.h"
#include "platform/ui/Messages.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace framework {

void CGameFrameWnd::StartNoticeDownload() {
    auto record = std::make_shared<NoticeDownload>();
    record->mainWnd = GetSafeHwnd();
    // The limit kNoticeBaseBytes counts CP936 bytes, not UTF-8 bytes, so the address is cut in
    // that encoding and then converted back.
    record->baseAddress =
        platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(m_app.GetTables().Game().NoticeBase(), kNoticeBaseBytes));
    const std::string gameId = std::to_string(m_app.GetGameId());
    record->path = "/notify/game/" + gameId + ".txt";
    // Both ids go into the name, so the notices of two games do not share a file: notice file 7 of
    // game 12 becomes "7_12.txt" in the temp directory.
    record->localFile =
        m_app.GetTempDir() + std::to_string(m_app.GetTables().Game().noticeFileId) + "_" + gameId + ".txt";
    m_notices->Start(std::move(record));
}

platform::LRESULT CGameFrameWnd::OnNoticeReady(platform::MessageBlockPtr block) {
    // The file is touched only for a record that is present, marked done and has 0 in its reserved
    // field. Anything else ends here and leaves the file where it is.
    const auto* ready = platform::BlockAs<NoticeReady>(block);
    if (ready == nullptr || !ready->record || !ready->record->done || ready->record->reserved != 0)
        return 0;
    const std::string& file = ready->record->localFile;
    std::string bytes;
    {
        // The inner block closes the stream before the file is removed; Windows would otherwise
        // refuse to delete a file that is still open.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return 0;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // With an error code the removal does not throw for a file system error, so a file that cannot
    // be deleted does not keep the notice, already read into memory, from being shown.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ShowNotice(platform::Cp936ToUtf8(bytes));
    return 0;
}

void CGameFrameWnd::ShowNotice(const std::string& utf8) {
    if (CGameChatView* chat = GetChatView())
        chat->AppendSystemText(utf8);
}

platform::LRESULT CGameFrameWnd::OnUrlOpened() {
    m_app.ShowStatus({}, 0);
    return 0;
}

} // namespace framework
