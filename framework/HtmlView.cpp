/*
 * Fetches a page over the network and puts its body into the text browser's document. Navigate2
 * completes the address and asks the hook, then Open starts the request and OnPageFinished shows
 * the result and reports success or failure. While the document is laid out, loadResource starts
 * picture fetches whose results are added to it later. m_page marks the one page reply that still
 * counts, m_location is the base for links and pictures, and m_pictures remembers the names
 * already asked for.
 */
#include "framework/HtmlView.h"

#include "framework/AllowList.h"
#include "framework/PageText.h"
#include "framework/TextUtils.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>

#include <cstring>

namespace framework {

namespace {

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsBlankPage(const QUrl& url) {
    return url.toString().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
}

std::string AddressText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// "Name: value" lines; a line without a name or a colon is left out.
void AddHeaders(QNetworkRequest& request, const std::string& headers) {
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        // The last line needs no "\r\n". For "A: 1\r\nB: 2" the first end is 4 and the next start
        // 6; the second end is 10, the size, so start becomes 12 and the loop stops.
        if (end == std::string::npos)
            end = headers.size();
        const std::string line = headers.substr(start, end - start);
        start = end + 2;
        // Only the first colon splits, so a value with colons of its own, such as a URL, stays
        // whole.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        TrimSpaces(name);
        TrimSpaces(value);
        // A name made only of spaces passes the colon test above but is empty once trimmed.
        if (!name.empty())
            request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
}

// Drops a body that grows past `limit` as soon as its size is known.
void Limit(QNetworkReply* reply, qint64 limit) {
    // The total is -1 while the length is unknown; then only the received count can pass the
    // limit. The abort makes the reply finish with an error, so an oversized page ends as a
    // navigation error and an oversized picture is left out.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
}

} // namespace

CHtmlView::CHtmlView(QWidget* parent) : QTextBrowser(parent), m_network(new QNetworkAccessManager(this)) {
    // The browser must not follow links itself: clicks go through OnLinkClicked, or they would
    // miss OnBeforeNavigate2.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { OnLinkClicked(link); });
}

CHtmlView::~CHtmlView() {
    // An aborted reply reports at once; nothing of it may reach a view that is going.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) {
        // Disconnected before the abort, because abort() emits finished() while it runs and would
        // call into this half-destroyed view.
        reply->disconnect();
        reply->abort();
    }
}

void CHtmlView::Navigate2(const std::string& url, int flags, const std::string& targetFrame, const std::string& headers,
                          const char* postData, std::size_t postLength) {
    std::string address = url;
    TrimSpaces(address);
    if (ParseWebAddress(address).scheme().isEmpty())
        EnsureHttpPrefix(address);
    // Stays null without post data, and Open chooses GET or POST by that. Data that is given but
    // empty is not null and is still posted.
    QByteArray post;
    if (postData != nullptr)
        post = QByteArray(postData, static_cast<qsizetype>(postLength != 0 ? postLength : std::strlen(postData)));
    bool cancel = false;
    OnBeforeNavigate2(address, flags, targetFrame, post, headers, cancel);
    if (!cancel)
        Open(ParseWebAddress(address), post, headers);
}

platform::LRESULT CHtmlView::OnMessage(platform::UINT, platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) {
    return 0;
}

void CHtmlView::OnBeforeNavigate2(const std::string&, int, const std::string&, const QByteArray&, const std::string&,
                                  bool&) {}

void CHtmlView::OnDocumentComplete(const std::string&) {}

void CHtmlView::OnNavigateError(const std::string&, int) {}

QNetworkRequest CHtmlView::MakeRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

void CHtmlView::Open(const QUrl& url, const QByteArray& postData, const std::string& headers) {
    // Returns before StopPage, so a script link leaves a page that is loading undisturbed.
    if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        return;
    StopPage();
    if (IsBlankPage(url)) {
        ShowBlank(url);
        // The hook runs inside the Navigate2 call here, as does the error hook below; for fetched
        // pages both come later, from the event loop.
        OnDocumentComplete(AddressText(url));
        return;
    }
    if (!url.isValid() || !IsWebScheme(url) || url.host().isEmpty()) {
        ShowBlank(url);
        OnNavigateError(AddressText(url), 0);
        return;
    }
    QNetworkRequest request = MakeRequest(url);
    // A redirect is a navigation of its own and is looked at like one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    AddHeaders(request, headers);
    QNetworkReply* reply;
    if (postData.isNull()) {
        reply = m_network->get(request);
    } else {
        // The caller's headers are already in the request, so the form type is only a default and
        // does not replace theirs.
        if (!request.header(QNetworkRequest::ContentTypeHeader).isValid())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = m_network->post(request, postData);
    }
    m_page = reply;
    Limit(reply, kMaxPageBytes);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) { OnRedirect(reply, target); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnPageFinished(reply); });
}

void CHtmlView::StopPage() {
    if (QNetworkReply* reply = m_page) {
        // Cleared and disconnected before the abort, whose finished() would otherwise reach
        // OnPageFinished and report a stopped page as an error.
        m_page = nullptr;
        reply->disconnect(this);
        reply->abort();
        // Deleted later, not at once: OnRedirect gets here from a signal of this very reply.
        reply->deleteLater();
    }
}

void CHtmlView::OnRedirect(QNetworkReply* reply, const QUrl& target) {
    const QUrl resolved = reply->url().resolved(target);
    bool cancel = !IsWebScheme(resolved);
    if (!cancel)
        OnBeforeNavigate2(AddressText(resolved), 0, {}, {}, {}, cancel);
    if (cancel) {
        // The view stays on the page it shows; the redirect was a navigation that did not happen.
        StopPage();
        return;
    }
    // Under the user-verified policy the reply waits for this signal before it follows the
    // redirect.
    emit reply->redirectAllowed();
}

void CHtmlView::OnPageFinished(QNetworkReply* reply) {
    if (reply != m_page)
        return;
    // Cleared before any hook runs, so GetBusy is already false there and a hook may start the
    // next navigation.
    m_page = nullptr;
    reply->deleteLater();
    const QUrl url = reply->url();
    // Without an answer the attribute is missing and converts to 0, the status OnNavigateError
    // gives for that case.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        ShowBlank(url);
        OnNavigateError(AddressText(url), status);
        return;
    }
    const QByteArray body = reply->readAll();
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Must come before the content is set: it moves m_location to this page, and loadResource
    // resolves picture names against it during layout.
    ShowBlank(url);
    document()->setBaseUrl(url);
    if (type.toLower().startsWith("image/")) {
        // A name no fetch answers to, so the picture that came as the page is not asked for again.
        const QUrl name(QStringLiteral("page:picture"));
        setHtml(QStringLiteral("<img src=\"%1\">").arg(name.toString()));
        document()->addResource(QTextDocument::ImageResource, name, QImage::fromData(body));
        document()->markContentsDirty(0, document()->characterCount());
    } else if (type.toLower().startsWith("text/plain")) {
        setPlainText(DecodePageText(body, type));
    } else {
        setHtml(DecodePageText(body, type));
    }
    OnDocumentComplete(AddressText(url));
}

void CHtmlView::ShowBlank(const QUrl& url) {
    m_location = url;
    // Pictures of the old page are stopped first, so none arrives in the document of the next.
    StopPictures();
    clear();
}

void CHtmlView::StopPictures() {
    for (auto& [name, reply] : m_pictures) {
        // A finished reply has deleted itself and its QPointer is null, though its entry remains.
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_pictures.clear();
}

void CHtmlView::OnLinkClicked(const QUrl& link) {
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment() && !link.hasQuery()) {
        scrollToAnchor(link.fragment());
        return;
    }
    Navigate2(AddressText(m_location.resolved(link)));
}

QVariant CHtmlView::loadResource(int type, const QUrl& name) {
    // Style sheets and the rest are not fetched; local files are never read.
    if (type == QTextDocument::ImageResource) {
        const QUrl address = m_location.resolved(name);
        // An entry stays after its fetch ends, even a failed one, so repeated layouts ask for each
        // name once per page.
        if (IsWebScheme(address) && !m_pictures.contains(name))
            FetchPicture(name, address);
    }
    return {};
}

void CHtmlView::FetchPicture(const QUrl& name, const QUrl& address) {
    QNetworkReply* reply = m_network->get(MakeRequest(address));
    m_pictures[name] = reply;
    Limit(reply, kMaxPictureBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        reply->deleteLater();
        const auto found = m_pictures.find(name);
        // Only the reply still recorded under this name may deliver; one dropped or replaced
        // meanwhile is ignored.
        if (found == m_pictures.end() || found->second != reply || reply->error() != QNetworkReply::NoError)
            return;
        const QImage picture = QImage::fromData(reply->readAll());
        if (picture.isNull())
            return;
        document()->addResource(QTextDocument::ImageResource, name, picture);
        // The layout asked for the picture before it had it; laid out again, the picture takes its room.
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    });
}

} // namespace framework
