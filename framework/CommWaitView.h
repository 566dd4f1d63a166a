#pragma once
// The status texts shown in the status dialog.

#include "framework/StatusRelay.h"

#include <memory>
#include <string>

namespace framework {

class CCommWaitDlg;

class CCommWaitView final : public IStatusView {
public:
    // Built hidden with the skin of `skinIniPath` (empty: no skin).
    explicit CCommWaitView(const std::string& skinIniPath);
    ~CCommWaitView() override;

    void ShowText(const std::string& utf8, int seconds) override;
    void HideStatus() override;
    platform::HWND Window() const override;
    CCommWaitDlg& Dialog() const { return *m_dialog; }

private:
    std::unique_ptr<CCommWaitDlg> m_dialog;
};

} // namespace framework
