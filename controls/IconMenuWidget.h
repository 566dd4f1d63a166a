#pragma once
// The window of a CIconMenu: a Qt menu whose items are measured and drawn by the CIconMenu that owns it,
// one action per record, in the records' order.

#include <QMenu>
#include <QProxyStyle>

namespace controls {

class CIconMenu;

class IconMenuWidget : public QMenu {
    Q_OBJECT
public:
    explicit IconMenuWidget(CIconMenu& owner);

    CIconMenu& Owner() const { return m_owner; }
    // The edge around the items, as the system draws a menu's frame.
    static constexpr int kFrame = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CIconMenu& m_owner;
};

// Sizes the items as the owner measures them and lets greyed items be highlighted, the way the classic
// look shows them.
class IconMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace controls
