#include "framework/NoticeDownload.h"

#include "framework/GameFrameWnd.h"
#include "framework/TextUtils.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <fstream>

namespace framework {

namespace {

constexpr int kCancelPollMs = 50;

bool WriteWhole(const std::string& file, const QByteArray& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    out.close();
    return static_cast<bool>(out);
}

} // namespace

QUrl NoticeAddress(const NoticeDownload& record) {
    // A base that names a scheme of its own must name a web one; the prefix goes only where none is.
    const std::string& base = record.baseAddress;
    if (base.find("://") != std::string::npos && !StartsWithNoCase(base, "http://") &&
        !StartsWithNoCase(base, "https://"))
        return {};
    std::string address = record.baseAddress + "/" + record.path;
    EnsureHttpPrefix(address);
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    return url;
}

bool IsPlainFileIn(const std::string& file, const std::string& folder) {
    if (folder.empty() || folder.back() != '/' || file.size() <= folder.size() ||
        file.compare(0, folder.size(), folder) != 0)
        return false;
    const std::string name = file.substr(folder.size());
    return name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool HasNoticeHead(const std::string& bytes) {
    return StartsWithNoCase(bytes, kNoticeHead);
}

namespace {

bool FetchNotice(NoticeDownload& record, const std::string& allowedFolder, const std::atomic<bool>& cancel) {
    const QUrl url = NoticeAddress(record);
    if (!url.isValid() || !IsPlainFileIn(record.localFile, allowedFolder))
        return false;

    QEventLoop loop;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kNoticeTransferTimeoutMs);
    // Redirects may only lead to http or https, never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    bool refused = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        body += reply->readAll();
        const std::size_t got = static_cast<std::size_t>(body.size());
        const std::size_t head = sizeof kNoticeHead - 1;
        if ((got >= head && !HasNoticeHead(body.left(static_cast<qsizetype>(head)).toStdString())) ||
            got > kNoticeMaxBytes) {
            refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancel.load())
            reply->abort();
    });
    poll.start(kCancelPollMs);
    // Only the reply's end counts: a quit meant for another loop of this thread must not cut it short.
    while (!reply->isFinished())
        loop.exec();
    poll.stop();

    if (!refused && reply->error() == QNetworkReply::NoError)
        body += reply->readAll();
    if (refused || cancel.load() || reply->error() != QNetworkReply::NoError || !HasNoticeHead(body.toStdString()) ||
        static_cast<std::size_t>(body.size()) > kNoticeMaxBytes)
        return false;
    if (!WriteWhole(record.localFile, body))
        return false;
    record.done = 1;
    return true;
}

} // namespace

bool DownloadNotice(NoticeDownload& record, const std::string& allowedFolder, const std::atomic<bool>& cancel) {
    const bool done = FetchNotice(record, allowedFolder, cancel);
    // The network objects hand some of their parts to a later deletion of this thread's loop; the loop
    // has ended, and the thread may end with it, so they go now rather than never.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done;
}

CNoticeDownloads::~CNoticeDownloads() {
    Clear();
}

void CNoticeDownloads::Start(std::shared_ptr<NoticeDownload> record) {
    Reap();
    m_records.push_back(record);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([record = std::move(record), cancel = m_cancel, finished, folder = m_folder] {
        try {
            if (DownloadNotice(*record, folder, *cancel)) {
                const platform::HWND target = record->mainWnd;
                platform::PostMessage(target, WM_GAME_NOTICE_READY, 0, 0, std::make_unique<NoticeReady>(record));
            }
        } catch (...) {
            // A failed notice shows nothing; the thread just ends.
        }
        finished->store(true);
    });
    m_jobs.push_back({std::move(thread), std::move(finished)});
}

void CNoticeDownloads::Reap() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

void CNoticeDownloads::Clear() {
    m_cancel->store(true);
    for (Job& job : m_jobs)
        job.thread.join();
    m_jobs.clear();
    m_records.clear();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
}

} // namespace framework
