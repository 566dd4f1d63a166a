#pragma once
// The timed message boxes. The modal one asks a question and returns the answer (IDOK or IDCANCEL); the
// modeless one shows an end-of-table text and, when it closes by a button or by its countdown, closes the
// main window, which ends the game.

#include "framework/TimedMsgBase.h"

namespace framework {

class CTimedMsgBox : public CTimedMsgBase {
public:
    CTimedMsgBox(TimedMsgSettings settings, QWidget* parent);

    // Runs until a button, a key or the countdown answers; the seconds left stay in SecondsLeft().
    int DoModal();
    bool HasEnded() const { return m_result != 0; }
    int Result() const { return m_result; }

    void OnOK() override { EndDialog(platform::IDOK); }
    void OnCancel() override { EndDialog(platform::IDCANCEL); }

private:
    void EndDialog(int result);

    int m_result = 0;
};

class CTimedMsgWnd : public CTimedMsgBase {
public:
    // Shows the box at once, centred on `parent`. It deletes itself when it ends, after posting WM_CLOSE
    // to `mainWindow`. Seconds of 0 or fewer count from 10.
    static CTimedMsgWnd* Create(TimedMsgSettings settings, QWidget* parent, platform::HWND mainWindow);

    void OnOK() override { EndTimedMsg(); }
    void OnCancel() override { EndTimedMsg(); }

protected:
    void OnInitDialog() override;

private:
    CTimedMsgWnd(TimedMsgSettings settings, QWidget* parent, platform::HWND mainWindow);
    void EndTimedMsg();
    void PostNcDestroy();

    platform::HWND m_mainWindow;
    bool m_ended = false;
};

} // namespace framework
