// The icon menu: rebuilding a menu table, changing items in place, measuring, and both looks drawn.

#include "controls/IconMenu.h"
#include "controls/SysColors.h"
#include "support_images.h"

#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace controls {
namespace {

// Builds icon menus from constant tables and checks the item tree, the QMenu kept in step with it,
// the measured sizes and the pixels of the classic and flat looks. The tables nest from the inside
// out: kMore is a popup inside kPlayer, which is the popup of the bar kBar. Paint draws one item
// without opening a popup, so states such as selected, greyed and checked come from the
// MenuItemPaint it is given. The last test opens a real popup, feeds it keys from a timer and
// follows the chosen command to its owner.
constexpr platform::MenuItem kMore[] = {{3001, "子项一"}, {3002, "子项二"}};
// The tests address these items by position: 1901 is 0, the separator 1, 32782 with its shortcut
// 2, the popup 3 and the greyed 1903 is 4. Inserting or moving an entry changes those indexes.
constexpr platform::MenuItem kPlayer[] = {
    {1901, "查看资料"},           {0, "", MF_SEPARATOR},     {32782, "允许看牌\tCtrl+K"},
    {0, "更多", MF_POPUP, kMore}, {1903, "踢出", MF_GRAYED},
};
constexpr platform::MenuItem kBar[] = {{0, "player", MF_POPUP, kPlayer}, {1, "plain"}};
constexpr platform::MenuTemplate kMenu{130, kBar};

const COLORREF kFace = GetSysColor(COLOR_3DFACE);
const COLORREF kHighlight = GetSysColor(COLOR_HIGHLIGHT);

// Takes the paint data by value and fills in the rectangle itself, so callers leave it empty. The
// item must not be null, since its flags choose the height: 9 pixels for a separator, 19 for other
// items.
QImage Paint(CIconMenu& menu, MenuItemPaint paint, bool flat, int width = 160) {
    paint.rect = QRect(0, 0, width, paint.item->flags & MF_SEPARATOR ? 9 : 19);
    QImage image(width, paint.rect.height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    if (flat)
        menu.DrawItemFlat(painter, paint);
    else
        menu.DrawItemClassic(painter, paint);
    return image;
}

// Counts exact matches over the whole image. Text is checked this way because the places of its
// strokes depend on the font.
int CountColour(const QImage& image, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test::PixelAt(image, x, y) == colour;
    return n;
}

TEST(IconMenu, LightenAndTheChoiceOfLook) {
    // Each channel moves 70 percent of the way to 255 and is truncated: 128 + 127 * 0.7 = 216.9
    // gives 0xD8, and 0 + 255 * 0.7 = 178.5 gives 0xB2.
    EXPECT_EQ(LightenColor(0x800000, 0.7), 0xD8B2B2u);
    EXPECT_EQ(LightenColor(0x800000, 0.0), 0x800000u);
    // A factor above 1 leaves the colour as it was; it is not cut to 1, which would give white.
    EXPECT_EQ(LightenColor(0x800000, 1.5), 0x800000u);
    EXPECT_EQ(LightenColor(0x123456, 1.0), 0xFFFFFFu);
    // The flat look needs both conditions: the first argument false and the two numbers different.
    EXPECT_EQ(CIconMenu::ChooseLook(true, 1, 2), CIconMenu::Look::Classic);
    EXPECT_EQ(CIconMenu::ChooseLook(false, 1, 2), CIconMenu::Look::Flat);
    EXPECT_EQ(CIconMenu::ChooseLook(false, 1, 1), CIconMenu::Look::Classic);
}

TEST(IconMenu, TableRebuildsToTheSameTreeWithPlainBarItems) {
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    // Compared for equality, not by bit, to prove that items on the bar itself carry no
    // MF_OWNERDRAW, unlike those in the popups below.
    EXPECT_EQ(menu.GetItem(0)->flags, MF_POPUP);
    EXPECT_EQ(menu.GetItem(1)->flags, MF_STRING);
    CIconMenu* player = menu.GetSubMenu(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);
    ASSERT_EQ(player->GetMenuItemCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(player->GetItem(i)->flags & MF_OWNERDRAW) << i;
    EXPECT_TRUE(player->GetItem(1)->flags & MF_SEPARATOR);
    CIconMenu* more = player->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetMenuItemCount(), 2);
    EXPECT_EQ(more->GetItem(1)->id, 3002);
    EXPECT_TRUE(more->GetItem(1)->flags & MF_OWNERDRAW);
    // Separators and popups have an action as well, so an index into the widget's actions equals
    // the item's position.
    EXPECT_FALSE(player->Widget()->actions()[4]->isEnabled());
    // The tab column is padded to the widest left part.
    EXPECT_TRUE(player->GetItem(2)->text.startsWith("允许看牌 "));
    EXPECT_TRUE(player->GetItem(2)->text.endsWith("\tCtrl+K"));

    CIconMenu empty;
    // A table without items counts as a failed load.
    EXPECT_FALSE(empty.LoadMenu(platform::MenuTemplate{131, {}}));
}

TEST(IconMenu, ChangingItemsInPlace) {
    CIconMenu menu;
    menu.LoadMenu(kMenu);
    CIconMenu& player = *menu.GetSubMenu(0);

    // A search by command goes down into nested popups: 3002 is not in this popup but in the one
    // at position 3.
    EXPECT_TRUE(player.SetItemText(3002, "禁止张三看牌", MF_BYCOMMAND));
    EXPECT_EQ(player.GetSubMenu(3)->GetItem(1)->text, "禁止张三看牌");
    EXPECT_TRUE(player.SetItemText(0, "first", MF_BYPOSITION));
    // Five items take positions 0 to 4, so 5 is the first one out of range.
    EXPECT_FALSE(player.SetItemText(5, "x", MF_BYPOSITION));
    EXPECT_FALSE(player.SetItemText(4242, "x", MF_BYCOMMAND));

    // Inserting at position 0 again and again puts the last one first.
    CIconMenu skins;
    for (int i = 0; i < 3; ++i)
        skins.InsertItem(0, MF_BYPOSITION, 33000 + i, "skin" + QString::number(i));
    EXPECT_EQ(skins.GetItem(0)->id, 33002);
    EXPECT_EQ(skins.GetItem(2)->id, 33000);
    // The QMenu must show the same order as the item list, or positions would mean different
    // entries in the two.
    EXPECT_EQ(skins.Widget()->actions()[0]->text(), "skin2");

    // By command: before that item, inside the popup that holds it.
    EXPECT_TRUE(menu.InsertItem(3001, MF_BYCOMMAND, 3000, "新"));
    EXPECT_EQ(player.GetSubMenu(3)->GetItem(0)->id, 3000);
    EXPECT_FALSE(menu.InsertItem(4242, MF_BYCOMMAND, 1, "x"));

    // The return value is the state before the call, as in the Windows function, so the greyed
    // item answers MF_GRAYED while it becomes enabled.
    EXPECT_EQ(player.EnableMenuItem(1903, MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(player.Widget()->actions()[4]->isEnabled());
    EXPECT_EQ(player.CheckMenuItem(32782, MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(player.Widget()->actions()[2]->isChecked());
    // An unknown command gives all bits set, which can't be confused with the earlier state
    // MF_UNCHECKED.
    EXPECT_EQ(player.CheckMenuItem(4242, MF_CHECKED), 0xFFFFFFFFu);

    ImageList portraits;
    QImage portrait(16, 16, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    portraits.images.push_back(portrait);
    // No text given means the text stays: the item still reads "first", set by position above, and
    // only gains a picture.
    EXPECT_TRUE(player.ModifyItem(std::nullopt, 1901, &portraits, 0));
    EXPECT_TRUE(player.GetItem(0)->HasImage());
    EXPECT_EQ(player.GetItem(0)->text, "first");
    // The reverse case: a null image list takes the picture away while the text is replaced.
    EXPECT_TRUE(player.ModifyItem(QString("张三"), 1901, nullptr, 0));
    EXPECT_FALSE(player.GetItem(0)->HasImage());
    EXPECT_FALSE(player.ModifyItem(QString("x"), 4242, nullptr, 0));

    EXPECT_TRUE(player.RemoveItem(3, MF_BYPOSITION)); // the popup, with its items
    EXPECT_EQ(player.GetMenuItemCount(), 4);
    EXPECT_EQ(player.Widget()->actions().size(), 4);
    // Called on the bar, although the item is in its popup. With the popup at 3 gone the item has
    // moved from position 4 to 3, which a search by command does not notice.
    EXPECT_TRUE(menu.RemoveItem(1903, MF_BYCOMMAND));
    EXPECT_EQ(player.GetMenuItemCount(), 3);
    EXPECT_FALSE(menu.RemoveItem(1903, MF_BYCOMMAND));
}

TEST(IconMenu, MeasuresSeparatorsAtHalfTheBarAndItemsWiderThanTheirText) {
    CIconMenu menu;
    IconMenuItem separator;
    separator.flags = MF_SEPARATOR;
    // A separator asks for no width, so it never makes the menu wider than its items do.
    EXPECT_EQ(menu.MeasureItem(separator), QSize(0, SM_CYMENU / 2));
    IconMenuItem item;
    item.text = "查看资料";
    // Measured with the menu's own font, so the expected width follows whatever font is installed;
    // 33 pixels are added to it.
    const int text = QFontMetrics(CIconMenu::MenuFont()).horizontalAdvance(item.text);
    EXPECT_EQ(menu.MeasureItem(item), QSize(text + 33, 19));
}

TEST(IconMenu, DefaultItemIsBold) {
    CIconMenu menu;
    menu.AppendItem(MF_STRING, 1901, "查看资料");
    menu.AppendItem(MF_STRING, 1902, "查看资料");
    menu.SetDefaultItem(1901);
    const QImage bold = Paint(menu, {{}, menu.GetItem(0)}, false);
    const QImage normal = Paint(menu, {{}, menu.GetItem(1)}, false);
    test::Keep(bold, "menu_default_item");
    // Both items have the same label, so extra black pixels can only come from heavier strokes.
    // The margin of 10 keeps a tiny difference from passing.
    EXPECT_GT(CountColour(bold, 0), CountColour(normal, 0) + 10);
}

TEST(IconMenu, ClassicLook) {
    CIconMenu menu;
    menu.AppendItem(MF_STRING, 1, "允许看牌");
    // An entry with command 0 and no text; the end of this test expects it to be drawn as a
    // separator.
    menu.AppendItem(MF_STRING, 0, "");
    const IconMenuItem* item = menu.GetItem(0);

    // The braces give rectangle, item, selected, greyed and checked in that order; states left out
    // are false.
    const QImage selected = Paint(menu, {{}, item, true}, false);
    EXPECT_EQ(test::PixelAt(selected, 2, 2), kHighlight) << "without image or check the whole item lights up";
    EXPECT_GT(CountColour(selected, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);

    const QImage checked = Paint(menu, {{}, item, false, false, true}, false);
    test::Keep(checked, "menu_classic_checked");
    // The glyph box at (1, 2) with its sunken edge, the check mark 4 pixels in.
    EXPECT_EQ(test::PixelAt(checked, 1, 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(test::PixelAt(checked, 16, 16), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The box starts at (1, 2), so the mark's left end is at x = 1 + 4 = 5. It is black there from
    // y 8 to 10 and the box's fill shows again at 11. Column 11 turns black at y 6.
    EXPECT_EQ(test::PixelAt(checked, 5, 8), 0u);
    EXPECT_EQ(test::PixelAt(checked, 5, 10), 0u);
    EXPECT_EQ(test::PixelAt(checked, 5, 11), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(test::PixelAt(checked, 11, 6), 0u);
    EXPECT_EQ(test::PixelAt(checked, 11, 5), GetSysColor(COLOR_3DLIGHT));

    const QImage checkedSelected = Paint(menu, {{}, item, true, false, true}, false);
    EXPECT_EQ(test::PixelAt(checkedSelected, 20, 2), kFace) << "the check column keeps its background";
    // With a check the highlight begins at x 21, while the unchecked item above was lit from its
    // left side.
    EXPECT_EQ(test::PixelAt(checkedSelected, 21, 2), kHighlight);

    // Greyed and selected: highlighted, its text in the face colour; greyed alone: engraved.
    const QImage greyedSelected = Paint(menu, {{}, item, true, true}, false);
    test::Keep(greyedSelected, "menu_classic_greyed_selected");
    EXPECT_EQ(test::PixelAt(greyedSelected, 2, 2), kHighlight);
    EXPECT_GT(CountColour(greyedSelected, kFace), 5);
    // The grey of disabled text must be absent, since the selected form replaces it instead of
    // drawing over it.
    EXPECT_EQ(CountColour(greyedSelected, CIconMenu::kDisabledText), 0);
    const QImage greyed = Paint(menu, {{}, item, false, true}, false);
    // The engraved text needs both colours, the grey strokes and the light ones that give them
    // depth.
    EXPECT_GT(CountColour(greyed, CIconMenu::kDisabledText), 5);
    EXPECT_GT(CountColour(greyed, GetSysColor(COLOR_BTNHIGHLIGHT)), 5);

    const QImage separator = Paint(menu, {{}, menu.GetItem(1)}, false);
    // The separator is 9 pixels high, so its shadow line lies in the middle at 9 / 2 = 4, with the
    // highlight line right below.
    EXPECT_EQ(test::PixelAt(separator, 50, 4), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(test::PixelAt(separator, 50, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(test::PixelAt(separator, 50, 3), kFace);
}

TEST(IconMenu, FlatLook) {
    CIconMenu menu;
    menu.AppendItem(MF_STRING, 1, "允许看牌");
    menu.AppendItem(MF_STRING, 0, "");
    const IconMenuItem* item = menu.GetItem(0);
    // The fill is worked out from the system highlight as the menu does it, so the test holds for
    // any colour scheme.
    const COLORREF selection = LightenColor(kHighlight, 0.7);

    const QImage selected = Paint(menu, {{}, item, true}, true);
    test::Keep(selected, "menu_flat_selected");
    EXPECT_EQ(test::PixelAt(selected, 0, 0), kHighlight);
    // The last pixel of a 160 by 19 item: the border in the full highlight colour encloses the
    // whole item, and the lighter fill lies inside.
    EXPECT_EQ(test::PixelAt(selected, 159, 18), kHighlight);
    EXPECT_EQ(test::PixelAt(selected, 3, 3), selection);
    EXPECT_EQ(CountColour(selected, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0)
        << "selected text stays in the menu text colour";

    const QImage greyedUnderMouse = Paint(menu, {{}, item, true, true}, true);
    EXPECT_EQ(CountColour(greyedUnderMouse, selection), 0) << "a greyed item never lights up";
    EXPECT_GT(CountColour(greyedUnderMouse, CIconMenu::kDisabledText), 5);

    const QImage checked = Paint(menu, {{}, item, false, false, true}, true);
    test::Keep(checked, "menu_flat_checked");
    EXPECT_EQ(test::PixelAt(checked, 2, 4), kHighlight);
    // The box of a checked item is filled in a paler shade than a selected item, 0.85 instead of
    // 0.7, so the two can be told apart.
    EXPECT_EQ(test::PixelAt(checked, 4, 6), LightenColor(kHighlight, 0.85));
    EXPECT_EQ(test::PixelAt(checked, 7, 8), 0u); // the mark, five pixels in

    ImageList portraits;
    QImage portrait(16, 15, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    portraits.images.push_back(portrait);
    portraits.iconSize = QSize(16, 15);
    menu.ModifyItem(std::nullopt, 1, &portraits, 0);
    const QImage pictured = Paint(menu, {{}, menu.GetItem(0)}, true);
    test::Keep(pictured, "menu_flat_picture");
    // The flat look puts the picture one pixel further right than the classic look, which starts
    // it at x 2.
    EXPECT_EQ(test::PixelAt(pictured, 3, 2), RGB(255, 0, 0));
    EXPECT_NE(test::PixelAt(pictured, 2, 2), RGB(255, 0, 0));
    const QImage picturedClassic = Paint(menu, {{}, menu.GetItem(0)}, false);
    EXPECT_EQ(test::PixelAt(picturedClassic, 2, 2), RGB(255, 0, 0));
    const QImage picturedGreyed = Paint(menu, {{}, menu.GetItem(0), false, true}, true);
    EXPECT_EQ(CountColour(picturedGreyed, RGB(255, 0, 0)), 0);
    // The picture has 16 * 15 = 240 pixels. Greyed, none may stay red and more than 100 must take
    // the shadow colour.
    EXPECT_GT(CountColour(picturedGreyed, GetSysColor(COLOR_BTNSHADOW)), 100);

    const QImage separator = Paint(menu, {{}, menu.GetItem(1)}, true);
    // Row 2 is above the line and shows the two backgrounds: the picture column in the face colour
    // and the text part in the menu colour.
    EXPECT_EQ(test::PixelAt(separator, 5, 2), kFace);
    EXPECT_EQ(test::PixelAt(separator, 22, 2), GetSysColor(COLOR_MENU));
    EXPECT_EQ(test::PixelAt(separator, 24, 4), GetSysColor(COLOR_MENU)) << "the line starts 4 pixels after the column";
    EXPECT_EQ(test::PixelAt(separator, 25, 4), GetSysColor(COLOR_BTNSHADOW));
}

// Stands in for the window that owns the menu: it keeps the wParam of each WM_COMMAND in order of
// arrival and answers 0 to everything.
class CommandWindow : public platform::MessageReceiver {
public:
    std::vector<platform::WPARAM> commands;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                platform::MessageBlockPtr) override {
        if (message == platform::WM_COMMAND)
            commands.push_back(wParam);
        return 0;
    }
};

TEST(IconMenu, TrackingSendsTheChosenCommandToTheOwner) {
    CIconMenu menu;
    menu.LoadMenu(kMenu);
    CIconMenu& player = *menu.GetSubMenu(0);
    player.SetDefaultItem(1901);
    player.CheckMenuItem(32782, MF_CHECKED);
    CommandWindow owner;
    // Must be called before TrackPopupMenu, which returns only after a choice. The zero timer then
    // fires inside the popup's event loop, when the menu is open and can take keys.
    auto choose = [&](std::vector<int> keys) {
        // The keys are captured by copy because the parameter is gone by the time the timer fires.
        QTimer::singleShot(0, [&player, keys] {
            QMenu* popup = player.Widget();
            test::Keep(test::Grab(*popup), "menu_popup");
            for (int key : keys) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(popup, &press);
            }
        });
    };
    // The first Down selects the first item, 1901, and Return chooses it. With TPM_RETURNCMD the
    // command is only returned, not sent.
    choose({Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(player.TrackPopupMenu(TPM_RETURNCMD, 100, 100, owner.GetSafeHwnd()), 1901);
    EXPECT_TRUE(owner.commands.empty());

    // The second Down skips the separator and lands on 32782.
    choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(player.TrackPopupMenu(0, 100, 100, owner.GetSafeHwnd()), 32782);
    // The command is posted, not sent directly, so the owner sees it only after pending messages
    // are processed. The exact list below would also reveal a command left over from the first
    // run.
    platform::ProcessPendingMessages();
    EXPECT_EQ(owner.commands, (std::vector<platform::WPARAM>{32782}));
}

} // namespace
} // namespace controls
