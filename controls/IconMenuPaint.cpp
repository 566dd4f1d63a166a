/*
 * Measures and paints the items of an icon menu in one of two looks. DrawItem takes the look from
 * CurrentLook, which compares the face colour with the menu colour, and hands the item to
 * DrawItemClassic or DrawItemFlat. Both paint in layers: backgrounds first, then the picture or
 * check mark, then the text through DrawText. They share one geometry, an icon column derived from
 * m_iconWidth and m_iconHeight, so MeasureItem, DrawText and both looks have to be changed
 * together.
 */
#include "controls/GdiDraw.h"
#include "controls/IconMenu.h"
#include "controls/MemDC.h"
#include "controls/QtColors.h"
#include "controls/SysColors.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

namespace {

// When IsNewShell() is false this is the menu colour itself, so CurrentLook compares equal values
// and gets Classic. Flat needs the new shell and a face colour that differs from the menu's.
COLORREF FaceColor() {
    return IsNewShell() ? GetSysColor(COLOR_3DFACE) : GetSysColor(COLOR_MENU);
}

// Seven strokes of three pixels each, rising to the right.
void DrawCheckMark(QPainter& painter, int x, int y, COLORREF colour) {
    // Each entry is how far below y a stroke starts. The deepest one covers y + 4 to y + 7, so the
    // whole mark takes 7 by 7 pixels from its top left corner.
    constexpr int kDrop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        FillSolidRect(painter, {x + i, y + kDrop[i], x + i + 1, y + kDrop[i] + 3}, colour);
}

void DrawRadioDot(QPainter& painter, int x, int y, COLORREF colour) {
    painter.save();
    painter.setPen(ToQColor(colour));
    painter.setBrush(ToQColor(colour));
    painter.drawEllipse(QRect(x, y, 5, 5));
    painter.restore();
}

// The greyed look of an item's picture: composed onto the menu colour, everything that is neither the
// face nor the highlight colour becomes a shadow shape with a highlight copy one pixel right and down.
void DrawDisabledImage(QPainter& painter, QPoint at, const QImage& image) {
    QImage composed(image.size(), QImage::Format_RGB32);
    composed.fill(SysQColor(COLOR_MENU));
    {
        QPainter p(&composed);
        p.drawImage(0, 0, image);
    }
    const QRgb face = SysQColor(COLOR_BTNFACE).rgb();
    const QRgb light = SysQColor(COLOR_BTNHIGHLIGHT).rgb();
    // The order matters: the shadow shape goes on last and covers the highlight copy except for a
    // rim at the lower right, which gives the engraved look.
    for (const auto& [offset, colour] :
         {std::pair{QPoint(1, 1), COLOR_BTNHIGHLIGHT}, std::pair{QPoint(0, 0), COLOR_BTNSHADOW}}) {
        QImage shape(image.size(), QImage::Format_ARGB32);
        shape.fill(Qt::transparent);
        const QRgb c = SysQColor(colour).rgb();
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x) {
                const QRgb p = composed.pixel(x, y) | 0xFF000000;
                if (p != face && p != light)
                    shape.setPixel(x, y, c);
            }
        painter.drawImage(at + offset, shape);
    }
}

// An item's picture, or its greyed look (placed by each look on its own).
void DrawItemImage(QPainter& painter, const MenuItemPaint& paint, QPoint at, QPoint greyedAt) {
    if (paint.grayed)
        DrawDisabledImage(painter, greyedAt, paint.item->image);
    else
        painter.drawImage(at, paint.item->image);
}

} // namespace

// Depends on its arguments alone. A palette device gets Classic whatever the colours are.
CIconMenu::Look CIconMenu::ChooseLook(bool paletteDevice, COLORREF face, COLORREF menu) {
    if (paletteDevice)
        return Look::Classic;
    return face != menu ? Look::Flat : Look::Classic;
}

CIconMenu::Look CIconMenu::CurrentLook() {
    return ChooseLook(false, FaceColor(), GetSysColor(COLOR_MENU));
}

QSize CIconMenu::MeasureItem(const IconMenuItem& item) const {
    if (item.flags & MF_SEPARATOR)
        return QSize(0, SM_CYMENU / 2);
    QString text = item.text;
    // The tab before a shortcut counts as one space and the mnemonic marks take no width, so the
    // measured text is close to what DrawText shows.
    text.replace('\t', ' ');
    text.remove('&');
    const int width = QFontMetrics(MenuFont()).horizontalAdvance(text);
    // With a 16 by 16 icon and a text 60 pixels wide this gives 60 + 32 + 1 = 93 across and at
    // least 20 down, the 4 extra pixels being the frame around the picture.
    return QSize(width + 2 * m_iconWidth + 1, std::max(SM_CYMENU, m_iconHeight + 4));
}

void CIconMenu::DrawItem(QPainter& painter, const MenuItemPaint& paint) {
    if (CurrentLook() == Look::Flat)
        DrawItemFlat(painter, paint);
    else
        DrawItemClassic(painter, paint);
}

void CIconMenu::DrawText(QPainter& painter, const MenuItemPaint& paint, COLORREF colour, QPoint offset) {
    const IconMenuItem& item = *paint.item;
    const WinRect r = WinRect::From(paint.rect);
    // An id of 0 doesn't count as the default, so items without an id keep the ordinary font even
    // while m_defaultItem is 0.
    painter.setFont(MenuFont(item.id != 0 && item.id == m_defaultItem));
    painter.setPen(ToQColor(colour));
    // With a 16 pixel icon the text starts 25 pixels in, 4 pixels clear of the 21 pixel column
    // that DrawItemFlat paints.
    WinRect area{r.left + m_iconWidth + 9, r.top + 1, r.right, r.bottom - 1};
    area = area.Offset(offset.x(), offset.y());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    const qsizetype tab = item.text.indexOf('\t');
    if (tab < 0) {
        painter.drawText(area.ToQRect(), flags | Qt::AlignLeft, item.text);
        return;
    }
    area.right -= m_iconWidth;
    painter.drawText(area.ToQRect(), flags | Qt::AlignLeft, item.text.left(tab));
    // The left part ends at the first tab and the right part starts after the last one, so
    // "Open\tx\tCtrl+O" shows "Open" and "Ctrl+O" and drops the middle.
    painter.drawText(area.ToQRect(), flags | Qt::AlignRight, item.text.mid(item.text.lastIndexOf('\t') + 1));
}

void CIconMenu::DrawItemClassic(QPainter& painter, const MenuItemPaint& paint) {
    const IconMenuItem& item = *paint.item;
    const COLORREF face = FaceColor();
    const WinRect r = WinRect::From(paint.rect);
    const int l = r.left, t = r.top, iw = m_iconWidth, ih = m_iconHeight;
    // Centres the picture's frame, which is ih + 4 high: a row of 24 with a 16 pixel icon gives 2.
    // In a row lower than the frame it stays at 0, so the frame starts at the top edge.
    const int dy = std::max((r.Height() - ih - 4) / 2, 0);

    if (item.flags & MF_SEPARATOR) {
        FillSolidRect(painter, r, face);
        DrawEtchedTop(painter, r.left, r.right, t + r.Height() / 2);
        return;
    }
    const bool image = item.HasImage();
    if (paint.selected) {
        // The highlight bar leaves out the icon column when there is a picture or a check box to
        // show, and otherwise runs the full width.
        const int from = (image || paint.checked) ? l + iw + 5 : l;
        FillSolidRect(painter, {l, t, from, r.bottom}, face);
        FillSolidRect(painter, {from, t, r.right, r.bottom}, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        FillSolidRect(painter, r, face);
    }

    if (image) {
        FillSolidRect(painter, {l + 1, t + dy + 1, l + iw + 3, t + dy + ih + 3},
                      paint.checked && !paint.selected ? GetSysColor(COLOR_3DLIGHT) : face);
        const WinRect frame{l, t + dy, l + iw + 4, t + dy + ih + 4};
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // Checked is tested before selected, so a checked picture stays sunken under the
        // highlight. The last case draws the frame in the face colour, which leaves the border
        // invisible.
        if (paint.checked)
            Draw3dRect(painter, frame, shadow, light);
        else if (paint.selected)
            Draw3dRect(painter, frame, light, shadow);
        else
            FrameRect(painter, frame, face);
        DrawItemImage(painter, paint, {l + 2, t + dy + 2}, {l + 2, t + dy + 2});
    } else if (paint.checked) {
        const WinRect box{l + 1, t + dy + 2, l + iw + 1, t + dy + ih + 2};
        FillSolidRect(painter, box,
                      paint.selected || !IsNewShell() ? GetSysColor(COLOR_MENU) : GetSysColor(COLOR_3DLIGHT));
        if (IsNewShell())
            Draw3dRect(painter, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (paint.radio)
            DrawRadioDot(painter, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
        else
            DrawCheckMark(painter, box.left + 4, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    }

    // The highlight copy has to come first, since the disabled text then covers all of it but the
    // offset edge. On the highlight bar a greyed item gets a single pass in the face colour
    // instead.
    if (paint.grayed && !paint.selected) {
        DrawText(painter, paint, GetSysColor(COLOR_BTNHIGHLIGHT), {1, 1});
        DrawText(painter, paint, m_disabledText);
    } else if (paint.grayed) {
        DrawText(painter, paint, face);
    } else {
        DrawText(painter, paint, GetSysColor(paint.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
}

void CIconMenu::DrawItemFlat(QPainter& target, const MenuItemPaint& given) {
    MenuItemPaint paint = given;
    // A greyed item never lights up, and it reaches the screen in one copy.
    paint.selected = given.selected && !given.grayed;
    // The destructor copies the bitmap to the target on each way out, the early return for
    // separators included. The bitmap's painter uses the target's coordinates, so the code below
    // is the same for both cases.
    std::optional<CMemDC> offScreen;
    if (paint.grayed)
        offScreen.emplace(target, paint.rect);
    QPainter& painter = offScreen ? offScreen->painter() : target;

    const IconMenuItem& item = *paint.item;
    const COLORREF face = FaceColor();
    const COLORREF menu = GetSysColor(COLOR_MENU);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selection = LightenColor(highlight, 0.7);
    const COLORREF checkedBox = LightenColor(highlight, 0.85);
    const WinRect r = WinRect::From(paint.rect);
    const int l = r.left, t = r.top, iw = m_iconWidth, ih = m_iconHeight;
    const int dy = std::max((r.Height() - ih - 4) / 2, 0);
    const WinRect column{l, t, l + iw + 5, r.bottom};

    if (item.flags & MF_SEPARATOR) {
        FillSolidRect(painter, r, menu);
        FillSolidRect(painter, column, face);
        // The line starts at l + iw + 9, the same place as the text in DrawText, so separators
        // align with the captions.
        DrawEtchedTop(painter, column.right + 4, r.right, t + r.Height() / 2);
        return;
    }
    if (paint.selected) {
        FillSolidRect(painter, r, selection);
        FrameRect(painter, r, highlight);
    } else {
        FillSolidRect(painter, r, menu);
        FillSolidRect(painter, column, face);
    }

    const WinRect inner{l + 1, t + dy + 1, l + iw + 3, t + dy + ih + 3};
    if (item.HasImage()) {
        if (paint.selected) {
            FillSolidRect(painter, inner, selection);
            // A checked item under the selection shows its state by a second frame around the icon
            // column, because the selection fill replaces the checked box colour.
            if (paint.checked)
                FrameRect(painter, {l, t, l + iw + 4, r.bottom}, highlight);
        } else if (paint.checked) {
            const WinRect box{l + 1, t, l + iw + 4, r.bottom - 1};
            FillSolidRect(painter, box, checkedBox);
            FrameRect(painter, box, highlight);
        } else {
            FillSolidRect(painter, inner, face);
            FrameRect(painter, {l, t + dy, l + iw + 4, t + dy + ih + 4}, face);
        }
        // The greyed picture sits one pixel further left than the normal one, unlike in the
        // classic look, where both share a position.
        DrawItemImage(painter, paint, {l + 3, t + dy + 2}, {l + 2, t + dy + 2});
    } else if (paint.checked) {
        const WinRect box{l + 2, t + dy + 2, l + iw + 2, t + dy + ih + 3};
        FillSolidRect(painter, box, checkedBox);
        FrameRect(painter, box, highlight);
        if (paint.radio)
            DrawRadioDot(painter, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
        else
            DrawCheckMark(painter, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    }

    DrawText(painter, paint, paint.grayed ? m_disabledText : GetSysColor(COLOR_MENUTEXT));
}

} // namespace controls
