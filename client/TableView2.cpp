/*
 * Lays out up to 24 point cards in two overlapping rows and paints them over the table's
 * background, with their point total in the bottom right corner. The setters only store values,
 * and card positions come from the size handler, so a card sits at 0, 0 until the pane is first
 * sized. Painting reads the stored state afresh and builds the whole pane off screen before
 * copying the changed part.
 */
#include "client/TableView2.h"

#include "controls/QtColors.h"
#include "framework/DrawUtils.h"
#include "framework/GameTableView.h"
#include "platform/core/FontNames.h"
#include "platform/ui/CardImages.h"
#include "rules/Cards.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace client {

namespace {

constexpr platform::DialogTemplate kTableView2Dialog{IDD_TABLE_VIEW2,    "", 0,      0, 89, 37,
                                                     platform::WS_CHILD, 0,  "宋体", 9, {}};

QFont PaneFont(int pixelSize, int weight) {
    QFont font(QString::fromStdString(platform::MapFontFamily("")));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace

CTableView2::CTableView2(framework::CGameApp& app, QWidget* parent)
    : framework::CGameFormView(app, &kTableView2Dialog, parent), m_normalFont(PaneFont(16, QFont::Normal)),
      m_boldFont(PaneFont(20, QFont::Bold)) {}

// Both pointers are borrowed and used at each paint, so they must stay valid or be replaced with
// null.
void CTableView2::SetTable(framework::CGameTableView* table, const platform::CardPictureSet* pictures) {
    m_table = table;
    m_pictures = pictures;
}

// An index outside 0 to 23 is ignored. No repaint is requested here, so the change shows at the
// next paint.
void CTableView2::SetCard(int index, int id, bool present) {
    if (index < 0 || index >= kCards)
        return;
    m_cards[static_cast<std::size_t>(index)].id = id;
    m_cards[static_cast<std::size_t>(index)].present = present ? 1 : 0;
}

int CTableView2::OnSize(int type, int cx, int cy) {
    const int changed = framework::CGameFormView::OnSize(type, cx, cy);
    // Twelve cards 71 wide have eleven steps between them, and the remainder goes to the margins.
    // At cx 800, a is 727 and the step 66, so the first card starts at 1 and the twelfth at 727,
    // ending at 798.
    const int a = cx - 73;
    for (int k = 0; k < kCards; ++k) {
        PointCard& card = m_cards[static_cast<std::size_t>(k)];
        card.x = (a % 11 + 2) / 2 + (k % 12) * (a / 11);
        // The second row lies 32 pixels lower and is drawn later, so only that strip of a covered
        // card stays visible.
        card.y = k < 12 ? 2 : 34;
    }
    update();
    return changed;
}

platform::LRESULT CTableView2::OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) {
    update();
    return 0;
}

int CTableView2::GetPointTotal() const {
    int total = 0;
    for (const PointCard& card : m_cards)
        if (card.present)
            total += rules::CardPointsOf(card.id);
    return total;
}

void CTableView2::OnDraw(QPainter& painter, const QRect& rect) {
    QPixmap buffer(size());
    {
        // The inner block ends this painter before the buffer is drawn to the screen.
        QPainter memory(&buffer);
        if (m_table)
            m_table->DrawBackground(memory, this->rect());
        else
            memory.fillRect(this->rect(), Qt::black);
        if (m_pictures) {
            const QImage& mask = m_pictures->GetMask(platform::CardPictureSet::MASK_UPRIGHT);
            // A card's picture index is its id.
            for (const PointCard& card : m_cards)
                if (card.present && rules::IsCardId(card.id))
                    framework::DrawMasked(memory, card.x, card.y, 71, 96, m_pictures->Upright(card.id), mask, 0, 0);
        }
        if (const int total = GetPointTotal(); total != 0)
            DrawTotal(memory, total);
    }
    painter.drawPixmap(rect, buffer, rect);
}

void CTableView2::DrawTotal(QPainter& painter, int total) const {
    const QString label = QStringLiteral("共分");
    const QString value = QString::number(total);
    const QFontMetrics normal(m_normalFont);
    const QFontMetrics bold(m_boldFont);
    const int w1 = normal.horizontalAdvance(label);
    const int w2 = bold.horizontalAdvance(value);
    const int h2 = bold.height();
    const int right = width();
    const int bottom = height();
    const controls::COLORREF tableColor = m_table ? m_table->GetBackgroundColor() : 0;
    painter.fillRect(QRect(QPoint(right - w1 - w2 - 4, bottom - h2), QPoint(right - 1, bottom - 1)),
                     controls::ToQColor(tableColor));
    // With a width of 800, w1 32 and w2 22, d is 746: the first half of the label goes to 744, the
    // number to 760 and the second half to 782.
    const int d = right - w1 - w2;
    // The label is split around the number: "共" before it, "分" after it.
    painter.setPen(QColor(255, 255, 0));
    painter.setFont(m_normalFont);
    const int ascent = normal.ascent();
    painter.drawText(d - 2, bottom - h2 + 2 + ascent, QStringLiteral("共"));
    painter.drawText(d + w1 / 2 - 2 + w2, bottom - h2 + 3 + ascent, QStringLiteral("分"));
    painter.setFont(m_boldFont);
    painter.drawText(d + w1 / 2 - 2, bottom - h2 + bold.ascent(), value);
}

} // namespace client
