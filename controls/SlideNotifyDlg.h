#pragma once
// A small modeless popup that slides up out of the bottom of the screen's work area, stays a while
// without taking the focus, slides back down and deletes itself. Its background is a vertical gradient.
//
// The object deletes itself when its window goes: owners hold it through a QPointer.

#include "controls/ColorRef.h"
#include "controls/GdiDraw.h"
#include "controls/Gradient.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageReceiver.h"

#include <QDialog>
#include <QPointer>

namespace controls {

class CSlideNotifyDlg : public QDialog, public platform::MessageReceiver {
    Q_OBJECT
public:
    static constexpr platform::UINT_PTR kSlideTimer = 10;
    static constexpr platform::UINT_PTR kStayTimer = 100;
    static constexpr int kSlideStep = 5;
    static constexpr int kSlidePeriodMs = 20;

    CSlideNotifyDlg();
    ~CSlideNotifyDlg() override;

    void SetTopColor(COLORREF color) { m_topColor = color; }
    void SetBottomColor(COLORREF color) { m_bottomColor = color; }
    void SetSize(int width, int height);
    void SetStaySeconds(int seconds) { m_stayMs = seconds * 1000; }
    void SetLeft(int x) { m_left = x; }
    // The line the popup slides out of moves n pixels up from the work area's bottom.
    void RaiseBottom(int n) { m_bottom = m_workArea.bottom - n; }

    // Builds the popup from its template (null: no controls), brings `keepInFront` back to the front and
    // starts sliding up.
    bool Popup(const platform::DialogTemplate* dialog, QWidget* keepInFront = nullptr);
    // Slides down from wherever it is.
    void SlideOut();

    // The popups on the screen now: sliding or staying.
    static int NotifiersOnScreen();

    const WinRect& CurrentRect() const { return m_rect; }
    int LeftPosition() const { return m_left; }
    int StayMs() const { return m_stayMs; }
    bool IsShowing() const { return m_showing; }
    const WinRect& WorkArea() const { return m_workArea; }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    // The three hooks that run at most once per program run, in the order of their flags.
    enum class OnceHook { ShowHalf, HideTwoThirds, HideHalf };
    // True while the hook has not run yet in this run of the program.
    static bool HookPending(OnceHook hook);

protected:
    // Called once the template's controls are made; derived popups fill them in here.
    virtual bool OnInitDialog() { return true; }
    // Makes a control of the template in place of the default one (a link, say); null keeps the default.
    virtual QWidget* CreateControl(const platform::DialogItem& item, QWidget* parent);

    virtual void OnHideTwoThirds() {}
    virtual void OnShowHalf() {}
    virtual void OnShown() {}
    virtual void OnHideHalf() {}

    void paintEvent(QPaintEvent* event) override;

private:
    void OnSlideTick();
    void MoveToRect();
    void DestroyWindow();
    bool TakeHook(OnceHook hook);

    COLORREF m_bottomColor = 0xFFFFFF;
    COLORREF m_topColor = 0;
    WinRect m_rect;
    WinRect m_workArea;
    int m_bottom;
    int m_left = 0;
    int m_width = 240;
    int m_height = 120;
    int m_stayMs = 3000;
    bool m_showing = true;
    bool m_onScreen = false;
    CGradient m_gradient;
};

} // namespace controls
