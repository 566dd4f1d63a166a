// The seat panel's drawing: bars, labels and marks, the clock's digits, the ready and wait pictures.

#include "client/SeatPanel.h"

#include "client/SeatGeometry.h"

#include "controls/GdiDraw.h"
#include "framework/DrawUtils.h"
#include "framework/GameApp.h"
#include "framework/GameTableView.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

namespace client {

namespace {

constexpr controls::COLORREF kBlack = 0x000000;
// The three keys are the colours left out when a picture is drawn: white for the offline mark,
// magenta for the banker mark, green for the digits. Each reads the same in red-green-blue and
// blue-green-red order.
constexpr controls::COLORREF kWhiteKey = 0xFFFFFF;
constexpr controls::COLORREF kMagentaKey = 0xFF00FF;
constexpr controls::COLORREF kGreenKey = 0x00FF00;
constexpr int kDigitWidth = 13;
constexpr int kDigitHeight = 23;
constexpr int kMarkSize = 24; // the banker mark
constexpr QSize kOfflineMarkSize(47, 44);

} // namespace

QString CSeatPanel::SeatLabel(int position) const {
    const QString name = QString::fromStdString(GetSeatName(position));
    const int cards = m_host.CountSeatCards(position);
    // A seat without cards shows the bare name; with 17 cards the name is followed by (17).
    return cards > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(cards) : name;
}

QPoint CSeatPanel::OfflinePlace(int position) const {
    const QRect bar = GetSeatRect(position);
    // For a view of 800 by 600 the side bars' middle is 250. The left mark then starts at (37,
    // 228), 13 px clear of the bar; the right one at (723, 230), and its 47 px end 6 px before the
    // bar.
    const int middle = bar.top() + bar.height() / 2;
    switch (position) {
    case POS_LEFT:
        return QPoint(bar.left() + bar.width() + 13, middle - 22);
    case POS_RIGHT:
        return QPoint(bar.left() - 53, middle - 20);
    default:
        return {};
    }
}

// Has to cover whatever DrawSeat paints, because RedrawSeat repaints nothing else: a mark moved
// there but not here would leave remains on the table. For the left seat at h = 600 the bar is 0
// to 24 by 135 to 365; the banker mark lifts the top to 111 and the offline mark widens the right
// to 84.
QRect CSeatPanel::GetSeatPaintRect(int position) const {
    const QRect bar = GetSeatRect(position);
    if (bar.isEmpty())
        return {};
    QRect rect = bar;
    if (position == POS_BOTTOM)
        rect.setLeft(bar.left() - kMarkSize);
    else
        rect.setTop(bar.top() - kMarkSize);
    if (position == POS_LEFT || position == POS_RIGHT)
        rect |= QRect(OfflinePlace(position), kOfflineMarkSize);
    return rect;
}

void CSeatPanel::DrawSeat(QPainter& painter, int position) {
    if (position < 0 || position >= kPositionCount)
        return;
    SeatRecord& seat = m_seats[static_cast<std::size_t>(position)];
    const QRect bar = GetSeatRect(position);
    const auto* view = GetTableView();
    // The banker's colour wins over the table's background; without a view the fill is 0, black.
    const controls::COLORREF fill = seat.banker ? m_host.GetBankerColor() : view ? view->GetBackgroundColor() : 0;
    const controls::WinRect edges = controls::WinRect::From(bar);
    controls::FillSolidRect(painter, edges, fill);
    controls::FrameRect(painter, edges, kBlack);

    const QString label = SeatLabel(position);
    const QFont& font = LabelFont(position);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(label);
    const int textHeight = metrics.height();
    const int w = GetViewWidth();
    const int h = GetViewHeight();
    const int barBottom = bar.top() + bar.height();
    QPoint at;
    switch (position) {
    case POS_LEFT:
        // Turned 90 degrees, the text runs down from this point and its height extends to the
        // left. With a text height of 18, x is 21 and the text fills 3 to 21 of the 24 px bar.
        // barBottom - 115 is the bar's middle, so half the text width lies on either side of it.
        at = QPoint((kSeatMargin + textHeight) / 2, barBottom - 115 - textWidth / 2);
        break;
    case POS_TOP:
        at = QPoint((w - textWidth) / 2, (kSeatMargin - textHeight) / 2);
        break;
    case POS_RIGHT:
        // The mirror case: the text runs up from this point and its height extends to the right,
        // so the start lies half a text width below the middle.
        at = QPoint(w - (kSeatMargin + textHeight) / 2, barBottom - 115 + textWidth / 2);
        break;
    default:
        at = QPoint((w - textWidth) / 2, h - (kSeatMargin + textHeight) / 2);
        break;
    }
    painter.save();
    painter.setFont(font);
    // Yellow is the lit name: either flag is enough, so a player who was ready stays lit after
    // ClearSeatMarks has taken the in-game flag.
    painter.setPen(seat.inGame || seat.ready ? QColor(255, 255, 0) : QColor(255, 255, 255));
    // The point is the text's own top-left corner; turned text turns about it.
    painter.translate(at);
    painter.rotate(LabelAngle(position));
    painter.drawText(QRect(0, 0, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    painter.restore();

    seat.offlinePlace = OfflinePlace(position);
    DrawOfflineMark(painter, position);

    if (seat.banker && !m_bankerMark.isNull()) {
        // The bottom bar has its mark at the left end, the others above their top edge;
        // GetSeatPaintRect makes room on the same sides.
        const QPoint mark = position == POS_BOTTOM ? QPoint(bar.left() - kMarkSize, bar.top())
                                                   : QPoint(bar.left(), bar.top() - kMarkSize);
        framework::DrawTransparent(painter, mark.x(), mark.y(), kMarkSize, kMarkSize, m_bankerMark, 0, 0, kMagentaKey);
    }
}

void CSeatPanel::RedrawSeat(int position) {
    RepaintNow(GetSeatPaintRect(position));
}

void CSeatPanel::DrawOfflineMark(QPainter& painter, int position) {
    if (position != POS_LEFT && position != POS_RIGHT)
        return;
    SeatRecord& seat = m_seats[static_cast<std::size_t>(position)];
    // Worked out afresh, so a resize between the seat's paint and this one cannot leave the mark behind.
    seat.offlinePlace = OfflinePlace(position);
    if (!seat.offline || m_offlineMark.isNull())
        return;
    framework::DrawTransparent(painter, seat.offlinePlace.x(), seat.offlinePlace.y(), kOfflineMarkSize.width(),
                               kOfflineMarkSize.height(), m_offlineMark, 0, 0, kWhiteKey);
}

void CSeatPanel::DrawClock(QPainter& painter) const {
    if (!m_clock.shown || m_clockDigits.isNull())
        return;
    // Empty when the clock's position is outside 0 to 3; nothing is drawn then.
    const QRect rect = GetClockRect(m_clock.position);
    if (rect.isEmpty())
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", m_clock.seconds);
    for (int i = 0; i < 2; ++i) {
        const char c = text[i];
        // A negative count has a sign where a digit would be; the strip has no picture for it.
        if (c < '0' || c > '9')
            continue;
        // Digits are 13 px wide in the strip but set 14 px apart. For 7 seconds the text is 07:
        // the 0 comes from strip x 0, the 7 from x 91 and is placed 14 px to the right.
        framework::DrawTransparent(painter, rect.left() + 14 * i, rect.top(), kDigitWidth, kDigitHeight, m_clockDigits,
                                   kDigitWidth * (c - '0'), 0, kGreenKey);
    }
}

bool CSeatPanel::DrawSkinPicture(QPainter& painter, const char* relative, QPoint at, int format) {
    // One picture object serves both the ready and the wait picture, so the folder is handed over
    // at each draw, before the path is asked for.
    m_picture.SetBaseDir(GetApp().GetAppDir());
    return m_picture.DrawFileImage(painter, m_picture.ModulePath(relative), at.x(), at.y(), format, -1);
}

void CSeatPanel::DrawReadyPictures(QPainter& painter) {
    if (!m_readyPhase || GetTableView() == nullptr)
        return;
    for (int position : {POS_LEFT, POS_RIGHT, POS_BOTTOM}) {
        const SeatRecord& seat = m_seats[static_cast<std::size_t>(position)];
        // Either flag shows the picture, but only in the ready phase, which MarkReady or
        // ShowReadyPictures begins and Reset ends.
        if (!seat.inGame && !seat.ready)
            continue;
        // Goes through the chair because GetReadyRect takes one and maps it back to this position;
        // only the top-left corner is used, so the rectangle does not scale the picture.
        const QRect rect = GetReadyRect(PositionToChair(position));
        // Every seat uses the same file, so one failed draw ends the loop instead of trying it
        // again for the rest.
        if (!DrawSkinPicture(painter, "skins\\skin1\\ready.BMP", rect.topLeft(), CXIMAGE_FORMAT_BMP))
            return;
    }
}

void CSeatPanel::DrawWaitPicture(QPainter& painter) {
    framework::CGameApp& app = GetApp();
    // Shown only to a player, not an onlooker, with automatic ready on and the wait flag set;
    // Reset and ClearWaitFlag take it away.
    if (!app.IsAutoReady() || !m_waiting || app.IsLookOn())
        return;
    // Placed from the view's middle: at 800 by 600 the top-left corner is (308, 332).
    DrawSkinPicture(painter, "skins\\skin1\\wait.png", QPoint(GetViewWidth() / 2 - 92, GetViewHeight() / 2 + 32),
                    CXIMAGE_FORMAT_PNG);
}

} // namespace client
