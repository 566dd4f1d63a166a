#include "client/ResultDlg.h"

#include "framework/GameApp.h"
#include "framework/Sounds.h"

#include "resources/ResultDialog.h"

#include "platform/ui/DialogBuilder.h"

#include <QAbstractButton>
#include <QMoveEvent>
#include <QResizeEvent>

#include <memory>

namespace client {

namespace {

constexpr controls::COLORREF kListBackground = controls::RGB(247, 247, 255);
constexpr controls::COLORREF kListText = controls::RGB(0, 0, 0);
constexpr int kRowHeight = 20;
constexpr int kNameWidth = 130;
constexpr int kScoreWidth = 90;
constexpr int kListHeight = 104;
constexpr int kButtonTop = 110;
constexpr int kButtonWidth = 71;
constexpr int kButtonHeight = 30;
constexpr int kAsync = 5;

// A win shows a blank where a loss shows its minus sign; nothing won or lost is a bare 0.
QString ChangeText(std::int32_t change) {
    return change > 0 ? QStringLiteral(" %1").arg(change) : QString::number(change);
}

} // namespace

CResultDlg::CResultDlg(framework::CGameApp& app, QWidget* parent) : QDialog(parent), m_app(app) {}

QString CResultDlg::MakeTitle(int bout, const QString& kind) {
    return QStringLiteral("第%1局结果:%2").arg(bout).arg(kind);
}

void CResultDlg::SetScores(const rules::GameResult& result) {
    for (std::size_t chair = 0; chair < m_scores.size(); ++chair)
        m_scores[chair] = result.scoreChange[chair];
}

QWidget* CResultDlg::OkButton() const {
    return platform::GetDlgItem(this, platform::IDOK);
}

bool CResultDlg::Create() {
    platform::BuildDialog(resources::kResultDialog, this);
    // A window of its own over the table, kept at the size the layout below counts on.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);
    if (auto* ok = qobject_cast<QAbstractButton*>(OkButton()))
        connect(ok, &QAbstractButton::clicked, this, &CResultDlg::accept);
    if (!FillResult())
        return false;
    show();
    return true;
}

bool CResultDlg::FillResult() {
    setWindowTitle(m_title);
    if (QWidget* ok = OkButton())
        ok->setGeometry((width() - 12 - kButtonWidth) / 2, kButtonTop, kButtonWidth, kButtonHeight);

    std::unique_ptr<CHoverListCtrl> old{m_list.data()};
    old.reset();
    auto* list = new CHoverListCtrl(this);
    list->setGeometry(rect());
    list->DeleteAllItems();
    list->AddExtendedStyle(controls::LVS_EX_GRIDLINES | controls::LVS_EX_FULLROWSELECT);
    list->SetRowHeight(kRowHeight);
    list->SetColors(kListBackground, kListText);
    // The list only shows; a click would only mark a row.
    list->EnableClicks(false);
    list->setFocusPolicy(Qt::NoFocus);
    list->InsertColumn(0, QStringLiteral("用户名"), controls::LVCFMT_LEFT, kNameWidth);
    list->InsertColumn(1, QStringLiteral("积分"), controls::LVCFMT_CENTER, kScoreWidth);
    const framework::CPlayerTables& tables = m_app.GetTables();
    for (int chair = 0; chair < rules::kRecordChairs; ++chair) {
        const std::string name = tables.GetChairPlayerName(chair);
        if (name.empty())
            continue;
        const int row = list->InsertItem(list->GetItemCount(), QString::fromStdString(name));
        list->SetItemText(row, 1, ChangeText(m_scores[static_cast<std::size_t>(chair)]));
    }
    m_list = list;
    LayOutList();
    list->show();
    m_app.PlaySound(m_soundId, kAsync);
    return true;
}

void CResultDlg::LayOutList() {
    if (!m_list)
        return;
    // Wider than the window on both sides, so the list's own border never shows.
    m_list->setGeometry(-2, 0, width() + 12, kListHeight);
    m_list->ClearHovering();
}

void CResultDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutList();
}

void CResultDlg::CenterOver(const QWidget& view) {
    const QPoint centre = view.mapToGlobal(view.rect().center());
    const QSize outer(kWindowWidth, kWindowHeight);
    m_place = centre - QPoint(outer.width() / 2, outer.height() / 2);
    m_placing = true;
    move(m_place);
    m_placing = false;
}

void CResultDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Dragged by its caption: back where the table put it.
    if (!m_placing && !m_place.isNull() && pos() != m_place) {
        m_placing = true;
        move(m_place);
        m_placing = false;
    }
}

void CResultDlg::accept() {
    QDialog::accept();
    Close();
}

void CResultDlg::reject() {
    // Escape and the window's close button leave the result as OK does: the table must not wait for a
    // dialog that is no longer on the screen.
    QDialog::reject();
    Close();
}

void CResultDlg::Close() {
    if (m_closed)
        return;
    m_closed = true;
    m_app.PlaySound(framework::SND_CLICK, kAsync);
    if (m_onClose)
        m_onClose();
    else
        deleteLater();
}

} // namespace client
