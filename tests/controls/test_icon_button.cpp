// The icon button's colours, greyed icon, hover rules and drawing, checked on grabbed pixels.

#include "controls/ButtonColors.h"
#include "controls/IconButton.h"
#include "controls/SysColors.h"
#include "support_images.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace controls {
namespace {

// Draws the icon button into off-screen images and compares single pixels and pixel counts with
// exact colours, so a shift of one pixel makes a test fail. SolidIcon supplies an icon whose edges
// are easy to locate, and Draw calls DrawItem directly with the pressed, focused and disabled
// states as arguments, so no window has to be shown. SendMouse delivers events straight to the
// button for the hover and click tests. Each test builds its own button, so colours, icons and
// hover state don't carry over.
QImage SolidIcon(QColor colour, int size = 16) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(colour);
    return icon;
}

// The image takes the button's current size, so resize the button first. The magenta ground makes
// any pixel that DrawItem leaves unpainted differ from the colours expected below.
QImage Draw(CIconButton& button, bool pressed, bool focused, bool disabled = false) {
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.DrawItem(painter, pressed, focused, disabled);
    return image;
}

// In Qt a move event names no button of its own; buttons held during the move are given only in
// the button set. sendEvent returns after the event is handled, so the state can be checked on the
// next line.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(IconButtonColors, AdjustMovesAllChannelsTogether) {
    struct Case {
        COLORREF colour;
        int offset;
        COLORREF result;
    };
    // The offset is cut to what the channel nearest the limit can still take, which keeps the
    // differences between channels. With 250, 100, 10 and +20, red has room for only 5, giving
    // 255, 105, 15. With -20, blue can lose only 10, giving 240, 90, 0.
    const Case cases[] = {
        {RGB(255, 255, 255), -255, RGB(0, 0, 0)},  {RGB(250, 100, 10), 20, RGB(255, 105, 15)},
        {RGB(250, 100, 10), -20, RGB(240, 90, 0)}, {RGB(10, 20, 30), 0, RGB(10, 20, 30)},
        {RGB(0, 0, 0), 255, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustColorChannels(c.colour, c.offset), c.result) << c.colour << " " << c.offset;

    CIconButton button;
    // Offsets from -255 to 255 are accepted, so 256 is the first one refused on either side. The
    // colour indexes run from 0 to 5, which makes 6 the first bad index.
    EXPECT_EQ(button.AdjustColor(BTN_COLOR_BK_HOT, 256), kButtonBadOffset);
    EXPECT_EQ(button.AdjustColor(BTN_COLOR_BK_HOT, -256), kButtonBadOffset);
    EXPECT_EQ(button.AdjustColor(6, 1), kButtonBadIndex);
    EXPECT_EQ(button.SetColor(6, 0), kButtonBadIndex);
    EXPECT_EQ(button.SetColor(BTN_COLOR_BK_HOT, RGB(255, 255, 255)), kButtonOk);
    EXPECT_EQ(button.AdjustColor(BTN_COLOR_BK_HOT, -255), kButtonOk);
    // Starts at a value other than black, so a GetColor that wrote nothing would not pass.
    COLORREF hot = 1;
    button.GetColor(BTN_COLOR_BK_HOT, hot);
    EXPECT_EQ(hot, RGB(0, 0, 0));
}

TEST(IconButtonColors, SystemColourChangeRestoresTheSystemColours) {
    CIconButton button;
    for (std::uint8_t i = 0; i < 6; ++i)
        button.SetColor(i, RGB(1, 2, 3));
    // The palette event alone must undo the colours set above; no other call is made in between.
    QEvent change(QEvent::ApplicationPaletteChange);
    QApplication::sendEvent(&button, &change);
    for (std::uint8_t i = 0; i < 6; ++i) {
        COLORREF c = 0;
        button.GetColor(i, c);
        // Even indexes hold backgrounds and odd ones hold text colours, so the six entries form
        // three pairs.
        EXPECT_EQ(c, GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT)) << int(i);
    }
}

TEST(IconButtonIcons, GreyedCopyKeepsBlackAndTruncatesTheGrey) {
    QImage icon(3, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgb(0, 0, 0));
    icon.setPixel(1, 0, qRgb(255, 0, 0));
    // ARGB32 is not premultiplied, so a fully transparent pixel still carries its blue of 255 and
    // the greying has something to work on.
    icon.setPixel(2, 0, qRgba(0, 0, 255, 0));
    const QImage grey = MakeGreyedImage(icon);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 0, 0));
    // Red weighs 0.299 in the grey value: 0.299 * 255 is 76.245, stored as 76 in all three
    // channels.
    EXPECT_EQ(grey.pixel(1, 0), qRgb(76, 76, 76));
    EXPECT_EQ(qAlpha(grey.pixel(2, 0)), 0);
    EXPECT_EQ(qRed(grey.pixel(2, 0)), 29); // 0.114 * 255, and the mask stays

    CIconButton button;
    // The first argument is the hot icon, the second the normal one; kGreyedIcon asks for a normal
    // icon made from the hot one.
    EXPECT_EQ(button.LoadIcons(128, CIconButton::kGreyedIcon), kButtonOk);
    ASSERT_FALSE(button.HotIcon().isNull()) << "the program's own icon resource";
    EXPECT_FALSE(button.NormalIcon().isNull());
    // Loading again replaces both icons, so the greyed copy from the call before must not survive
    // a normal icon of 0.
    button.LoadIcons(128, 0);
    EXPECT_TRUE(button.NormalIcon().isNull());
    button.LoadIcons(999999, 128);
    EXPECT_TRUE(button.HotIcon().isNull()) << "a missing hot icon: no icons at all";
    EXPECT_TRUE(button.NormalIcon().isNull());

    button.SetIcons(icon, CIconButton::GreyedCopy{});
    EXPECT_EQ(button.NormalIcon().pixel(1, 0), qRgb(76, 76, 76));
    // The same rule as for resources: without a hot icon, a valid normal icon is dropped too.
    button.SetIcons(QImage(), icon);
    EXPECT_TRUE(button.HotIcon().isNull());
    EXPECT_TRUE(button.NormalIcon().isNull());
}

TEST(IconButtonPaint, FlatIconSitsAtTheMarginAndMovesWhenPressed) {
    CIconButton button;
    button.resize(60, 24);
    button.setText("面");
    button.SetIcons(SolidIcon(Qt::green));
    const COLORREF green = RGB(0, 255, 0);

    const QImage up = Draw(button, false, false);
    test::Keep(up, "icon_button_flat");
    // The icon is 16 pixels high in a button of 24, so it starts at y = (24 - 16) / 2 = 4. With a
    // left margin of 3 it covers x 3 to 18 and y 4 to 19, and these are its opposite corners.
    EXPECT_EQ(test::PixelAt(up, 3, 4), green);
    EXPECT_EQ(test::PixelAt(up, 18, 19), green);
    EXPECT_NE(test::PixelAt(up, 2, 4), green);
    EXPECT_NE(test::PixelAt(up, 3, 3), green);
    EXPECT_EQ(test::PixelAt(up, 0, 0), GetSysColor(COLOR_BTNFACE)); // flat: no edge

    const QImage down = Draw(button, true, false);
    // Pressing moves the icon by one pixel right and down, so its first corner goes from (3, 4) to
    // (4, 5).
    EXPECT_EQ(test::PixelAt(down, 4, 5), green);
    EXPECT_NE(test::PixelAt(down, 3, 4), green);

    // Without a label the icon is centred.
    button.setText(QString());
    // Centred across 60 pixels, the icon starts at (60 - 16) / 2 = 22.
    const QImage centred = Draw(button, false, false);
    EXPECT_EQ(test::PixelAt(centred, 22, 4), green);
    EXPECT_NE(test::PixelAt(centred, 21, 4), green);
}

TEST(IconButtonPaint, FlatButtonsNeverShowTheFocus) {
    CIconButton button;
    button.resize(40, 24);
    button.setText("OK");
    // Compares the whole images, so a focus mark anywhere on the button would be found.
    EXPECT_EQ(Draw(button, false, true), Draw(button, false, false));
}

TEST(IconButtonPaint, ThreeDimensionalEdgesFrameAndFocus) {
    CIconButton button;
    button.SetFlat(false);
    button.resize(40, 24);

    const QImage plain = Draw(button, false, false);
    test::Keep(plain, "icon_button_3d");
    // Row 10 and column 20 cross the edges away from the corners, where two sides meet. The right
    // and bottom edges are two pixels thick, dark shadow outside and shadow inside.
    EXPECT_EQ(test::PixelAt(plain, 0, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(test::PixelAt(plain, 39, 10), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(test::PixelAt(plain, 38, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(test::PixelAt(plain, 20, 23), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(test::PixelAt(plain, 20, 22), GetSysColor(COLOR_BTNSHADOW));

    const QImage pressed = Draw(button, true, false);
    // Pressed, the outer line is the shadow colour on the left and right alike, in place of
    // highlight and dark shadow.
    EXPECT_EQ(test::PixelAt(pressed, 0, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(test::PixelAt(pressed, 39, 10), GetSysColor(COLOR_BTNSHADOW));

    // The default button is framed in black even without the focus; the edge moves one pixel in.
    button.SetDefaultButton(true);
    const QImage framed = Draw(button, false, false);
    test::Keep(framed, "icon_button_3d_default");
    EXPECT_EQ(test::PixelAt(framed, 0, 10), RGB(0, 0, 0));
    EXPECT_EQ(test::PixelAt(framed, 39, 10), RGB(0, 0, 0));
    EXPECT_EQ(test::PixelAt(framed, 1, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(framed, Draw(button, false, false)) << "no focus rectangle without the focus";

    // Compared with the framed image rather than the plain one, because the default frame has
    // already moved the edge.
    const QImage focused = Draw(button, false, true);
    test::Keep(focused, "icon_button_3d_focus");
    // The dotted focus frame, three pixels inside the working rectangle (which starts at 1).
    EXPECT_NE(test::PixelAt(focused, 4, 4), test::PixelAt(framed, 4, 4));
}

TEST(IconButtonPaint, DisabledLabelAndIconAreEmbossed) {
    CIconButton button;
    button.SetFlat(false);
    button.resize(80, 28);
    QFont font = button.font();
    font.setPixelSize(14);
    // Without antialiasing the strokes have pure colours, which the exact colour counts below
    // depend on.
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    button.setText("出牌");
    button.SetIcons(SolidIcon(Qt::darkBlue));
    const QImage enabled = Draw(button, false, false);
    const QImage disabled = Draw(button, false, false, true);
    test::Keep(enabled, "icon_button_3d_label");
    test::Keep(disabled, "icon_button_3d_disabled");
    auto count = [](const QImage& image, COLORREF colour, QRect area) {
        int n = 0;
        // QRect's bottom and right are the last row and column inside the area, hence the
        // inclusive loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test::PixelAt(image, x, y) == colour;
        return n;
    };
    // Begins to the right of the icon, which ends at x 18, so icon pixels can't enter the label
    // counts.
    const QRect labelArea(24, 3, 52, 22);
    const QRect iconArea(3, 6, 16, 16);
    EXPECT_GT(count(enabled, 0, labelArea), 10);
    EXPECT_EQ(count(disabled, 0, labelArea), 0);
    EXPECT_GT(count(disabled, GetSysColor(COLOR_BTNSHADOW), labelArea), 10);
    EXPECT_GT(count(disabled, GetSysColor(COLOR_BTNHIGHLIGHT), labelArea), 10);
    EXPECT_EQ(count(disabled, RGB(0, 0, 128), iconArea), 0);
    // The icon area holds 16 * 16 = 256 pixels; more than 200 must be in the shadow colour.
    EXPECT_GT(count(disabled, GetSysColor(COLOR_BTNSHADOW), iconArea), 200);
}

TEST(IconButtonHover, FlatButtonLightsUpUnlessADragEnters) {
    CIconButton button;
    button.resize(24, 24);
    // Makes the hot background black, white lowered by 255, so it can't be mistaken for the button
    // face.
    button.SetColor(BTN_COLOR_BK_HOT, RGB(255, 255, 255), false);
    button.AdjustColor(BTN_COLOR_BK_HOT, -255, false);

    // A move with the left button held is a drag coming in from elsewhere and must not light the
    // button.
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(button.IsHot());
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(button.IsHot());
    // With no icon and no label, the centre pixel shows the bare background.
    EXPECT_EQ(test::PixelAt(Draw(button, false, false), 12, 12), RGB(0, 0, 0));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(test::PixelAt(Draw(button, false, false), 12, 12), GetSysColor(COLOR_BTNFACE));

    // The 3D button ignores the very move that lit the flat one.
    button.SetFlat(false);
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_FALSE(button.IsHot());
}

TEST(IconButtonTooltip, TextShowsOnlyWhileActive) {
    CIconButton button;
    // The text is given but not active, so Qt's own tooltip property must stay empty.
    button.SetTooltipText("微笑", false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    button.SetTooltipText("微笑", true);
    EXPECT_EQ(button.toolTip(), "微笑");
    button.SetTooltipText(QString(), true); // no text: nothing changes
    EXPECT_EQ(button.toolTip(), "微笑");
}

TEST(IconButtonClicks, DoubleClickActsAsTwoPresses) {
    CIconButton button;
    button.resize(24, 24);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    SendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    // Qt reports the second press of a quick pair as a double click instead of a press. The button
    // has to treat it as a press, or the release after it would not count as a click.
    SendMouse(button, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace controls
