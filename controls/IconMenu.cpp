/*
 * Keeps two parallel lists for each menu, the records in m_items and the actions of the Qt widget:
 * position i in one is position i in the other, so inserting and removing must touch both.
 * Submenus are owned by m_submenus, while the record holds a plain pointer. Lookups by id go down
 * through the popups and return the menu and position, so a change lands in the menu that holds
 * the item. TrackPopupMenu reads the chosen id from the action's data, where InsertAt put it.
 */
#include "controls/IconMenu.h"
#include "controls/IconMenuWidget.h"
#include "platform/core/FontNames.h"

#include "platform/ui/Messages.h"

#include <QAction>
#include <QFontMetrics>

namespace controls {

namespace {

constexpr std::uint32_t kStateDefault = platform::MFS_DEFAULT;

} // namespace

int GetOsKind() {
    // An NT-family system of version 4 or later, as far as the menu's looks are concerned.
    return 3;
}

bool IsNewShell() {
    const int kind = GetOsKind();
    return kind == 1 || kind == 3;
}

COLORREF LightenColor(COLORREF color, double factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    // With factor 0.5 a channel of 100 becomes 100 + 77.5, cut to 177; factor 1 gives 255.
    auto lighten = [factor](int c) { return static_cast<int>(c + factor * (255 - c)); };
    return RGB(lighten(GetRValue(color)), lighten(GetGValue(color)), lighten(GetBValue(color)));
}

// m_widget is the last member declared, so the records exist before the widget receives the
// reference and outlive it at destruction.
CIconMenu::CIconMenu() : m_widget(std::make_unique<IconMenuWidget>(*this)) {}

CIconMenu::~CIconMenu() {
    DestroyMenu();
}

QFont CIconMenu::MenuFont(bool bold) {
    QFont font(QString::fromStdString(platform::MapFontFamily(platform::kChineseFontFamily)));
    font.setPixelSize(12);
    font.setBold(bold);
    // Menus draw crisp text, in exactly the colours the looks give it.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

const IconMenuItem* CIconMenu::GetItem(int position) const {
    if (position < 0 || position >= GetMenuItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(position)].get();
}

QAction* CIconMenu::ActionAt(int position) const {
    const QList<QAction*> list = m_widget->actions();
    // A position just past the end yields null, which insertAction takes as an append.
    return position >= 0 && position < list.size() ? list[position] : nullptr;
}

CIconMenu* CIconMenu::GetSubMenu(int position) const {
    const IconMenuItem* item = GetItem(position);
    return item == nullptr ? nullptr : item->popup;
}

// Works depth first: a popup is filled and its tabs aligned before it is appended, since the
// alignment needs the texts of all its items. The default mark moves from the row's flags to
// m_defaultItem, and the last marked row wins.
void CIconMenu::BuildFrom(std::span<const platform::MenuItem> rows) {
    for (const platform::MenuItem& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        const std::uint32_t flags = row.flags & ~(MF_END | kStateDefault);
        if (row.flags & MF_POPUP) {
            auto popup = std::make_unique<CIconMenu>();
            popup->BuildFrom(row.popup);
            popup->AlignTabs();
            AppendPopup(flags, text, std::move(popup));
        } else {
            // Id 0 is how InsertAt recognises a separator, so a plain row with id 0 becomes one as
            // well.
            AppendItem(flags, (row.flags & MF_SEPARATOR) ? 0 : row.id, text);
        }
        if (row.flags & kStateDefault)
            m_defaultItem = row.id;
    }
}

bool CIconMenu::LoadMenu(const platform::MenuTemplate& menu) {
    // Tested before DestroyMenu, so an empty table leaves the present menu untouched.
    if (menu.items.empty())
        return false;
    DestroyMenu();
    BuildFrom(menu.items);
    // The row of the menu itself is plain text; only what the popups hold is drawn here.
    for (auto& item : m_items)
        item->flags = (item->popup != nullptr ? MF_POPUP : MF_STRING) | (item->flags & (MF_GRAYED | MF_CHECKED));
    return true;
}

// Pads the text before each tab with spaces until it is at least as wide as the widest one plus a
// space, which lines up the parts after the tabs to within one space. Items without a tab count
// towards the width but stay as they are. Run it once on a finished menu: a second run adds
// another space, since the padded text is measured again.
void CIconMenu::AlignTabs() {
    const QFontMetrics metrics(MenuFont());
    int widest = 0;
    for (const auto& item : m_items)
        widest = std::max(widest, metrics.horizontalAdvance(item->text.section('\t', 0, 0) + ' '));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        IconMenuItem& item = *m_items[i];
        const qsizetype tab = item.text.indexOf('\t');
        if (tab < 0)
            continue;
        QString left = item.text.left(tab);
        while (metrics.horizontalAdvance(left) < widest)
            left += ' ';
        item.text = left + item.text.mid(tab);
        if (QAction* action = ActionAt(static_cast<int>(i)))
            action->setText(item.text);
    }
}

bool CIconMenu::InsertAt(int position, std::uint32_t flags, int id, const QString& text,
                         std::unique_ptr<CIconMenu> popup) {
    // Anything outside 0 to the count, such as -1, means the end.
    position = position < 0 || position > GetMenuItemCount() ? GetMenuItemCount() : position;
    auto record = std::make_unique<IconMenuItem>();
    record->text = text;
    QAction* action = nullptr;
    if (popup) {
        record->flags = flags | MF_POPUP | MF_OWNERDRAW;
        record->popup = popup.get();
        // This action belongs to the popup's own widget and dies with it; the other two kinds are
        // children of this menu's widget.
        action = popup->Widget()->menuAction();
        action->setText(text);
        m_submenus.push_back(std::move(popup));
    } else if (id == 0) {
        record->flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
        action = new QAction(m_widget.get());
        action->setSeparator(true);
    } else {
        record->flags = flags | MF_OWNERDRAW;
        record->id = id;
        action = new QAction(text, m_widget.get());
        action->setData(id);
    }
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if (flags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    m_widget->insertAction(ActionAt(position), action);
    m_items.insert(m_items.begin() + position, std::move(record));
    return true;
}

bool CIconMenu::AppendItem(std::uint32_t flags, int id, const QString& text, int /*image*/) {
    // The program gives no image to new items; pictures come through ModifyItem.
    return InsertAt(GetMenuItemCount(), flags & ~MF_BYPOSITION, id, text, nullptr);
}

bool CIconMenu::AppendPopup(std::uint32_t flags, const QString& text, std::unique_ptr<CIconMenu> popup) {
    // A null popup with id 0 would otherwise turn into a separator in InsertAt.
    if (!popup)
        return false;
    return InsertAt(GetMenuItemCount(), flags & ~MF_BYPOSITION, 0, text, std::move(popup));
}

bool CIconMenu::InsertItem(int positionOrId, std::uint32_t flags, int id, const QString& text, int /*image*/) {
    if (flags & MF_BYPOSITION)
        return InsertAt(positionOrId, flags, id, text, nullptr);
    // Without MF_BYPOSITION the new item goes in front of the item with this id, in whichever
    // popup holds it.
    const auto found = FindMenuOption(positionOrId);
    if (!found)
        return false;
    return found->menu->InsertAt(found->position, flags | MF_BYPOSITION, id, text, nullptr);
}

// The first match in depth-first order wins. Popup items are searched but do not match by their
// own id, and separators are passed over.
std::optional<CIconMenu::Found> CIconMenu::FindMenuOption(int id) {
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        IconMenuItem& item = *m_items[static_cast<std::size_t>(i)];
        if (item.popup != nullptr) {
            if (auto inner = item.popup->FindMenuOption(id))
                return inner;
        } else if (item.id == id && (item.flags & MF_SEPARATOR) == 0) {
            return Found{this, i};
        }
    }
    return std::nullopt;
}

std::vector<CIconMenu::Found> CIconMenu::FindAll(int id) {
    std::vector<Found> all;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        IconMenuItem& item = *m_items[static_cast<std::size_t>(i)];
        if (item.popup != nullptr) {
            const auto inner = item.popup->FindAll(id);
            all.insert(all.end(), inner.begin(), inner.end());
        } else if (item.id == id && (item.flags & MF_SEPARATOR) == 0) {
            all.push_back({this, i});
        }
    }
    return all;
}

std::optional<CIconMenu::Found> CIconMenu::Locate(int positionOrId, std::uint32_t flags) {
    if (flags & MF_BYPOSITION) {
        if (positionOrId < 0 || positionOrId >= GetMenuItemCount())
            return std::nullopt;
        return Found{this, positionOrId};
    }
    return FindMenuOption(positionOrId);
}

bool CIconMenu::SetItemText(int positionOrId, const QString& text, std::uint32_t flags) {
    const auto found = Locate(positionOrId, flags);
    if (!found)
        return false;
    found->menu->m_items[static_cast<std::size_t>(found->position)]->text = text;
    if (QAction* action = found->menu->ActionAt(found->position))
        action->setText(text);
    return true;
}

bool CIconMenu::ModifyItem(const std::optional<QString>& text, int id, const ImageList* list, int index) {
    // An id that is nowhere in the menu changes nothing.
    const auto all = FindAll(id);
    // Every copy of the command is changed, where SetItemText by id stops at the first.
    for (const Found& at : all) {
        IconMenuItem& item = *at.menu->m_items[static_cast<std::size_t>(at.position)];
        if (text)
            item.text = *text;
        if (list != nullptr) {
            item.imageSource = 0;
            item.imageOffset = 0;
            // An index outside the list still sets imageSource to 0 but leaves a null image, so
            // HasImage answers false.
            item.image = index >= 0 && static_cast<std::size_t>(index) < list->images.size()
                             ? list->images[static_cast<std::size_t>(index)].scaled(list->iconSize)
                             : QImage();
        } else {
            item.imageSource = -1;
            item.imageOffset = -1;
            item.image = QImage();
        }
        item.flags = (item.flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        item.id = id;
        if (QAction* action = at.menu->ActionAt(at.position))
            action->setText(item.text);
        // The picture is kept in the record, not in the action, so the widget must be told to
        // repaint.
        at.menu->m_widget->update();
    }
    return !all.empty();
}

bool CIconMenu::RemoveItem(int positionOrId, std::uint32_t flags) {
    const auto found = Locate(positionOrId, flags);
    if (!found)
        return false;
    CIconMenu& menu = *found->menu;
    const auto index = static_cast<std::size_t>(found->position);
    if (CIconMenu* popup = menu.m_items[index]->popup) {
        // The popup's window takes its item out of this menu as it goes.
        std::erase_if(menu.m_submenus, [popup](const auto& owned) { return owned.get() == popup; });
    } else if (QAction* action = menu.ActionAt(found->position)) {
        menu.m_widget->removeAction(action);
        delete action;
    }
    // The record goes last, as the popup pointer was read from it; later items move down one
    // position in both lists.
    menu.m_items.erase(menu.m_items.begin() + found->position);
    return true;
}

QAction* CIconMenu::LocateAction(int positionOrId, std::uint32_t flags) {
    const auto found = Locate(positionOrId, flags);
    return found ? found->menu->ActionAt(found->position) : nullptr;
}

std::uint32_t CIconMenu::EnableMenuItem(int positionOrId, std::uint32_t flags) {
    QAction* action = LocateAction(positionOrId, flags);
    if (action == nullptr)
        return 0xFFFFFFFF;
    // MF_ENABLED is 0, so 0 is a valid former state and a missing item needs the separate value
    // 0xFFFFFFFF.
    const std::uint32_t previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    return previous;
}

std::uint32_t CIconMenu::CheckMenuItem(int positionOrId, std::uint32_t flags) {
    QAction* action = LocateAction(positionOrId, flags);
    if (action == nullptr)
        return 0xFFFFFFFF;
    const std::uint32_t previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // Qt shows a check only on a checkable action, so this comes first.
    action->setCheckable(true);
    action->setChecked((flags & MF_CHECKED) != 0);
    return previous;
}

bool CIconMenu::DestroyMenu() {
    const bool had = !m_items.empty();
    // The widget lets go of the popups' actions before the submenus that own them are destroyed.
    // The default id is kept.
    m_widget->clear();
    m_submenus.clear();
    m_items.clear();
    return had;
}

int CIconMenu::TrackPopupMenu(std::uint32_t flags, int x, int y, platform::HWND owner) {
    // Blocks until the menu closes. A dismissed menu gives null, and an action without data reads
    // as 0, so both end without a command.
    QAction* chosen = m_widget->exec(QPoint(x, y));
    const int id = chosen == nullptr ? 0 : chosen->data().toInt();
    if (id == 0)
        return 0;
    if ((flags & TPM_RETURNCMD) == 0)
        platform::PostMessage(owner, platform::WM_COMMAND, static_cast<platform::WPARAM>(id), 0);
    return id;
}

} // namespace controls
