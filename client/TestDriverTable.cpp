/*
 * Describes the card table as a JSON object for the test driver. DescribeTable finds the view
 * through the main frame, works out where it lies in its top-level window, and hands that origin
 * to the helpers that report card and button rectangles, which add it to their view coordinates.
 * The other helpers read the seats, the scoreboard and the result dialog. Without a table view the
 * answer is null rather than an empty object.
 */
#include "client/TestDriverTable.h"

#include "client/AdvertView2.h"
#include "client/HoverListCtrl.h"
#include "client/MainApp.h"
#include "client/MainFrame.h"
#include "client/ResultDlg.h"
#include "client/TableView.h"

#include "platform/ui/DialogBuilder.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QWindow>

namespace client {

namespace {

QJsonObject RectJson(const QRect& r) {
    return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}};
}

// Empty slots are left out, so an index in this array is not a slot number.
QJsonArray Ids(const HandSlots& cards) {
    QJsonArray ids;
    for (const CardSlot& card : cards)
        if (card.present)
            ids.append(card.id);
    return ids;
}

// Each own card with the middle of the strip of it that the next card leaves uncovered, checked against
// the card area's own hit test.
QJsonArray OwnCards(const CTableView& view, QPoint origin) {
    const CCardArea& area = view.GetCardArea();
    const HandSlots& held = area.HeldSlots(POS_BOTTOM);
    const QRect hand = area.GetHandRect(POS_BOTTOM);
    QJsonArray cards;
    for (int k = 0; k < kHandSlots; ++k) {
        const CardSlot& card = held[static_cast<std::size_t>(k)];
        if (!card.present)
            continue;
        // The uncovered strip starts as the full card width and is cut where the next present card
        // begins; empty slots between are passed over. With a card at x 40, overlapped by the next
        // at 60, the strip is 20 wide and the click falls at x 50.
        int right = card.x + kCardWidth;
        for (int next = k + 1; next < kHandSlots; ++next)
            if (held[static_cast<std::size_t>(next)].present) {
                // The smaller value wins, so a gap wider than a card does not push the click past
                // the card's own edge.
                right = std::min(right, held[static_cast<std::size_t>(next)].x);
                break;
            }
        // Relative to the hand's rectangle, as the hit test takes it. The least step of 1 keeps
        // the point off the left edge even when the next card starts at the same x.
        QPoint hit(card.x + std::max(1, (right - card.x) / 2), card.y + kCardHeight / 2);
        const bool hits = area.HitTestCard(hit.x(), hit.y()) == k;
        const QRect rect(hand.topLeft() + QPoint(card.x, card.y) + origin, QSize(kCardWidth, kCardHeight));
        QJsonObject item{{"slot", k},
                         {"id", card.id},
                         {"raised", card.raised != 0},
                         {"faceUp", card.faceUp != 0},
                         {"clickable", card.clickable != 0},
                         {"rect", RectJson(rect)}};
        // A card without clickX and clickY is one whose chosen point the hit test gives to another
        // slot or to none.
        if (hits) {
            const QPoint at = hand.topLeft() + hit + origin;
            item.insert("clickX", at.x());
            item.insert("clickY", at.y());
        }
        cards.append(item);
    }
    return cards;
}

QJsonArray Seats(const CTableView& view) {
    const CSeatPanel& seats = view.GetSeatPanel();
    QJsonArray list;
    for (int position = 0; position < kPositionCount; ++position) {
        // Names and scores come from the seat panel and cards from the card area; both are indexed
        // by position, and the chair number is derived from it.
        const SeatRecord& seat = seats.Seat(position);
        list.append(QJsonObject{{"position", position},
                                {"chair", seats.PositionToChair(position)},
                                {"name", QString::fromStdString(seat.name)},
                                {"label", QString::fromStdString(seats.GetSeatName(position))},
                                {"inGame", seat.inGame},
                                {"ready", seat.ready},
                                {"banker", seat.banker},
                                {"boutScore", seat.boutScore},
                                {"total", seat.total},
                                {"offline", seat.offline},
                                {"held", view.GetCardArea().CountCards(position)},
                                {"heldIds", Ids(view.GetCardArea().HeldSlots(position))},
                                {"faceUp", view.GetCardArea().IsHandFaceUp(position)},
                                {"played", Ids(view.GetCardArea().PlayedSlots(position))}});
    }
    return list;
}

// The table's own controls by id: other panes of the window use the same numbers.
QJsonArray Buttons(const CTableView& view, QPoint origin) {
    QJsonArray buttons;
    for (const QWidget* control : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = platform::GetDlgCtrlID(control);
        // A child with id 0 could not be picked out by number, so it is left out.
        if (id == 0)
            continue;
        // A control that is not a button is still listed, with an empty text.
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        QJsonObject item{{"id", id},
                         {"text", button != nullptr ? button->text() : QString()},
                         {"visible", control->isVisible()},
                         {"enabled", control->isEnabled()},
                         {"rect", RectJson(QRect(control->pos() + origin, control->size()))}};
        buttons.append(item);
    }
    return buttons;
}

QJsonObject Scoreboard(CMainFrame& frame) {
    QJsonObject board;
    CAdvertView2* advert = frame.GetAdvertView();
    // Without the advert view the object has no keys; with the view but no list, rows is an empty
    // array.
    if (advert == nullptr)
        return board;
    QJsonArray lastHand;
    QJsonArray totals;
    // Totals sets the count for both arrays, so LastHandScores needs at least as many entries.
    for (std::size_t chair = 0; chair < advert->Totals().size(); ++chair) {
        lastHand.append(advert->LastHandScores()[chair]);
        totals.append(advert->Totals()[chair]);
    }
    board.insert("lastHand", lastHand);
    board.insert("totals", totals);
    QJsonArray rows;
    if (const CHoverListCtrl* list = advert->Scoreboard()) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            QJsonArray cells;
            for (int column = 0; column < list->GetColumnCount(); ++column)
                cells.append(list->GetItemText(row, column));
            rows.append(cells);
        }
    }
    board.insert("rows", rows);
    return board;
}

// The open result dialog: its title, scores and where its OK button lies.
QJsonValue ResultDialog(const CTableView& view) {
    // The cast gives null both for no dialog and for one of another class; a hidden dialog is
    // reported the same way.
    const auto* dialog = dynamic_cast<const CResultDlg*>(view.GetResultDlg());
    if (dialog == nullptr || !dialog->isVisible())
        return QJsonValue::Null;
    QJsonArray scores;
    for (const std::int32_t score : dialog->Scores())
        scores.append(score);
    QJsonObject result{{"title", dialog->Title()}, {"scores", scores}};
    // The dialog may be a window of its own over the table: its button is clicked in that window.
    if (const QWidget* ok = dialog->OkButton(); ok != nullptr && ok->isVisible() && ok->isEnabled()) {
        // These coordinates start at the dialog button's own top-level window, not at the table's
        // origin. The ok entry is missing while the button is hidden or disabled.
        result.insert("ok", RectJson(QRect(ok->mapTo(ok->window(), QPoint(0, 0)), ok->size())));
        if (const QWindow* window = ok->window()->windowHandle())
            result.insert("win", static_cast<qint64>(window->winId()));
    }
    return result;
}

} // namespace

QJsonValue DescribeTable(CMainApp& app) {
    // The program's main function registers this description before InitInstance runs, so it can
    // be asked for while there is no frame or view; the casts pass a null on to the check below.
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainFrame());
    auto* view = frame != nullptr ? dynamic_cast<CTableView*>(frame->GetTableView()) : nullptr;
    if (view == nullptr)
        return QJsonValue::Null;
    const QWindow* window = view->window()->windowHandle();
    // The view's top-left corner in its top-level window. A view at (0, 60) with a button at (10,
    // 20) reports that button at (10, 80).
    const QPoint origin = view->mapTo(view->window(), QPoint(0, 0));
    const TurnClock& clock = view->GetSeatPanel().Clock();
    QJsonObject table{
        {"win", window != nullptr ? static_cast<qint64>(window->winId()) : 0},
        {"rect", RectJson(QRect(origin, view->size()))},
        {"ownChair", view->GetSeatPanel().GetOwnChair()},
        {"buttons", Buttons(*view, origin)},
        {"ownCards", OwnCards(*view, origin)},
        {"seats", Seats(*view)},
        {"clock", QJsonObject{{"position", clock.position},
                              {"seconds", clock.seconds},
                              {"shown", clock.shown},
                              {"active", clock.active},
                              {"freeLead", clock.freeLead},
                              {"hosted", clock.hosted}}},
        {"autoPlay", view->IsAutoPlayOn()},
        {"bankerKnown", view->IsBankerKnown()},
        {"waitedChair", view->GetWaitedChair()},
        {"resultDialog", ResultDialog(*view)},
        {"leaveAnswerDialog", view->GetLeaveAnswerDlg() != nullptr && view->GetLeaveAnswerDlg()->isVisible()},
        {"scoreboard", Scoreboard(*frame)}};
    return table;
}

} // namespace client
