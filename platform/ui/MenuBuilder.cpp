/*
 * Turns menu tables into Qt actions and posts the chosen command to a window as WM_COMMAND.
 * Filling recurses into popups and stores each command's id as a property on its action, which
 * lookup and routing read back. Routing connects to the top menu's signal, so it may be set up
 * before or after filling.
 */
#include "platform/ui/MenuTemplate.h"

#include "platform/ui/Messages.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMenuBar>

namespace platform {

namespace {

constexpr const char* kCommandProperty = "kmqtCommandId";

void Fill(std::span<const MenuItem> items, QWidget* menu) {
    for (const MenuItem& item : items) {
        const QString text = QString::fromUtf8(item.text);
        // Tested first, so a row that also has MF_POPUP becomes a plain separator and its popup
        // rows are ignored.
        if (item.flags & MF_SEPARATOR) {
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            menu->addAction(separator);
            continue;
        }
        if (item.flags & MF_POPUP) {
            auto* sub = new QMenu(text, menu);
            Fill(item.popup, sub);
            sub->setEnabled((item.flags & MF_GRAYED) == 0);
            menu->addAction(sub->menuAction());
            continue;
        }
        auto* action = new QAction(text, menu);
        // An id of 0 reads back the same as no id, so such an item is never posted.
        action->setProperty(kCommandProperty, item.id);
        action->setEnabled((item.flags & MF_GRAYED) == 0);
        // Qt ignores setChecked on an action that isn't checkable, hence the order.
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.flags & MFS_DEFAULT) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        menu->addAction(action);
    }
}

// QMenu::triggered also reports the actions of submenus, so one connection serves the whole tree.
template <class MenuWidget>
void RouteTriggered(MenuWidget* menu, HWND owner) {
    QObject::connect(menu, &MenuWidget::triggered, menu, [owner](QAction* action) {
        if (const int id = MenuCommandId(action))
            PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
    });
}

} // namespace

void BuildMenu(std::span<const MenuItem> items, QMenu* menu) {
    Fill(items, menu);
}

void BuildMenuBar(const MenuTemplate& menu, QMenuBar* bar) {
    Fill(menu.items, bar);
}

int MenuCommandId(const QAction* action) {
    const QVariant value = action ? action->property(kCommandProperty) : QVariant();
    return value.isValid() ? value.toInt() : 0;
}

QAction* FindMenuCommand(const QMenu* menu, int id) {
    // The search is recursive because submenus are children of their menu. Separators and submenu
    // actions count as id 0, so looking for 0 can return one of them.
    for (QAction* action : menu->findChildren<QAction*>())
        if (MenuCommandId(action) == id)
            return action;
    return nullptr;
}

// Call once per menu: each call adds another connection, and a second would post every command
// twice.
void RouteMenuCommands(QMenu* menu, HWND owner) {
    RouteTriggered(menu, owner);
}

void RouteMenuCommands(QMenuBar* bar, HWND owner) {
    RouteTriggered(bar, owner);
}

} // namespace platform
