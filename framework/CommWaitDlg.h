#pragma once
// The status window: a text over the skin's picture and the wait bar, shown while the client connects,
// checks its version, enters the game or opens an address. It takes no input; it is hidden by its own
// timer or by whoever shows it.
//
// Its messages and timers (and the bar's) go on while the GUI thread sits in a blocking wait, so it keeps
// painting and its bar keeps moving while a request is outstanding.

#include "controls/ColorRef.h"

#include "platform/ui/MessageReceiver.h"

#include <QDialog>
#include <QPixmap>

#include <string>

class QLabel;

namespace framework {

class CWaitBar;

class CCommWaitDlg : public QDialog, public platform::MessageReceiver {
public:
    static constexpr unsigned kBarPeriodMs = 200;
    static constexpr controls::COLORREF kDefaultBarForeground = 0x1A462E;
    static constexpr controls::COLORREF kDefaultBarBackground = 0x429473;

    // Built hidden from its template, with the skin of `skinIniPath` (empty: no skin).
    explicit CCommWaitDlg(const std::string& skinIniPath, QWidget* parent = nullptr);
    ~CCommWaitDlg() override;

    // Shows the text in front of everything; with seconds above 0 the window hides itself that much later
    // (a later call restarts the count). With 0 an earlier count keeps running.
    void ShowText(const QString& text, int seconds);

    // The picture and bar colours of the skin now set.
    void LoadSkin();
    void PaintBackground(QPainter& painter, const QRect& rect) const;

    CWaitBar& WaitBar() const { return *m_bar; }
    QString Text() const;
    const std::string& SkinPath() const { return m_skinPath; }
    bool HasBackgroundPicture() const { return !m_background.isNull(); }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    // Enter and Escape do nothing.
    void accept() override {}
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr platform::UINT_PTR kHideTimerId = 100;

    void OnInitDialog(const std::string& skinIniPath);
    // The skin of that skin.ini (empty: none), loaded and painted: at the start, and on WM_GAME_SKIN_COMMAND
    // from the frame.
    void SetSkinPath(const std::string& skinIniPath);

    platform::UINT_PTR m_hideTimer = 0;
    QPixmap m_background;
    CWaitBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
    std::string m_skinPath;
};

} // namespace framework
