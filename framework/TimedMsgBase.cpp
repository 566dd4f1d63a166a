/*
 * Runs the timed message box from its settings to an answer. The constructor builds the dialog and
 * wires its buttons and key filter; InitDialog then fills in the texts, starts a one-second timer
 * and fits the layout. Buttons, keys, window closing and the countdown all end in OnOK or
 * OnCancel, which the derived classes supply. Whether Cancel is enabled, as set by the message
 * type, decides how closing and a timeout are answered.
 */
#include "framework/TimedMsgBase.h"

#include "framework/Sounds.h"

#include "resources/TimedMsgDialog.h"

#include "controls/QtColors.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace framework {

namespace {

constexpr int kIconSize = 32;

// Used for both showing and measuring the text, so that the two agree on its line breaks.
QString DialogText(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

CTimedMsgBase::CTimedMsgBase(TimedMsgSettings settings, QWidget* parent)
    : QDialog(nullptr), m_settings(std::move(settings)), m_secondsLeft(m_settings.seconds) {
    platform::BuildDialog(resources::kTimedMsgDialog, this);
    // The builder gives a parentless host its window kind; the parent comes afterwards so it keeps it.
    if (parent)
        setParent(parent, windowFlags());
    // A key press goes first to the child with the focus, so each child is filtered; the dialog
    // filters itself for the case where no child has it.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    if (auto* ok = qobject_cast<QPushButton*>(Item(platform::IDOK)))
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    if (auto* cancel = qobject_cast<QPushButton*>(Item(platform::IDCANCEL)))
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CTimedMsgBase::~CTimedMsgBase() {
    KillCountdown();
}

QWidget* CTimedMsgBase::Item(int id) const {
    return platform::GetDlgItem(this, id);
}

// Looks at the enabled state, not at visibility: okOnly hides Cancel without disabling it.
bool CTimedMsgBase::IsCancelEnabled() const {
    const QWidget* cancel = Item(platform::IDCANCEL);
    return cancel && cancel->isEnabled();
}

// Kept out of the constructor because OnInitDialog is virtual, and a derived override is not
// reached while the base is being constructed.
void CTimedMsgBase::InitDialog() {
    if (m_initialised)
        return;
    // Set before the call, so that a nested InitDialog cannot start a second timer or enlarge the
    // box twice.
    m_initialised = true;
    OnInitDialog();
}

void CTimedMsgBase::OnInitDialog() {
    if (!m_settings.caption.isEmpty())
        setWindowTitle(m_settings.caption);
    SetIcon(m_settings.type);

    auto* message = qobject_cast<QLabel*>(Item(resources::IDC_TIMED_TEXT));
    message->setText(DialogText(m_settings.text));
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, controls::ToQColor(m_settings.textColor));
    message->setPalette(palette);
    if (!m_settings.okText.isEmpty())
        qobject_cast<QPushButton*>(Item(platform::IDOK))->setText(m_settings.okText);
    if (!m_settings.cancelText.isEmpty())
        qobject_cast<QPushButton*>(Item(platform::IDCANCEL))->setText(m_settings.cancelText);

    m_timer = platform::SetTimer(GetSafeHwnd(), kCountdownTimer, 1000);
    qobject_cast<QLabel*>(Item(resources::IDC_TIMED_SECONDS))->setText(QString::number(m_secondsLeft));

    // The order matters: FitText stores the extra height that GrowForText applies, and OK can be
    // centred only once the width is final.
    FitText();
    GrowForText();
    WidenForText();
    CenterOkButton();
    if (m_settings.okFocus)
        Item(platform::IDOK)->setFocus();
    PlaySoundResource(SND_MSGBOX);
}

// The whole value is compared, not single bits, as MB_ICONEXCLAMATION (0x30) contains the bits of
// both MB_ICONHAND and MB_ICONQUESTION. The types without MB_OKCANCEL also disable Cancel.
void CTimedMsgBase::SetIcon(int type) {
    QStyle::StandardPixmap icon;
    switch (type) {
    case 0:
        DisableCancel();
        icon = QStyle::SP_MessageBoxInformation;
        break;
    case MB_ICONASTERISK | MB_OKCANCEL:
        icon = QStyle::SP_MessageBoxInformation;
        break;
    case MB_ICONHAND:
        DisableCancel();
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case MB_ICONQUESTION | MB_OKCANCEL:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    case MB_ICONEXCLAMATION:
        DisableCancel();
        icon = QStyle::SP_MessageBoxWarning;
        break;
    // Other combinations, such as MB_ICONHAND | MB_OKCANCEL, leave the template's icon and Cancel
    // untouched.
    default:
        return;
    }
    auto* picture = qobject_cast<QLabel*>(Item(resources::IDC_TIMED_ICON));
    // An icon control takes the icon's own size.
    picture->resize(kIconSize, kIconSize);
    picture->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(kIconSize, kIconSize));
}

void CTimedMsgBase::DisableCancel() {
    Item(platform::IDCANCEL)->setEnabled(false);
    // Qt hides a visible window when its flags change, so this must run before the box is shown,
    // as it does from InitDialog.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void CTimedMsgBase::FitText() {
    // A size given by the caller, even in one direction only, turns measuring off.
    if (m_settings.extraHeight != 0 || m_settings.extraWidth != 0)
        return;
    const QWidget* message = Item(resources::IDC_TIMED_TEXT);
    // Only the text's own line breaks make lines here, as the box is sized before any wrapping.
    const QRect measured =
        QFontMetrics(message->font())
            .boundingRect(QRect(0, 0, message->width(), 0), Qt::AlignLeft | Qt::AlignTop, DialogText(m_settings.text));
    // A label 40 pixels high with text measuring 64 gives 24 extra; text that fits leaves 0 and
    // the box never shrinks.
    if (measured.height() > message->height())
        m_settings.extraHeight = measured.height() - message->height();
}

void CTimedMsgBase::GrowForText() {
    const int h = m_settings.extraHeight;
    if (h == 0)
        return;
    resize(width(), height() + h);
    // The buttons and the seconds move down by the height the text gains, so they keep their
    // distance from it.
    for (int id : {platform::IDOK, platform::IDCANCEL, resources::IDC_TIMED_SECONDS}) {
        QWidget* item = Item(id);
        item->move(item->x(), item->y() + h);
    }
    QWidget* message = Item(resources::IDC_TIMED_TEXT);
    message->resize(message->width(), message->height() + h);
}

void CTimedMsgBase::WidenForText() {
    const int w = m_settings.extraWidth;
    if (w == 0)
        return;
    resize(width() + w, height());
    QWidget* message = Item(resources::IDC_TIMED_TEXT);
    message->resize(message->width() + w, message->height());
    // Moving these by the full extra width keeps their distance from the right edge.
    for (int id : {platform::IDOK, platform::IDCANCEL, resources::IDC_TIMED_SECONDS}) {
        QWidget* item = Item(id);
        item->move(item->x() + w, item->y());
    }
}

void CTimedMsgBase::CenterOkButton() {
    if (!m_settings.okOnly)
        return;
    Item(platform::IDCANCEL)->hide();
    QWidget* ok = Item(platform::IDOK);
    // Replaces any x set by the widening: a box 300 wide with a button of 80 puts it at 110.
    ok->move((width() - ok->width()) / 2, ok->y());
}

platform::LRESULT CTimedMsgBase::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                           platform::MessageBlockPtr) {
    if (message == platform::WM_TIMER && wParam == kCountdownTimer) {
        OnCountdown();
    } else if (message == platform::WM_COMMAND) {
        if (platform::LOWORD(wParam) == platform::IDOK)
            OnOK();
        else if (platform::LOWORD(wParam) == platform::IDCANCEL)
            OnCancel();
    }
    return 0;
}

void CTimedMsgBase::OnCountdown() {
    // A box given no time at all answers at its first tick rather than counting below zero for ever.
    if (--m_secondsLeft > 0) {
        // With 10 seconds the label runs from 10 down to 1, and the tenth tick answers without
        // showing 0.
        qobject_cast<QLabel*>(Item(resources::IDC_TIMED_SECONDS))->setText(QString::number(m_secondsLeft));
        return;
    }
    // A timeout counts as Cancel where that is allowed; otherwise OK is the only answer left.
    if (IsCancelEnabled())
        OnCancel();
    else
        OnOK();
}

// May be called repeatedly: clearing m_timer makes later calls, such as the destructor's after an
// answer, do nothing.
void CTimedMsgBase::KillCountdown() {
    if (m_timer != 0) {
        platform::KillTimer(GetSafeHwnd(), m_timer);
        m_timer = 0;
    }
}

bool CTimedMsgBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Whichever button has the focus, these keys answer OK.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            OnOK();
            // Consumes the key, so a focused Cancel button does not act on Space as well. Other
            // keys go on to QDialog, where Escape leads to reject.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and the caption's Close button are Cancel, and only while Cancel may be pressed.
void CTimedMsgBase::reject() {
    if (IsCancelEnabled())
        OnCancel();
}

// Sends QDialog's own acceptance through the same answer as the button, so the derived class can
// record its result.
void CTimedMsgBase::accept() {
    OnOK();
}

void CTimedMsgBase::closeEvent(QCloseEvent* event) {
    // Refuses Qt's own closing in every case; the box goes away only through an answer.
    event->ignore();
    if (IsCancelEnabled())
        OnCancel();
}

} // namespace framework
