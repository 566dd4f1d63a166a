#pragma once
// The seat bars along the table's edges (name, cards left, banker colour and mark, offline mark), the turn
// clock with its countdown digits, the ready pictures before a game and the wait picture; and the turn
// state the clock counts: whose turn, seconds left, free lead, system play.
//
// One seat record per screen position; the top position stays empty. Chairs are turned into positions on
// every call, so an onlooker who changes the watched chair sees the seats follow.

#include "client/AnimPicture.h"
#include "client/RoundInfoBase.h"
#include "client/Settings.h"

#include "controls/ColorRef.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <string>

class QPainter;

namespace framework {
class CGameTableView;
} // namespace framework

namespace client {

// The card that makes its holder the banker once it is played.
inline constexpr int kBankerCard = 36;

// What the seat panel asks of the table it is drawn on.
class ISeatHost {
public:
    virtual ~ISeatHost() = default;
    // How many cards the position holds now.
    virtual int CountSeatCards(int position) const = 0;
    // The banker seat's fill, from the game's settings.
    virtual controls::COLORREF GetBankerColor() const = 0;
};

struct TurnClock {
    int seconds = 0;
    int position = 0; // the position whose turn it is
    int shown = 0; // the digits are drawn
    int warning = 0; // the last seconds of the own turn sound
    int freeLead = 0; // any pattern may lead, and passing is not allowed
    int active = 0; // the one-second tick counts down
    int hosted = 0; // the system plays for the user after too many time-outs
};

struct SeatRecord {
    std::string name; // UTF-8; the lobby's records already hold at most 31 bytes of it
    int inGame = 0;
    int ready = 0;
    int banker = 0;
    int boutScore = 0; // kept for the result and a resynchronisation; the scoreboard shows them
    int total = 0;
    QPoint offlinePlace;
    int offline = 0; // offline, or played for by the system
};

class CSeatPanel : public CRoundInfoBase {
public:
    // The panel lives in the view it draws on; `host` is usually that same view.
    CSeatPanel(framework::CGameApp& app, framework::CGameTableView& view, const ISeatHost& host);
    ~CSeatPanel() override;

    // Geometry, from the view's current size.
    QRect GetSeatRect(int position) const;
    QRect GetClockRect(int position) const;
    // The rectangle of a chair's ready picture; empty for a chair without a position.
    QRect GetReadyRect(int chair) const;
    // Everything DrawSeat paints for a position: the bar, the banker mark and the offline mark.
    QRect GetSeatPaintRect(int position) const;

    // The players of the chairs, by position, from the application's chair records.
    void FillSeats();
    std::string GetSeatName(int position) const;
    // A player who came or went; a position outside 0 to 3 is ignored.
    void SetSeatName(int position, std::string name);
    const SeatRecord& Seat(int position) const;

    // The turn clock.
    void StartClock(int position);
    // The wait for an offline player: everything but the hosted flag on.
    void StartWaitClock(int position, int seconds);
    void ClearClock() { m_clock = TurnClock{}; }
    const TurnClock& Clock() const { return m_clock; }
    int GetClockPosition() const { return m_clock.position; }
    int GetClockSeconds() const { return m_clock.seconds; }
    int IsClockActive() const { return m_clock.active; }
    int IsClockShown() const { return m_clock.shown; }
    int IsClockWarning() const { return m_clock.warning; }
    void SetClockShown(int flag) { m_clock.shown = flag; }
    void SetClockActive(int flag) { m_clock.active = flag; }
    void SetClockWarning(int flag) { m_clock.warning = flag; }
    void SetClockSeconds(int seconds) { m_clock.seconds = seconds; }
    void DecrementClock() { --m_clock.seconds; }
    int IsFreeLead() const { return m_clock.freeLead; }
    void SetFreeLead(int flag) { m_clock.freeLead = flag; }
    int IsHosted() const { return m_clock.hosted; }
    void SetHosted(int flag) { m_clock.hosted = flag; }
    void DrawClock(QPainter& painter) const;
    // Repaints the clock's digits now.
    void TickClock() const;
    // Repaints a position's clock rectangle without the clock, as the turn moves on from it.
    void EraseClock(int position);

    // Seat marks; chairs without a position are ignored.
    void MarkBanker(int chair, int flag);
    void MarkReady(int chair);
    void SetAllInGame(int flag);
    // The ready flag is left: a player seen ready once keeps a lit name.
    void ClearSeatMarks();
    // Back to idle: nobody is ready or in the game, nobody is marked offline.
    void ClearReadyMarks();
    // Between two hands: the seats that get ready show it.
    void ShowReadyPictures() { m_readyPhase = 1; }
    void SetOfflineMark(int chair, int flag);
    int IsOffline(int chair) const;
    void SetBoutScore(int chair, int value);
    int GetTotal(int chair) const;
    void SetTotal(int chair, int value);
    // When the banker card is among the played ids, their chair is the banker.
    void CheckBankerCard(const int* ids, int chair);
    // Entering a running game: everybody plays.
    void RefreshInGame();
    // A new game.
    void Reset();

    int IsReadyPhase() const { return m_readyPhase; }
    int IsWaiting() const { return m_waiting; }
    void SetWaitFlag() { m_waiting = 1; }
    void ClearWaitFlag() { m_waiting = 0; }

    // Drawing into the view's off-screen picture.
    void DrawSeat(QPainter& painter, int position);
    void RedrawSeat(int position);
    void DrawOfflineMark(QPainter& painter, int position);
    void DrawReadyPictures(QPainter& painter);
    void DrawWaitPicture(QPainter& painter);

    // The seat label's font and its turn in degrees clockwise: the left label reads downward, the right
    // one upward.
    const QFont& LabelFont(int position) const;
    static int LabelAngle(int position);
    // The label a position shows: the name, and the cards held when there are any.
    QString SeatLabel(int position) const;

private:
    void CreateFonts();
    SeatRecord* SeatOfChair(int chair);
    const SeatRecord* SeatOfChair(int chair) const;
    QPoint OfflinePlace(int position) const;
    // The default skin's picture below the program's folder; the folder is asked for at each draw, as the
    // program may be told another one after the panel is made.
    bool DrawSkinPicture(QPainter& painter, const char* relative, QPoint at, int format);

    const ISeatHost& m_host;
    TurnClock m_clock;
    std::array<SeatRecord, kPositionCount> m_seats;
    QImage m_clockDigits;
    QImage m_offlineMark;
    QImage m_bankerMark;
    std::array<QFont, kPositionCount> m_fonts;
    CAnimPicture m_picture;
    int m_waiting = 0;
    int m_readyPhase = 0;
};

} // namespace client
