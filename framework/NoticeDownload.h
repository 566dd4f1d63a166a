#pragma once
// The server's notice file: fetched on a thread of its own from the notice address that the lobby's
// table data names, kept in the program's temp folder, and handed back to the frame when it is written.
//
// The address comes from outside, so only http and https are fetched, and the file goes only to a plain
// name inside the folder the frame allows.

#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QUrl;

namespace framework {

inline constexpr std::size_t kNoticeBaseBytes = 63;
inline constexpr char kNoticeHead[] = "<notify>";
// A notice is a few lines for the chat; anything much larger is not one.
inline constexpr std::size_t kNoticeMaxBytes = 256 * 1024;
inline constexpr int kNoticeTransferTimeoutMs = 30000;

// Shared between the frame and one download thread. The thread reads the texts and writes only `done`,
// before it posts the record back.
struct NoticeDownload {
    platform::HWND mainWnd{};
    // Nonzero: the frame ignores the finished record.
    int reserved = 0;
    int done = 0;
    std::string baseAddress; // UTF-8, at most 63 bytes in code page 936
    std::string path;
    std::string localFile;
};

// Posted to the frame with WM_GAME_NOTICE_READY.
struct NoticeReady final : platform::MessageBlock {
    explicit NoticeReady(std::shared_ptr<NoticeDownload> r) : record(std::move(r)) {}
    std::shared_ptr<NoticeDownload> record;
};

// "%s/%s" of base address and path with the web prefix added when missing; invalid unless it is an http
// or https address with a host.
QUrl NoticeAddress(const NoticeDownload& record);
// True when `file` is a plain file name directly inside `folder` (which ends in '/').
bool IsPlainFileIn(const std::string& file, const std::string& folder);
// True when the text starts with the notice head, in any case.
bool HasNoticeHead(const std::string& bytes);

// Fetches the notice into the record's local file (replacing it) and sets `done` when it was written;
// returns `done`. Gives up when `cancel` becomes true. Runs on the calling thread with an event loop of
// its own.
bool DownloadNotice(NoticeDownload& record, const std::string& allowedFolder, const std::atomic<bool>& cancel);

// The frame's records and their threads. Records stay until the list goes; a thread's record lives as
// long as the thread, and the list waits for its threads (cancelling them) before it goes.
class CNoticeDownloads {
public:
    explicit CNoticeDownloads(std::string allowedFolder) : m_folder(std::move(allowedFolder)) {}
    ~CNoticeDownloads();
    CNoticeDownloads(const CNoticeDownloads&) = delete;
    CNoticeDownloads& operator=(const CNoticeDownloads&) = delete;

    // Keeps the record and starts its thread, which posts WM_GAME_NOTICE_READY to the record's window
    // when it ends with the file written.
    void Start(std::shared_ptr<NoticeDownload> record);
    // Cancels and waits for the threads, then drops the records.
    void Clear();
    std::size_t Count() const { return m_records.size(); }
    const std::vector<std::shared_ptr<NoticeDownload>>& Records() const { return m_records; }

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Joins the threads that have ended.
    void Reap();

    std::string m_folder;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::shared_ptr<NoticeDownload>> m_records;
    std::vector<Job> m_jobs;
};

} // namespace framework
