#pragma once
// The numbers of the current hand. The 264-byte game-table record comes first and is handed out as the
// application's game-data block, so the enter-game and game-data replies, every game start and the table
// code all work on this one copy. Beside it: the stake panel in the table's top-left corner, which slides
// in after the deal, and the count of the player's own turns that ran out in this hand.

#include "client/RoundInfoBase.h"

#include "rules/GameRecords.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <span>

class QPainter;

namespace client {

// The table view's timer that slides the stake panel in, every 10 ms.
inline constexpr unsigned TIMER_STAKE_SLIDE = 40;
inline constexpr unsigned kStakeSlidePeriodMs = 10;

// Bits of the state word.
inline constexpr std::int32_t kStatePlaying = 0x100; // cards are being played
inline constexpr std::int32_t kStateBit200 = 0x200;

// What the table does when own turns run out: it owns automatic play and the clock's hosted flag.
class ITimeoutActions {
public:
    virtual ~ITimeoutActions() = default;
    virtual void StopAutoPlay() = 0;
    // Switches automatic play on again later, as the button does, with its sound and banner; posted, since
    // the count runs inside the turn's own handling.
    virtual void PostAutoPlayOn() = 0;
    // From now on the system plays for the user, with the longer turn of a taken-over player.
    virtual void SetHosted() = 0;
};

class CRoundInfo : public CRoundInfoBase {
public:
    explicit CRoundInfo(framework::CGameApp& app, framework::CGameTableView* view = nullptr);
    ~CRoundInfo() override;

    rules::GameData& GameData() { return m_gameData; }
    const rules::GameData& GameData() const { return m_gameData; }
    // The record's own memory, as the application hands it to the framework.
    std::span<std::uint8_t> GetGameDataBuffer();

    // A new hand: the start record's words go to their places; the state word and everything else stay.
    void SetGameStart(const rules::GameStartRecord& start);

    // One own turn ran out.
    void CountTimeout(ITimeoutActions& table);
    int GetTimeoutCount() const { return m_timeouts; }

    // The stake panel: drawn into the table view's off-screen picture while it is visible.
    void DrawPanel(QPainter& painter);
    void RedrawPanel() const;
    void SetPanelVisible(int flag) { m_panelVisible = flag; }
    int IsPanelVisible() const { return m_panelVisible; }
    void HidePanel();
    void ShowPanelIfPlaying();
    static QRect GetPanelRect() { return QRect(0, 0, 180, 40); }
    int GetSlideOffset() const { return m_slideOffset; }

    // Starts the slide-in at the end of the deal (the view's timer 40); each tick moves the panel a tenth
    // of the way left. The step answers whether the slide goes on; at its end the timer is killed.
    void StartSlide();
    bool SlideStep();

    // What the rest of the table reads of the record.
    int GetBout() const { return m_gameData.bout; }
    int GetBaseScore() const { return m_gameData.baseScore; }
    int GetCurrentChair() const { return m_gameData.currentChair; }
    int GetTurnSeconds() const { return m_gameData.turnSeconds; }
    int GetTimeoutsTolerated() const { return m_gameData.timeoutsTolerated; }
    int GetHostedTurnSeconds() const { return m_gameData.autoTurnSeconds; }
    int IsHostedRoom() const { return m_gameData.anyChairBit16384 != 0; }
    int IsStateBit200() const { return (m_gameData.stateBits & kStateBit200) != 0; }
    int IsPlaying() const { return (m_gameData.stateBits & kStatePlaying) != 0; }
    int IsStateZero() const { return m_gameData.stateBits == 0; }
    int NoPlayYet() const { return m_gameData.playCounter == 0; }
    int GetLastPlayer() const { return m_gameData.lastPlayer; }

private:
    // The base score's width in the panel: 12 px per character of its decimal text.
    int ScoreTextLength() const;
    void LoadPictures();

    rules::GameData m_gameData{};
    int m_slideOffset = 0;
    int m_panelTop = 0;
    int m_timeouts = 0;
    int m_panelVisible = 0;
    // The label and the digits; loaded when first drawn, since the record exists before any window.
    QImage m_label;
    QImage m_digits;
    bool m_picturesLoaded = false;
};

} // namespace client
