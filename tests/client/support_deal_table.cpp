/*
 * Lets a test load a game record into the application and then check what the deal did, paint by
 * paint and call by call. NewGame builds the record, SetData writes it into the application's
 * gameData bytes, and Data reads the current state back. DealView takes a snapshot of the card
 * area's counts in each paint, while RecordingHooks turns calls into short text lines kept in
 * their order.
 */
#include "support_deal_table.h"

#include <QApplication>
#include <QPainter>

namespace dealtest {

// Returns a copy decoded from the bytes; changes to it count only once SetData writes them back.
rules::GameData DealApp::Data() const {
    rules::GameData data{};
    rules::ReadRecord(std::span<const std::uint8_t>(gameData), data);
    return data;
}

void DealApp::SetData(const rules::GameData& data) {
    rules::WriteRecord(data, std::span<std::uint8_t>(gameData));
}

DealView::DealView(framework::CGameApp& app) : CGameTableView(app, nullptr) {
    resize(800, 600);
    OnSize(framework::SIZE_RESTORED, 800, 600);
    show();
    QApplication::processEvents();
}

void DealView::DrawBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, QColor(0, 96, 48));
}

void DealView::OnDraw(QPainter& painter, const QRect& rect) {
    DrawBackground(painter, rect);
    Paint paint{rect, {}, 0};
    // Without an area, as in a paint during construction, only the cloth is drawn and the counts
    // stay 0.
    if (m_area) {
        m_area->DrawDealPile(painter);
        for (int pos = 0; pos < client::kPositionCount; ++pos) {
            m_area->DrawPlayed(painter, pos);
            paint.held[static_cast<std::size_t>(pos)] = m_area->CountCards(pos);
        }
        // The own hand last, as it may reach over the sides' areas.
        for (int pos : {client::POS_LEFT, client::POS_TOP, client::POS_RIGHT, client::POS_BOTTOM})
            m_area->DrawHand(painter, pos);
        for (int k = 0; k < client::kDealPileSize; ++k)
            paint.pile += m_area->DealPileSlot(k).present;
    }
    paints.push_back(paint);
}

void RecordingHooks::StartTurnClock(int position, int seconds, bool freeLead) {
    calls.push_back("clock " + std::to_string(position) + " " + std::to_string(seconds) + (freeLead ? " free" : ""));
}

void RecordingHooks::SetSeatScores(int chair, int bout, int total) {
    calls.push_back("seat " + std::to_string(chair) + " " + std::to_string(bout) + " " + std::to_string(total));
}

void RecordingHooks::RefreshScoreboard(const std::array<int, 3>& bout, const std::array<int, 3>& totals) {
    // Bout scores come first, then totals, as in "scoreboard 1,2,3 10,20,30".
    calls.push_back("scoreboard " + std::to_string(bout[0]) + "," + std::to_string(bout[1]) + "," +
                    std::to_string(bout[2]) + " " + std::to_string(totals[0]) + "," + std::to_string(totals[1]) + "," +
                    std::to_string(totals[2]));
}

rules::GameData NewGame(int dealChair, int turnChair, std::initializer_list<int> own) {
    rules::GameData data{};
    data.baseScore = 100;
    data.currentChair = turnChair;
    data.dealChair = dealChair;
    data.banker = -1;
    data.turnSeconds = 20;
    data.lastPlayer = -1;
    std::fill(std::begin(data.lastPlay), std::end(data.lastPlay), -1);
    // The fill must precede the copy, so that slots after the given cards stay -1. The copy is
    // unchecked, so `own` must fit in ownCards.
    std::fill(std::begin(data.ownCards), std::end(data.ownCards), -1);
    std::copy(own.begin(), own.end(), std::begin(data.ownCards));
    for (int& count : data.heldCounts)
        count = 13;
    return data;
}

} // namespace dealtest
