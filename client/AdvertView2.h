#pragma once
// The game's advert pane: the platform's page under a strip of two tabs, the second of which shows the
// scoreboard, one row per seated player with the score of the last hand and the total. The pane switches
// by itself: the mouse over the second tab shows the scoreboard, and five seconds later the page comes
// back unless the mouse is over the list. Scores belong to the chair, not to whoever sits in it.

#include "client/HoverListCtrl.h"
#include "client/TabStrip.h"

#include "framework/AdvertView.h"

#include "rules/GameRecords.h"

#include <QPointer>

#include <array>
#include <cstdint>

namespace client {

inline constexpr platform::UINT_PTR TIMER_ADVERT_RETURN = 1000;
inline constexpr platform::UINT_PTR TIMER_ADVERT_TABS = 1100;
inline constexpr platform::UINT_PTR TIMER_ADVERT_SEATS = 1200;
inline constexpr unsigned kAdvertReturnMs = 5000;
inline constexpr unsigned kAdvertTabsMs = 50;
inline constexpr unsigned kAdvertSeatsMs = 1000;

inline constexpr int kAdvertPageTab = 0;
inline constexpr int kAdvertScoreTab = 1;

class CAdvertView2 : public framework::CAdvertView {
public:
    using ChairScores = std::array<std::int32_t, rules::kRecordChairs>;

    explicit CAdvertView2(framework::CGameApp& app, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    int OnSize(int type, int cx, int cy) override;
    platform::LRESULT OnGameEntered(platform::WPARAM wParam, platform::LPARAM lParam,
                                    platform::MessageBlockPtr block) override;
    void OnTimer(platform::UINT_PTR id) override;
    void OnDraw(QPainter& painter, const QRect& rect) override;

    // Rebuilds the list when the number of seated players differs from its rows.
    void RefreshScoreboard();
    // New scores for the three chairs; the list is rebuilt with them.
    void SetScores(const ChairScores& lastHand, const ChairScores& totals);
    // From a hand's result, and from the game-table record of a game joined or resynchronised.
    void SetScores(const rules::GameResult& result);
    void SetScores(const rules::GameData& data);

    const ChairScores& LastHandScores() const { return m_lastHand; }
    const ChairScores& Totals() const { return m_totals; }
    int ScoreboardRows() const { return m_rows; }
    bool ReturnPending() const { return m_returnPending; }

    CTabStrip* Tabs() const { return m_tabs.data(); }
    // Null between its destruction and its rebuilding.
    CHoverListCtrl* Scoreboard() const { return m_list.data(); }
    // The rectangle of the second tab that the mouse picks by passing over it.
    QRect ScoreTabHotRect() const;

    // The mouse over the pane (its own area or the tab strip's), in the pane's coordinates.
    void OnMouseMove(const QPoint& point);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildScoreboard();
    void DestroyScoreboard();
    int TabHeight() const;
    void ShowPage(bool page);

    QPointer<CTabStrip> m_tabs;
    QPointer<CHoverListCtrl> m_list;
    ChairScores m_lastHand{};
    ChairScores m_totals{};
    bool m_returnPending = false;
    int m_rows = 0;
};

} // namespace client
