#pragma once
// The owner-drawn push button: flat (no edge; the background changes while the mouse is over it) or 3-D,
// with one or two icons, a greyed icon made on the fly, six state colours, a centred word-wrapped label, a
// tooltip and hover tracking.

#include "controls/ColorRef.h"

#include <QImage>
#include <QPushButton>

#include <array>
#include <cstdint>

class QPainter;

namespace controls {

enum ButtonColorIndex : int {
    BTN_COLOR_BK_HOT = 0,
    BTN_COLOR_FG_HOT = 1,
    BTN_COLOR_BK_NORMAL = 2,
    BTN_COLOR_FG_NORMAL = 3,
    BTN_COLOR_BK_FOCUS = 4,
    BTN_COLOR_FG_FOCUS = 5,
};

// The setters' answers.
inline constexpr int kButtonOk = 0;
inline constexpr int kButtonBadIcon = 1;
inline constexpr int kButtonBadIndex = 3;
inline constexpr int kButtonBadOffset = 5;

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    // Passed as the normal icon: make it a greyed copy of the hot icon.
    struct GreyedCopy {};

    explicit CIconButton(QWidget* parent = nullptr);
    ~CIconButton() override;

    // As the normal icon's resource id: a greyed copy of the hot icon; 0 means no normal icon.
    static constexpr int kGreyedIcon = -2;
    // Icon resources at their own size; a missing hot icon leaves the button without icons.
    int LoadIcons(int hotId, int normalId);
    // A null hot icon leaves the button without icons; a null normal icon means the hot icon is used in
    // every state.
    int SetIcons(const QImage& hot, const QImage& normal = QImage());
    int SetIcons(const QImage& hot, GreyedCopy);
    int SetFlat(bool flat, bool redraw = true);
    int SetColor(std::uint8_t index, COLORREF color, bool redraw = true);
    int GetColor(std::uint8_t index, COLORREF& color) const;
    int AdjustColor(std::uint8_t index, std::int16_t offset, bool redraw = true);
    int SetDefaultColors(bool redraw = true);
    // A null text does nothing.
    int SetTooltipText(const QString& text, bool activate = true);
    // The default push button of its dialog: a 3-D one is framed in black even without the focus.
    void SetDefaultButton(bool on);

    bool IsHot() const { return m_hot; }
    bool IsFlatButton() const { return m_flatButton; }
    const QImage& HotIcon() const { return m_hotIcon; }
    const QImage& NormalIcon() const { return m_normalIcon; }

    // The drawing of one state into `painter`, over the item rectangle (0, 0, width, height).
    void DrawItem(QPainter& painter, bool pressed, bool focused, bool disabled);

protected:
    virtual void DrawBackground(QPainter& painter, const QRect& rect);
    virtual int DrawBorder(QPainter& painter, const QRect& rect);
    virtual void DrawIcon(QPainter& painter, bool hasLabel, const QRect& item, QRect& label, bool pressed,
                          bool disabled);
    virtual void DrawLabel(QPainter& painter, const QString& text, QRect label, bool pressed, bool disabled);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CancelHover();
    void Redraw(bool redraw);

    int m_marginX = 3;
    int m_marginY = 3;
    int m_pressedOffsetX = 1;
    int m_pressedOffsetY = 1;
    bool m_flatButton = true;
    bool m_hot = false;
    // The state of the paint in progress.
    bool m_pressed = false;
    bool m_focused = false;
    bool m_defaultButton = false;
    bool m_drawBorder = true;
    std::array<COLORREF, 6> m_colors{};
    QString m_tooltip;
    QImage m_hotIcon;
    QImage m_normalIcon;
};

} // namespace controls
