#pragma once
// What the modal and the modeless timed message box share: the dialog built from its template, the icon
// and the Cancel rule of the message-box type, the text fitted into the box, Enter and Space answering OK,
// and the countdown that answers by itself when the seconds run out.

#include "controls/ColorRef.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageReceiver.h"

#include <QDialog>
#include <QString>

namespace framework {

// Message-box types, as the callers pass them.
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONASTERISK = 0x40;

struct TimedMsgSettings {
    QString text;
    QString okText; // empty: the template's "确定"
    QString cancelText; // empty: the template's "取消"
    QString caption; // the application's title; empty keeps the template's
    int seconds = 10;
    int type = 0; // 0, MB_ICONHAND, MB_ICONQUESTION | MB_OKCANCEL, MB_ICONEXCLAMATION, MB_ICONASTERISK | MB_OKCANCEL
    int extraHeight = 0; // pixels; with both extras 0 the box measures the text itself
    int extraWidth = 0;
    bool okOnly = false; // hide Cancel and centre OK
    bool okFocus = false; // the keyboard focus starts on OK
    controls::COLORREF textColor = 0;
};

class CTimedMsgBase : public QDialog, public platform::MessageReceiver {
public:
    static constexpr platform::UINT_PTR kCountdownTimer = 1;

    // Runs the dialog's initialisation once; showing the box does it when it hasn't run yet.
    void InitDialog();

    int SecondsLeft() const { return m_secondsLeft; }
    const TimedMsgSettings& Settings() const { return m_settings; }
    // The extra size the box ended up with (given, or measured from the text).
    int ExtraHeight() const { return m_settings.extraHeight; }
    int ExtraWidth() const { return m_settings.extraWidth; }
    bool IsCancelEnabled() const;

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    virtual void DisableCancel();
    virtual void FitText();
    virtual void GrowForText();
    virtual void WidenForText();
    virtual void CenterOkButton();

    // The two answers.
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;

protected:
    CTimedMsgBase(TimedMsgSettings settings, QWidget* parent);
    ~CTimedMsgBase() override;

    virtual void OnInitDialog();
    void KillCountdown();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent* event) override;

    QWidget* Item(int id) const;

private:
    void OnCountdown();
    void SetIcon(int type);

    TimedMsgSettings m_settings;
    int m_secondsLeft;
    platform::UINT_PTR m_timer = 0;
    bool m_initialised = false;
};

} // namespace framework
