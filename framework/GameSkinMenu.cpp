// The skin menu: one checkable item per skin, then "更多皮肤...".

#include "framework/GameSkin.h"

#include "resources/SkinMenu.h"

#include "controls/IconMenu.h"

#include "platform/ui/MessageReceiver.h"

#include <QMenu>
#include <QWidget>

namespace framework {

controls::CIconMenu* CGameSkin::BuildSkinMenu(controls::CIconMenu& menu) const {
    using namespace controls;
    if (!menu.LoadMenu(resources::kSkinMenu))
        return nullptr;
    CIconMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return nullptr;

    // Items go in at the top, sixteen table indices at a time and each run from its highest index down, so
    // every run reads downwards in index order and later runs sit above earlier ones.
    const int last = m_skins.empty() ? -1 : m_skins.rbegin()->first;
    for (int runStart = 0; runStart <= last; runStart += 16) {
        for (int index = runStart + 15; index >= runStart; --index) {
            const auto it = m_skins.find(index);
            if (it == m_skins.end())
                continue;
            const int id = kSkinCommandFirst + index;
            popup->InsertItem(0, MF_BYPOSITION | MF_OWNERDRAW, id, QString::fromStdString(GetSkinName(it->second)));
            popup->ModifyItem(std::nullopt, id, nullptr, 0);
            popup->CheckMenuItem(id, MF_BYCOMMAND | (IsCurrent(it->second) ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    if (!m_skins.empty())
        popup->InsertItem(GetSkinCount(), MF_BYPOSITION | MF_SEPARATOR, 0, QString());
    // The resource's own item carries a command of its own; the menu ends with the skin page instead.
    popup->RemoveItem(resources::ID_SKIN_MORE, MF_BYCOMMAND);
    popup->AppendItem(MF_STRING, kSkinCommandMore, QStringLiteral("更多皮肤..."));
    return popup;
}

int CGameSkin::TrackSkinMenu(int x, int y, QWidget* owner) {
    controls::CIconMenu menu;
    controls::CIconMenu* popup = BuildSkinMenu(menu);
    if (!popup)
        return 0;
    // Right-aligned at x, as the caption button that asks for it sits at the frame's right edge.
    const int width = popup->Widget()->sizeHint().width();
    return popup->TrackPopupMenu(controls::TPM_RETURNCMD, x - width, y, platform::HandleOf(owner));
}

} // namespace framework
