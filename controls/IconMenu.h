#pragma once
// A menu whose popup items the program draws itself: each carries its own text and, optionally, an image
// in a column at the left; the default item is bold, checked items get a drawn check mark, greyed items an
// engraved look, in a classic three-dimensional or a flat look chosen from the system colours. A menu is
// rebuilt item by item from a menu table and then changed in place before it is tracked.

#include "controls/ColorRef.h"

#include "platform/ui/MenuTemplate.h"
#include "platform/ui/WindowTypes.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPainter;

namespace controls {

using platform::MF_CHECKED;
using platform::MF_GRAYED;
using platform::MF_POPUP;
using platform::MF_SEPARATOR;
inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_ENABLED = 0x0000;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0000;
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_END = 0x0080;
inline constexpr std::uint32_t MF_OWNERDRAW = 0x0100;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
// TrackPopupMenu: hand the chosen command back instead of sending it.
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;
inline constexpr int SM_CYMENU = 19;

// What kind of system the menu believes it runs on; this one is of the newest kind.
int GetOsKind();
bool IsNewShell();

// c + f (255 - c) per channel, truncated, for f in (0, 1]; any other f leaves the colour as it is.
COLORREF LightenColor(COLORREF color, double factor);

// Pictures of one size, by index.
struct ImageList {
    QSize iconSize{16, 16};
    std::vector<QImage> images;
};

class CIconMenu;

// The record behind every item the class adds.
struct IconMenuItem {
    QString text;
    int imageOffset = -1;
    int imageSource = -1; // -1 none, 0 copied from an image list
    std::uint32_t flags = 0;
    int id = 0;
    CIconMenu* popup = nullptr; // for a popup item; owned by the menu that holds the item
    QImage image; // the item's own picture

    bool HasImage() const { return imageSource != -1 && !image.isNull(); }
};

// One item to draw: its rectangle and state.
struct MenuItemPaint {
    QRect rect;
    const IconMenuItem* item = nullptr;
    bool selected = false;
    bool grayed = false;
    bool checked = false;
    bool radio = false; // a checked-state bitmap was given: a dot instead of the check mark
};

class CIconMenu {
public:
    enum class Look { Classic, Flat };

    CIconMenu();
    ~CIconMenu();
    CIconMenu(const CIconMenu&) = delete;
    CIconMenu& operator=(const CIconMenu&) = delete;

    // Rebuilds a menu table: its row of popups stays plain, every item inside the popups is drawn here.
    bool LoadMenu(const platform::MenuTemplate& menu);
    CIconMenu* GetSubMenu(int position) const;

    bool SetItemText(int positionOrId, const QString& text, std::uint32_t flags);
    // A null list removes the item's image; otherwise image `index` of the list becomes its own.
    bool ModifyItem(const std::optional<QString>& text, int id, const ImageList* list, int index);
    bool InsertItem(int positionOrId, std::uint32_t flags, int id, const QString& text, int image = -1);
    bool AppendItem(std::uint32_t flags, int id, const QString& text, int image = -1);
    bool AppendPopup(std::uint32_t flags, const QString& text, std::unique_ptr<CIconMenu> popup);
    bool RemoveItem(int positionOrId, std::uint32_t flags);
    void SetDefaultItem(int id) { m_defaultItem = id; }
    int DefaultItem() const { return m_defaultItem; }
    // The previous state (MF_GRAYED or MF_CHECKED, or 0), 0xFFFFFFFF when there is no such item.
    std::uint32_t EnableMenuItem(int positionOrId, std::uint32_t flags);
    std::uint32_t CheckMenuItem(int positionOrId, std::uint32_t flags);
    bool DestroyMenu();

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const IconMenuItem* GetItem(int position) const;
    // Shows the menu at the screen point and sends the chosen command to the owner as WM_COMMAND (or,
    // with TPM_RETURNCMD, returns it). 0 when nothing was chosen.
    int TrackPopupMenu(std::uint32_t flags, int x, int y, platform::HWND owner);
    // The menu's window; it shows the records' items.
    QMenu* Widget() const { return m_widget.get(); }

    void DrawItem(QPainter& painter, const MenuItemPaint& paint);
    void DrawItemClassic(QPainter& painter, const MenuItemPaint& paint);
    void DrawItemFlat(QPainter& painter, const MenuItemPaint& paint);
    QSize MeasureItem(const IconMenuItem& item) const;
    static Look ChooseLook(bool paletteDevice, COLORREF face, COLORREF menu);
    // The look that the system colours choose.
    static Look CurrentLook();
    // The system menu font; bold for the default item.
    static QFont MenuFont(bool bold = false);

    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 15;
    static constexpr COLORREF kDisabledText = 0x808080;

private:
    struct Found {
        CIconMenu* menu;
        int position;
    };
    std::optional<Found> FindMenuOption(int id);
    std::vector<Found> FindAll(int id);
    std::optional<Found> Locate(int positionOrId, std::uint32_t flags);
    QAction* LocateAction(int positionOrId, std::uint32_t flags);
    bool InsertAt(int position, std::uint32_t flags, int id, const QString& text, std::unique_ptr<CIconMenu> popup);
    void AlignTabs();
    void BuildFrom(std::span<const platform::MenuItem> rows);
    QAction* ActionAt(int position) const;
    void DrawText(QPainter& painter, const MenuItemPaint& paint, COLORREF colour, QPoint offset = {});

    std::vector<std::unique_ptr<IconMenuItem>> m_items;
    std::vector<std::unique_ptr<CIconMenu>> m_submenus;
    int m_iconWidth = kIconWidth;
    int m_iconHeight = kIconHeight;
    int m_defaultItem = 0;
    COLORREF m_disabledText = kDisabledText;
    std::unique_ptr<QMenu> m_widget;
};

} // namespace controls
