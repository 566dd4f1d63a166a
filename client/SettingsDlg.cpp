/*
 * Runs a modal dialog over a private copy of the settings. The constructor builds the controls
 * from a template and wires their clicks; DoModal fills the check boxes from the copy and runs the
 * event loop. The colour handlers change the copy at once, while the boxes are read back only on
 * OK, so after a cancel the copy may hold a colour the user never confirmed. The swatch keeps no
 * colour itself: it paints through the dialog, from that same copy.
 */
#include "client/SettingsDlg.h"

#include "controls/QtColors.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/SkinLibrary.h"
#include "resources/SettingsDialog.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QPainter>
#include <QPushButton>

namespace client {

// The colour swatch: a flat button until the dialog takes over its drawing. It has a window handle so
// that the skin library can be told to leave it alone.
class CColorSwatch final : public QPushButton, public platform::MessageReceiver {
public:
    CColorSwatch(const CSettingsDlg& dialog, QWidget* parent) : QPushButton(parent), m_dialog(dialog) { setFlat(true); }
    void SetOwnerDraw() { m_ownerDraw = true; }
    platform::LRESULT OnMessage(platform::UINT, platform::WPARAM, platform::LPARAM,
                                platform::MessageBlockPtr) override {
        return 0;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Until OnInitDialog sets the flag this paints as an ordinary button; afterwards a plain
        // update() is enough to show a new colour.
        if (!m_ownerDraw) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        m_dialog.OnDrawSwatch(painter, rect());
    }

private:
    // A reference, so the swatch must not outlive its dialog.
    const CSettingsDlg& m_dialog;
    bool m_ownerDraw = false;
};

CSettingsDlg::CSettingsDlg(QWidget* parent, platform::SkinLibrary* skinLibrary)
    : QDialog(parent), m_skinLibrary(skinLibrary), m_chooser(ChooseColorDialog) {
    setModal(true);
    platform::BuildDialog(resources::kSettingsDialog, this,
                          [this](const platform::DialogItem& item, QWidget* host) -> QWidget* {
                              if (item.id != resources::IDC_BANKER_COLOR)
                                  return nullptr;
                              // The pointer is kept because OnInitDialog and the colour handlers
                              // use it untested: the template has to contain this item.
                              m_swatch = new CColorSwatch(*this, host);
                              return m_swatch;
                          });
    const auto onClick = [this](int id, void (CSettingsDlg::*handler)()) {
        // An id without a button behind it is skipped silently.
        if (auto* button = qobject_cast<QAbstractButton*>(Item(id)))
            connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(resources::IDC_BANKER_COLOR, &CSettingsDlg::OnColorSwatch);
    onClick(resources::IDC_DEFAULT_COLOR, &CSettingsDlg::OnDefaultColor);
    onClick(platform::IDOK, &CSettingsDlg::OnOK);
    onClick(platform::IDCANCEL, &CSettingsDlg::OnCancel);
}

CSettingsDlg::~CSettingsDlg() = default;

QWidget* CSettingsDlg::Item(int id) const {
    return platform::GetDlgItem(this, id);
}

int CSettingsDlg::DoModal() {
    // The boxes are filled once, from what SetSettings has stored by now; settings handed over
    // after that don't reach them.
    InitDialog();
    return exec();
}

void CSettingsDlg::InitDialog() {
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
}

void CSettingsDlg::OnInitDialog() {
    const auto check = [this](int id, std::int32_t value) {
        // Any value but 0 shows as ticked, and OK writes back 1: a 5 from the INI becomes 1.
        if (auto* box = qobject_cast<QAbstractButton*>(Item(id)))
            box->setChecked(value != 0);
    };
    check(resources::IDC_SILENCE, m_settings.silence);
    check(resources::IDC_REJECT_LOOK_CARDS, m_settings.rejectKanPaiAsk);
    check(resources::IDC_SILENCE_FOR_PASS, m_settings.silenceForPass);
    if (m_skinLibrary != nullptr)
        m_skinLibrary->RemoveWindowSkin(m_swatch->GetSafeHwnd(), 0);
    m_swatch->SetOwnerDraw();
    EnableDefaultColor();
}

// The way back is open only while the colour differs from the default, so each change of
// bankerColor must be followed by this call.
void CSettingsDlg::EnableDefaultColor() {
    if (QWidget* button = Item(resources::IDC_DEFAULT_COLOR))
        button->setEnabled(m_settings.bankerColor != kDefaultBankerColor);
}

void CSettingsDlg::OnDrawSwatch(QPainter& painter, const QRect& rect) const {
    painter.setPen(Qt::black);
    painter.setBrush(controls::ToQColor(BankerColorOf(m_settings)));
    // A one-pixel pen stays inside the item's rectangle, as the old rectangle call drew it.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CSettingsDlg::OnColorSwatch() {
    // An empty chooser counts as a cancelled one.
    const auto chosen = m_chooser ? m_chooser(BankerColorOf(m_settings), this) : std::nullopt;
    if (!chosen)
        return;
    m_settings.bankerColor = static_cast<std::int32_t>(*chosen);
    EnableDefaultColor();
    update();
    m_swatch->update();
}

void CSettingsDlg::OnDefaultColor() {
    m_settings.bankerColor = kDefaultBankerColor;
    m_swatch->update();
    EnableDefaultColor();
}

void CSettingsDlg::OnOK() {
    const auto checked = [this](int id) -> std::int32_t {
        const auto* box = qobject_cast<QAbstractButton*>(Item(id));
        return box != nullptr && box->isChecked() ? 1 : 0;
    };
    m_settings.silence = checked(resources::IDC_SILENCE);
    m_settings.rejectKanPaiAsk = checked(resources::IDC_REJECT_LOOK_CARDS);
    m_settings.silenceForPass = checked(resources::IDC_SILENCE_FOR_PASS);
    // It has to be done(), not accept(): accept() is overridden to call OnOK and would recurse
    // without end.
    done(platform::IDOK);
}

void CSettingsDlg::OnCancel() {
    // Escape arrives here too, through reject(), so it also ends the dialog with IDCANCEL.
    done(platform::IDCANCEL);
}

std::optional<controls::COLORREF> ChooseColorDialog(controls::COLORREF initial, QWidget* owner) {
    // Qt keeps one set of custom colours for the process; it starts out black here, as the chooser's
    // own array did.
    static const bool customColoursCleared = [] {
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, QColor(Qt::black));
        return true;
    }();
    (void)customColoursCleared;
    QColorDialog chooser(controls::ToQColor(initial), owner);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor colour = chooser.selectedColor();
    if (!colour.isValid())
        return std::nullopt;
    // Alpha is dropped, as a COLORREF carries only red, green and blue.
    return controls::RGB(colour.red(), colour.green(), colour.blue());
}

} // namespace client
