#pragma once
// A table for the deal and the drawing of cards: an application seated at a chair of the test's choosing
// that records its sounds, a shown 800 x 600 table view that draws the cloth and every card of its card
// area and remembers, paint by paint, what it drew, and hooks that record what the deal asked of the
// rest of the table.

#include "support_seat_app.h"

#include "client/CardArea.h"
#include "client/CardAreaDealHooks.h"
#include "framework/GameTableView.h"
#include "rules/GameRecords.h"

#include <QImage>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace dealtest {

class DealApp : public seattest::SeatApp {
public:
    using SeatApp::SeatApp;
    void PlaySound(int soundId, int flags) override { sounds.emplace_back(soundId, flags); }
    rules::GameData Data() const;
    void SetData(const rules::GameData& data);
    std::vector<std::pair<int, int>> sounds;
};

// One paint: where, and how many cards each position held and the pile still had at that moment.
struct Paint {
    QRect rect;
    std::array<int, 4> held{};
    int pile = 0;
};

class DealView : public framework::CGameTableView {
public:
    explicit DealView(framework::CGameApp& app);
    void SetArea(client::CCardArea* area) { m_area = area; }
    void OnDraw(QPainter& painter, const QRect& rect) override;
    void DrawBackground(QPainter& painter, const QRect& rect) override;
    std::vector<Paint> paints;

private:
    client::CCardArea* m_area = nullptr;
};

struct RecordingHooks : client::CDealTableHooks {
    void StartTurnClock(int position, int seconds, bool freeLead) override;
    void MarkBanker(int chair) override { calls.push_back("banker " + std::to_string(chair)); }
    void SetSeatScores(int chair, int bout, int total) override;
    void RefreshScoreboard(const std::array<int, 3>& bout, const std::array<int, 3>& totals) override;
    void ShowBoutLine() override { calls.push_back("bout line"); }
    void ShowPlayerControls() override { calls.push_back("player controls"); }
    void ShowTurnButtons() override { calls.push_back("turn buttons"); }
    void ShowBankerButtons() override { calls.push_back("banker buttons"); }
    void StartStakeSlide(int x) override { calls.push_back("stake " + std::to_string(x)); }
    void RequestOwnCards() override { calls.push_back("own cards"); }
    std::vector<std::string> calls;
};

// A new game's record: own cards as given (-1 padded), dealt from `dealChair`, `turnChair` to lead.
rules::GameData NewGame(int dealChair, int turnChair, std::initializer_list<int> own);

} // namespace dealtest
