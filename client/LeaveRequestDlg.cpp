/*
 * Asks the player for a reason to leave and ends in one of three ways: send the request, stay, or
 * force the exit. Only accept() hands the reason to the sender and spends one from the allowance,
 * which the caller owns and which must outlive the dialog. The other two ends just close it with
 * their result code.
 */
#include "client/LeaveRequestDlg.h"

#include "client/MainApp.h"

#include "resources/LeaveDialogs.h"

#include "platform/core/Cp936.h"
#include "platform/ui/DialogBuilder.h"
#include "rules/GameRecords.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

namespace client {

void CLeaveAllowance::Restore(const rules::GameData& data) {
    m_left = data.chairWord;
}

CLeaveRequestDlg::CLeaveRequestDlg(CLeaveAllowance& allowance, LeaveRequestSender sender, QWidget* parent)
    : QDialog(parent), m_allowance(allowance), m_sender(std::move(sender)) {
    platform::BuildDialog(resources::kLeaveRequestDialog, this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Freezes the size the dialog has now, so it must follow BuildDialog; the button lookups below
    // need the built controls too.
    setFixedSize(size());
    setModal(true);
    if (auto* ok = qobject_cast<QAbstractButton*>(platform::GetDlgItem(this, platform::IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &CLeaveRequestDlg::accept);
    // The same end as Escape or the title bar's close button.
    if (auto* stay = qobject_cast<QAbstractButton*>(platform::GetDlgItem(this, platform::IDCANCEL)))
        connect(stay, &QAbstractButton::clicked, this, &QDialog::reject);
    if (auto* force = qobject_cast<QAbstractButton*>(platform::GetDlgItem(this, resources::IDC_LEAVE_FORCE)))
        connect(force, &QAbstractButton::clicked, this, [this] { done(resources::IDC_LEAVE_FORCE); });
}

CLeaveRequestDlg::CLeaveRequestDlg(CLeaveAllowance& allowance, CMainApp& app, QWidget* parent)
    : CLeaveRequestDlg(
          allowance, [&app](const std::string& reason) { return app.GetMainConnection().SendLeaveRequest(reason); },
          parent) {}

void CLeaveRequestDlg::SetReasonText(const QString& text) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(platform::GetDlgItem(this, resources::IDC_LEAVE_REASON)))
        edit->setPlainText(text);
}

std::string CLeaveRequestDlg::ReasonText() const {
    QString text;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(platform::GetDlgItem(this, resources::IDC_LEAVE_REASON)))
        text = edit->toPlainText();
    // The edit's own line breaks, as the other players' popups show them.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The limit counts code page 936 bytes, where a Chinese character takes two and each line
    // break, already widened, also two. Converting back gives the caller the text as cut, not as
    // typed.
    return platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(text.toStdString(), kLeaveReasonMaxBytes));
}

void CLeaveRequestDlg::accept() {
    if (m_sender)
        m_sender(ReasonText());
    // Spent before the dialog closes, so a caller that reads the allowance afterwards sees the new
    // count.
    m_allowance.Spend();
    QDialog::accept();
}

} // namespace client
