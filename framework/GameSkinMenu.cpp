// The skin menu: one checkable item per skin, then "更多皮肤...".

#include "framework/GameSkin.h"

#include "resources/SkinMenu.h"

#include "platform/ui/MenuTemplate.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace framework {

namespace {

constexpr const char* kMoreSkins = "更多皮肤...";

QAction* MakeCommand(const QString& text, int id, QMenu& menu) {
    auto* action = new QAction(text, &menu);
    action->setData(id);
    return action;
}

int CommandOf(const QAction* action) {
    if (!action)
        return 0;
    const int built = platform::MenuCommandId(action);
    return built != 0 ? built : action->data().toInt();
}

} // namespace

void CGameSkin::BuildSkinMenu(QMenu& menu) const {
    QMenu resource;
    platform::BuildMenu(resources::kSkinMenu.items, &resource);
    QMenu* popup = resource.actions().isEmpty() ? nullptr : resource.actions().front()->menu();
    // The resource's popup is copied item by item, so the finished menu owns everything it shows.
    if (popup)
        for (QAction* action : popup->actions())
            if (platform::MenuCommandId(action) != resources::ID_SKIN_MORE)
                menu.addAction(MakeCommand(action->text(), platform::MenuCommandId(action), menu));

    // Items go in at the top, sixteen table indices at a time and each run from its highest index down, so
    // every run reads upwards in the menu and later runs sit above earlier ones.
    const int last = m_skins.empty() ? -1 : m_skins.rbegin()->first;
    for (int runStart = 0; runStart <= last; runStart += 16) {
        for (int index = runStart + 15; index >= runStart; --index) {
            const auto it = m_skins.find(index);
            if (it == m_skins.end())
                continue;
            QAction* item = MakeCommand(QString::fromStdString(GetSkinName(it->second)), kSkinCommandFirst + index,
                                        menu);
            item->setCheckable(true);
            item->setChecked(IsCurrent(it->second) != 0);
            menu.insertAction(menu.actions().isEmpty() ? nullptr : menu.actions().front(), item);
        }
    }
    if (!m_skins.empty()) {
        QAction* afterSkins = static_cast<int>(menu.actions().size()) > GetSkinCount()
                                  ? menu.actions()[GetSkinCount()]
                                  : nullptr;
        menu.insertSeparator(afterSkins);
    }
    menu.addAction(MakeCommand(QString::fromUtf8(kMoreSkins), kSkinCommandMore, menu));
}

int CGameSkin::TrackSkinMenu(int x, int y, QWidget* owner) {
    QMenu menu(owner);
    BuildSkinMenu(menu);
    // Right-aligned at x, as the caption button that asks for it sits at the frame's right edge.
    const QPoint at(x - menu.sizeHint().width(), y);
    return CommandOf(menu.exec(at));
}

} // namespace framework
