/*
 * Paints the card table by way of an off-screen pixmap. OnDraw fits the pixmap to the client area,
 * has PaintTable draw the layers into it from back to front, and copies the asked rectangle to the
 * widget's painter. The skin library then gets the same pixmap as a control background, so the
 * drawing has to be finished by that point.
 */
#include "client/TableView.h"

#include "client/MainApp.h"
#include "client/RoundInfo.h"

#include <QPainter>

namespace client {

void CTableView::DrawBackground(QPainter& painter, const QRect& rect) {
    TileBackground(painter, rect);
}

void CTableView::OnDraw(QPainter& painter, const QRect& rect) {
    QPixmap& offscreen = Offscreen();
    const QSize client = size();
    if (client.isEmpty())
        return;
    // Pixmap sizes count device pixels: 800 by 600 at a ratio of 1.5 needs 1200 by 900. The ratio
    // set on the pixmap lets the layers draw in widget units.
    if (offscreen.size() != client * devicePixelRatioF()) {
        offscreen = QPixmap(client * devicePixelRatioF());
        offscreen.setDevicePixelRatio(devicePixelRatioF());
    }
    {
        // This painter has to end before the pixmap is read below, hence the block.
        QPainter memory(&offscreen);
        PaintTable(memory, rect);
    }
    painter.drawPixmap(
        rect, offscreen,
        QRectF(QPointF(rect.topLeft()) * devicePixelRatioF(), QSizeF(rect.size()) * devicePixelRatioF()));
    // Skinned controls draw their edges over the table as it now is.
    m_mainApp.GetMainSkin().GetLibrary().skinppSetBackgroundDC(GetSafeHwnd(), &offscreen);
}

void CTableView::PaintTable(QPainter& painter, const QRect& clip) {
    painter.setClipRect(clip);
    DrawBackground(painter, QRect(QPoint(0, 0), size()));
    GetRoundInfo().DrawPanel(painter);
    m_seatPanel.DrawReadyPictures(painter);
    for (int position : {POS_LEFT, POS_RIGHT, POS_BOTTOM})
        m_seatPanel.DrawSeat(painter, position);
    DrawCards(painter);
    m_seatPanel.DrawClock(painter);
    for (int position = 0; position < kPositionCount; ++position)
        m_seatPanel.DrawOfflineMark(painter, position);
    m_seatPanel.DrawWaitPicture(painter);
    if (m_cardArea.IsAutoPlay()) {
        const QRect banner = GetBannerRect();
        m_banner.DrawResourceImage(painter, IDB_AUTO_PLAY_BANNER, "Png", banner.left(), banner.top(),
                                   CXIMAGE_FORMAT_PNG, -1);
    }
    if (IsNoticeFading() && !m_noticeFrame.isNull())
        painter.drawImage(m_noticeRect.topLeft(), m_noticeFrame);
}

void CTableView::DrawCards(QPainter& painter) const {
    // The hands go down before the first played card, so a played card covers a hand where they
    // overlap.
    m_cardArea.DrawDealPile(painter);
    for (int position = 0; position < kPositionCount; ++position)
        m_cardArea.DrawHand(painter, position);
    for (int position = 0; position < kPositionCount; ++position)
        m_cardArea.DrawPlayed(painter, position);
}

QRect CTableView::GetBannerRect() const {
    // The middle of the card area's centre box, found the way a Windows rectangle finds its centre point.
    const QRect box = m_cardArea.GetCenterRect();
    // QRect::center() works from the inclusive right edge: for left 0 and width 100 it gives 49,
    // this gives 50.
    const QPoint centre(box.left() + box.width() / 2, box.top() + box.height() / 2);
    return QRect(centre.x() - kBannerWidth / 2, centre.y() - kBannerHeight / 2, kBannerWidth, kBannerHeight);
}

} // namespace client
