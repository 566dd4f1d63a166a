#pragma once
// The web view that can be kept from wandering: while its navigation is restricted it only opens
// addresses whose host is on the allow-list file (see AllowList.h). The list is read afresh for every
// navigation it checks, so a list the platform replaces counts at once.

#include "framework/AllowList.h"
#include "framework/HtmlView.h"

#include <string>
#include <vector>

namespace framework {

class CFixHtmlView : public CHtmlView {
public:
    explicit CFixHtmlView(QWidget* parent = nullptr);

    void SetRestricted(int on) { m_restricted = on; }
    int IsRestricted() const { return m_restricted; }
    void SetAllowListFile(std::string path) { m_allowListFile = std::move(path); }
    const std::string& GetAllowListFile() const { return m_allowListFile; }
    // The key the allow-list file is enciphered under (the built-in one unless the game's settings name
    // another).
    void SetAllowListKey(const AllowListKey& key) { m_allowListKey = key; }

    virtual int IsUrlAllowed(const std::string& url);
    // Appends the allow-list's names to `list`; returns the list's size (0 and `list` untouched when the
    // file can't be read).
    virtual int LoadAllowList(std::vector<std::string>& list);

protected:
    void OnBeforeNavigate2(const std::string& url, int flags, const std::string& targetFrame,
                           const QByteArray& postData, const std::string& headers, bool& cancel) override;

private:
    int m_restricted = 0;
    std::string m_allowListFile;
    AllowListKey m_allowListKey = DefaultAllowListKey();
};

} // namespace framework
