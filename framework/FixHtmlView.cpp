/*
 * Puts an allow-list check in front of the base view's navigation, using the file and key set on
 * the view.
 */
#include "framework/FixHtmlView.h"

namespace framework {

CFixHtmlView::CFixHtmlView(QWidget* parent) : CHtmlView(parent) {}

int CFixHtmlView::IsUrlAllowed(const std::string& url) {
    return IsAddressAllowed(url, m_allowListFile, m_allowListKey) ? 1 : 0;
}

int CFixHtmlView::LoadAllowList(std::vector<std::string>& list) {
    return ReadAllowListFile(m_allowListFile, m_allowListKey, list);
}

void CFixHtmlView::OnBeforeNavigate2(const std::string& url, int flags, const std::string& targetFrame,
                                     const QByteArray& postData, const std::string& headers, bool& cancel) {
    // An unrestricted view skips the list check; a refused address never reaches the base class.
    if (!m_restricted || IsUrlAllowed(url))
        CHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
    else
        cancel = true;
}

} // namespace framework
