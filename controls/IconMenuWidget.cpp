/*
 * Connects a CIconMenu to Qt's menu machinery. IconMenuStyle answers Qt's layout questions with
 * the owner's MeasureItem, and paintEvent then takes the resulting action rectangles, turns each
 * action's state into a MenuItemPaint and lets the owner draw it. Actions and records are matched
 * by index alone, so the two lists must be kept in the same order.
 */
#include "controls/IconMenuWidget.h"
#include "controls/GdiDraw.h"
#include "controls/IconMenu.h"
#include "controls/SysColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace controls {

IconMenuWidget::IconMenuWidget(CIconMenu& owner) : m_owner(owner) {
    // setStyle does not take ownership of a style, so the widget is made its parent and deletes
    // it.
    auto* style = new IconMenuStyle;
    style->setParent(this);
    setStyle(style);
    setFont(CIconMenu::MenuFont());
}

namespace {

// The system adds the arrow of a popup item to what the owner drew.
void DrawSubmenuArrow(QPainter& painter, const QRect& item, bool selected) {
    // The classic look alone puts a dark highlight behind a selected item, so there the arrow
    // takes the highlighted text colour.
    const bool lit = selected && CIconMenu::CurrentLook() == CIconMenu::Look::Classic;
    const COLORREF colour = GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const int x = item.right() - 9;
    const int y = item.center().y();
    // Columns of 7, 5, 3 and 1 pixels, centred on y, make a triangle that points right.
    for (int i = 0; i < 4; ++i)
        FillSolidRect(painter, {x + i, y - 3 + i, x + i + 1, y + 4 - i}, colour);
}

} // namespace

void IconMenuWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const WinRect r = WinRect::From(rect());
    FillSolidRect(painter, r, GetSysColor(COLOR_MENU));
    // A raised edge: light and highlight outside, dark shadow and shadow inside the bottom-right.
    Draw3dRect(painter, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(painter, r.Deflated(1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size() && i < m_owner.GetMenuItemCount(); ++i) {
        QAction* action = list[i];
        const QRect itemRect = actionGeometry(action);
        if (!event->rect().intersects(itemRect))
            continue;
        MenuItemPaint paint;
        paint.rect = itemRect;
        paint.item = m_owner.GetItem(i);
        paint.selected = action == activeAction();
        paint.grayed = !action->isEnabled();
        paint.checked = action->isCheckable() && action->isChecked();
        m_owner.DrawItem(painter, paint);
        // The arrow has to follow DrawItem, which fills the item's whole background.
        if (paint.item != nullptr && paint.item->popup != nullptr)
            DrawSubmenuArrow(painter, itemRect, paint.selected);
    }
}

QSize IconMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    const auto* menu = qobject_cast<const IconMenuWidget*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || menu == nullptr || item == nullptr)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // A temporary record with the two fields MeasureItem reads; icon size and font come from the
    // owner.
    IconMenuItem record;
    record.text = item->text;
    record.flags = item->menuItemType == QStyleOptionMenuItem::Separator ? MF_SEPARATOR : MF_STRING;
    const QSize measured = menu->Owner().MeasureItem(record);
    // A separator measures no width, but an item of no width would not be laid out at all.
    return QSize(std::max(measured.width(), 1), measured.height());
}

int IconMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    // paintEvent draws two one-pixel edges, so of the 3 pixels the innermost keeps the menu
    // colour.
    case PM_MenuPanelWidth:
        return IconMenuWidget::kFrame;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int IconMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    // Lets a disabled action become the active one. DrawItemClassic then shows it highlighted,
    // while DrawItemFlat drops the selection again.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace controls
