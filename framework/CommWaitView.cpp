/*
 * Passes status calls on to a dialog it owns, with the text converted from UTF-8.
 */
#include "framework/CommWaitView.h"

#include "framework/CommWaitDlg.h"

namespace framework {

CCommWaitView::CCommWaitView(const std::string& skinIniPath) : m_dialog(std::make_unique<CCommWaitDlg>(skinIniPath)) {}

// Defined here, where CCommWaitDlg is complete, as unique_ptr needs for deleting it.
CCommWaitView::~CCommWaitView() = default;

void CCommWaitView::ShowText(const std::string& utf8, int seconds) {
    m_dialog->ShowText(QString::fromStdString(utf8), seconds);
}

void CCommWaitView::HideStatus() {
    m_dialog->hide();
}

platform::HWND CCommWaitView::Window() const {
    return m_dialog->GetSafeHwnd();
}

} // namespace framework
