#pragma once
// The program's own button for the skin menu, standing in for a skin library's caption button: clicked, it
// asks the main frame (its window) for the menu with WM_GAME_SKIN_MENU and its own rectangle. The game
// places it where its panes leave room; taller than wide, it writes its label one character a line.

#include <QAbstractButton>

namespace framework {

class CSkinCaptionButton : public QAbstractButton {
public:
    explicit CSkinCaptionButton(QWidget* parent);

    // The rectangle the message carries: relative to the frame window's outer top-left corner, as the
    // frame adds its own top to the bottom to find where the menu opens.
    QRect MenuButtonRect() const;
    // Sends the message, as a click does.
    void AskForMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hot = false;
};

} // namespace framework
