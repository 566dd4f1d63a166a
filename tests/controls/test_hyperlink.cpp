// The link control's colours in its states, its font, cursor and tooltip, and its click notice.

#include "controls/HyperLink.h"
#include "support_images.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSet>

#include <gtest/gtest.h>

namespace controls {
namespace {

// The colours drawn at full strength (glyph cores), apart from the background.
QSet<COLORREF> TextColours(QWidget& host) {
    // Smoothed glyph edges add many mixed colours, so callers only ask whether one exact colour is
    // present or absent.
    const QImage image = test::Grab(host);
    QSet<COLORREF> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(test::PixelAt(image, x, y));
    return colours;
}

struct LinkOnGrey {
    QWidget host;
    // Owned by host through Qt's parent link, so it must not be deleted here.
    CHyperLink* link;

    LinkOnGrey() {
        host.resize(80, 24);
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        // Mid grey is neither the black nor the white that the colour tests look for, so finding
        // either one means that text was drawn in it.
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        host.setPalette(pal);
        // The link inherits this font from its parent. Bold strokes at 16 pixels are wide enough
        // to hold pixels of the pure text colour, and the underline is there to show that the link
        // removes it.
        QFont bold = host.font();
        bold.setPixelSize(16);
        bold.setBold(true);
        bold.setUnderline(true);
        host.setFont(bold);
        link = new CHyperLink("同意", &host);
        link->setGeometry(0, 0, 80, 24);
    }
};

void Send(QWidget& widget, QEvent::Type type, QPoint at) {
    // The event carries the button state Qt uses: a move has no button of its own, and after a
    // release the button no longer counts as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(HyperLink, BlackTurnsWhileTheMouseIsOverIt) {
    LinkOnGrey f;
    // The third colour is the one shown under the mouse; the other two are black.
    f.link->SetColors(0, 0, 0xFFFFFF);
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);

    auto normal = TextColours(f.host);
    test::Keep(test::Grab(f.host), "hyperlink_normal");
    EXPECT_TRUE(normal.contains(black));
    EXPECT_FALSE(normal.contains(white));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(f.link, &enter);
    EXPECT_TRUE(f.link->IsHovering());
    auto hover = TextColours(f.host);
    test::Keep(test::Grab(f.host), "hyperlink_hover");
    EXPECT_TRUE(hover.contains(white));
    EXPECT_FALSE(hover.contains(black));

    // x = 200 lies beyond the link's width of 80. No leave event is sent, so the move alone has to
    // end the hover state.
    Send(*f.link, QEvent::MouseMove, {200, 5}); // outside, as while a button is held
    EXPECT_FALSE(f.link->IsHovering());
    EXPECT_TRUE(TextColours(f.host).contains(black));
}

TEST(HyperLink, DefaultsFontCursorAndTooltip) {
    LinkOnGrey f;
    // A COLORREF keeps blue in its high byte, so 0xEE0000 is the blue RGB(0, 0, 0xEE) that the
    // next check looks for.
    EXPECT_EQ(f.link->CurrentColor(), 0xEE0000u);
    EXPECT_TRUE(TextColours(f.host).contains(RGB(0, 0, 0xEE)));
    EXPECT_FALSE(f.link->font().underline());
    EXPECT_TRUE(f.link->font().bold()) << "otherwise the dialog's font";
    EXPECT_EQ(f.link->toolTip(), "同意");
    // The tooltip keeps the text the link was created with and does not follow later changes.
    f.link->setText("changed later");
    EXPECT_EQ(f.link->toolTip(), "同意");
    EXPECT_EQ(f.link->cursor().shape(), Qt::PointingHandCursor);

    // An empty value removes the link's own cursor, after which Qt no longer marks the widget as
    // having one.
    f.link->SetLinkCursor(std::nullopt);
    EXPECT_FALSE(f.link->testAttribute(Qt::WA_SetCursor));
}

TEST(HyperLink, ClickTellsTheParentAndChangesNothing) {
    LinkOnGrey f;
    int clicks = 0;
    QObject::connect(f.link, &CHyperLink::clicked, [&] { ++clicks; });
    // Kept to show that a click leaves no visited colour behind.
    const COLORREF before = f.link->CurrentColor();
    Send(*f.link, QEvent::MouseButtonPress, {5, 5});
    Send(*f.link, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.link->CurrentColor(), before);
    Send(*f.link, QEvent::MouseButtonPress, {5, 5});
    // The press is inside but the release at x = 300 is outside, so the count stays at 1.
    Send(*f.link, QEvent::MouseButtonRelease, {300, 5});
    EXPECT_EQ(clicks, 1) << "released outside is no click";
}

} // namespace
} // namespace controls
