#pragma once
// The web view the framework's web classes are built on: a text browser that fetches its pages itself.
// Every navigation, whether asked for in code, by a link on the page or by a server's redirect, first
// goes through OnBeforeNavigate2, which may cancel it. Pages come only over http and https; "about:blank"
// is the empty page; scripts are not run. Pictures on the page are fetched over http and https as they
// are needed; nothing on a page can make the view read local files.

#include "platform/ui/MessageReceiver.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <cstddef>
#include <map>
#include <string>

class QNetworkAccessManager;
class QNetworkRequest;

namespace framework {

class CHtmlView : public QTextBrowser, public platform::MessageReceiver {
public:
    // Page and picture bodies larger than these are not taken.
    static constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr int kMaxRedirects = 10;

    explicit CHtmlView(QWidget* parent = nullptr);
    ~CHtmlView() override;

    // Starts a navigation to `url` (an address without a scheme is taken as http). `postData`, when given,
    // is sent as a form post of `postLength` bytes (0: up to its first zero byte); `headers` holds
    // "Name: value" lines separated by "\r\n". The view has no frames and keeps no history, so the
    // target frame and the flags change nothing.
    void Navigate2(const std::string& url, int flags = 0, const std::string& targetFrame = {},
                   const std::string& headers = {}, const char* postData = nullptr, std::size_t postLength = 0);

    // The address of the page shown (or last tried), empty before the first navigation.
    const QUrl& GetLocationUrl() const { return m_location; }
    // While a page is on its way.
    bool GetBusy() const { return m_page != nullptr; }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    // Before every navigation; setting `cancel` keeps the view where it is. The view itself lets all go.
    virtual void OnBeforeNavigate2(const std::string& url, int flags, const std::string& targetFrame,
                                   const QByteArray& postData, const std::string& headers, bool& cancel);
    // A page (or the empty page) is shown.
    virtual void OnDocumentComplete(const std::string& url);
    // A page could not be fetched: `status` is the server's HTTP status, or 0 when no answer came. The view
    // then shows the empty page.
    virtual void OnNavigateError(const std::string& url, int status);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void Open(const QUrl& url, const QByteArray& postData, const std::string& headers);
    void StopPage();
    void OnPageFinished(QNetworkReply* reply);
    void OnRedirect(QNetworkReply* reply, const QUrl& target);
    void ShowBlank(const QUrl& url);
    void StopPictures();
    void FetchPicture(const QUrl& name, const QUrl& address);
    void OnLinkClicked(const QUrl& link);
    QNetworkRequest MakeRequest(const QUrl& url) const;

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_page;
    QUrl m_location;
    // Pictures being fetched, by the name the page gave them.
    std::map<QUrl, QPointer<QNetworkReply>> m_pictures;
};

} // namespace framework
