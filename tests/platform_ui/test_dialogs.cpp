// Dialog templates and menus built into widgets, and the text measure.

#include "support_windows.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/TextSize.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Positions and sizes are in dialog units, not pixels. The placement test relies on the
// differences between the items: 1001 has a line break, IDCANCEL lacks WS_VISIBLE and 1008 has
// WS_DISABLED.
constexpr DialogItem kTimedItems[] = {
    {ControlKind::Picture, 1000, "", 7, 7, 20, 20},
    {ControlKind::Static, 1001, "游戏还没有结束\r\n确定要退出吗？", 34, 7, 138, 24},
    {ControlKind::DefPushButton, IDOK, "确定(&O)", 40, 42, 45, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "取消", 94, 42, 45, 14, WS_CHILD | WS_TABSTOP},
    {ControlKind::Custom, 1008, "", 5, 32, 50, 9, WS_CHILD | WS_VISIBLE | WS_DISABLED},
};
constexpr DialogTemplate kTimed{143, "游戏", 0, 0,          179, 63, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                0,   "宋体", 9, kTimedItems};

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    // 10*7/4 is 17.5 and gives 18, 5/4 is 1.25 and gives 1, and 42/-4 is -10.5 and gives -11. A
    // zero divisor gives 0. In the last case the product is 2^32, so it needs more than 32 bits
    // before the division brings it back to 2^29.
    const Case cases[] = {{10, 7, 4, 18}, {6, 1, 4, 2},    {5, 1, 4, 1}, {-6, 1, 4, -2},
                          {6, -1, 4, -2}, {7, 6, -4, -11}, {3, 3, 0, 0}, {0x40000000, 4, 8, 0x20000000}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogBuilder, PlacesEveryControlInDialogUnitsOfItsFont) {
    QDialog dialog;
    const DialogUnits units = BuildDialog(kTimed, &dialog);
    ASSERT_GT(units.baseX, 0);
    ASSERT_GT(units.baseY, 0);
    // The units come from the dialog's own font, not the application's.
    EXPECT_EQ(dialog.font().pointSize(), 9);
    const QFontMetrics metrics(dialog.font());
    EXPECT_EQ(units.baseY, metrics.height());
    // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY. With a baseX
    // of 6, 179 units make 268.5 and so 269 pixels; with a baseY of 13, 63 units make 102.375 and
    // so 102.
    EXPECT_EQ(dialog.size(), QSize(MulDiv(179, units.baseX, 4), MulDiv(63, units.baseY, 8)));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("游戏"));

    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), units.ToPixels(40, 42, 45, 14));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(GetDlgCtrlID(ok), IDOK);

    auto* text = qobject_cast<QLabel*>(GetDlgItem(&dialog, 1001));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("游戏还没有结束\n确定要退出吗？"));

    // The dialog is not shown yet, so isVisible() would be false for any control; isHidden() asks
    // about the control's own state.
    EXPECT_TRUE(GetDlgItem(&dialog, IDCANCEL)->isHidden()) << "no WS_VISIBLE";
    EXPECT_FALSE(GetDlgItem(&dialog, 1008)->isEnabled());
    EXPECT_EQ(GetDlgItem(&dialog, 4242), nullptr);
    EXPECT_EQ(GetDlgItem(&dialog, IDC_STATIC), nullptr);

    dialog.show();
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(KMQT_BINARY_DIR "/dialog_143.png")));
}

TEST(DialogBuilder, FactoryReplacesControlsAndTheDialogStylesPickTheWindowKind) {
    // Has no Q_OBJECT, which a local class cannot have, so the check below uses dynamic_cast and
    // not qobject_cast.
    struct OwnerDrawn : QWidget {
        using QWidget::QWidget;
    };
    // Static, because a constexpr template can refer to the items only if their address is a
    // constant.
    static constexpr DialogItem items[] = {
        {ControlKind::Static, 1009, "正在连接服务器...", 17, 12, 174, 18},
        {ControlKind::Static, 1008, "", 5, 32, 197, 9},
    };
    static constexpr DialogTemplate status{
        142, "", 0, 0, 207, 45, WS_POPUP | WS_DISABLED | DS_SYSMODAL | DS_CENTER, WS_EX_TOOLWINDOW, "宋体", 9, items};
    QWidget host;
    std::vector<int> asked;
    BuildDialog(status, &host, [&](const DialogItem& item, QWidget* parent) -> QWidget* {
        asked.push_back(item.id);
        // A null result leaves the item to the builder, which makes its usual control, here a
        // QLabel for 1009.
        return item.id == 1008 ? new OwnerDrawn(parent) : nullptr;
    });
    EXPECT_EQ(asked, (std::vector<int>{1009, 1008}));
    EXPECT_NE(dynamic_cast<OwnerDrawn*>(GetDlgItem(&host, 1008)), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(GetDlgItem(&host, 1009)), nullptr);

    const Qt::WindowFlags flags = host.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // WS_DISABLED on the template lets input pass through the window and leaves the widget
    // enabled, unlike on an item, where it disables the control.
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(host.isEnabled()) << "a dialog that takes no input still looks enabled";
}

TEST(DialogBuilder, AnOwnedDialogTakesTheTemplatesCaptionAndKindAChildPaneStaysInsideItsParent) {
    static constexpr DialogTemplate pane{150, "", 0, 0, 100, 40, WS_CHILD, 0, "宋体", 9, {}};
    QWidget owner;
    // Both this dialog and the child below are on the stack with owner as parent. They must be
    // declared after it: they then go first and leave their parent, which would otherwise delete
    // them.
    QDialog dialog(&owner);
    BuildDialog(kTimed, &dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("游戏"));
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "WS_SYSMENU";
    EXPECT_EQ(dialog.parentWidget(), &owner);

    QWidget child(&owner);
    BuildDialog(pane, &child);
    EXPECT_FALSE(child.isWindow());
    EXPECT_EQ(child.windowTitle(), QString());
}

// Each entry carries a different state, checked below by position; the separator counts as an
// action too, so four entries make four actions.
constexpr MenuItem kPlayerPopup[] = {
    {32771, "查看资料", MFS_DEFAULT, {}},
    {0, "", MF_SEPARATOR, {}},
    {32772, "允许旁观", MF_CHECKED, {}},
    {32773, "加为好友", MF_GRAYED, {}},
};
constexpr MenuItem kPlayerBar[] = {{0, "player", MF_POPUP, kPlayerPopup}};
constexpr MenuTemplate kPlayerMenu{130, kPlayerBar};

TEST(MenuBuilder, BuildsItemsWithTheirIdsAndPostsChosenCommands) {
    QMenu menu;
    BuildMenu(kPlayerMenu.items, &menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* popup = menu.actions()[0]->menu();
    ASSERT_NE(popup, nullptr);
    const auto actions = popup->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(MenuCommandId(actions[0]), 32771);
    EXPECT_TRUE(actions[0]->font().bold());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_EQ(FindMenuCommand(&menu, 32772), actions[2]);
    EXPECT_EQ(FindMenuCommand(&menu, 1), nullptr);

    testing_ui::MessageLog log;
    testing_ui::RecordingReceiver owner(log);
    RouteMenuCommands(&menu, owner.GetSafeHwnd());
    actions[2]->trigger();
    // The command is posted, not sent, so nothing is logged until the queue runs.
    ProcessPendingMessages();
    const auto received = log.All();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_COMMAND);
    EXPECT_EQ(received[0].wParam, 32772u);

    QMenuBar bar;
    static constexpr MenuItem kFile[] = {{1004, "退出(&X)", 0, {}}};
    static constexpr MenuItem kFrame[] = {{0, "文件(&F)", MF_POPUP, kFile}};
    BuildMenuBar(MenuTemplate{128, kFrame}, &bar);
    ASSERT_EQ(bar.actions().size(), 1);
    // The & stays in the text, since Qt marks its shortcut letter the same way.
    EXPECT_EQ(bar.actions()[0]->text(), QStringLiteral("文件(&F)"));
}

TEST(TextSize, MeasuresWithTheFontAndKeepsTheLineHeightForEmptyText) {
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    QSize size;
    EXPECT_EQ(&GetTextSize(size, nullptr, font, QStringLiteral("两")), &size);
    // The width is the advance and not the inked box, the height that of the font's line, so the
    // text's shape does not matter to it.
    EXPECT_EQ(size, QSize(metrics.horizontalAdvance(QStringLiteral("两")), metrics.height()));
    QSize longer;
    GetTextSize(longer, nullptr, font, QStringLiteral("两两两"));
    EXPECT_GT(longer.width(), size.width());
    EXPECT_EQ(longer.height(), size.height());
    QSize empty;
    GetTextSize(empty, nullptr, font, QString());
    // A caller that stacks lines by height keeps room for an empty one.
    EXPECT_EQ(empty, QSize(0, metrics.height()));
    QFont bigger = font;
    bigger.setPixelSize(28);
    QSize big;
    QImage device(10, 10, QImage::Format_RGB32);
    GetTextSize(big, &device, bigger, QStringLiteral("两"));
    EXPECT_GT(big.height(), size.height());
}

} // namespace
