/*
 * Holds the seat records and the single turn clock that the drawing code paints from. Records are
 * indexed by position; calls that take a chair map it first and do nothing, or answer an empty
 * value, when it has no position. Setters such as MarkBanker and SetTotal only change state, which
 * shows at the next paint, while MarkReady and CheckBankerCard also repaint their seat, and
 * TickClock and EraseClock the clock's place. FillSeats copies the names as the chairs are mapped
 * at that moment.
 */
#include "client/SeatPanel.h"

#include "client/SeatGeometry.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "framework/core/PlayerTables.h"
#include "platform/core/FontNames.h"
#include "platform/ui/Resources.h"
#include "rules/Cards.h"
#include "rules/RecordBytes.h"

#include <algorithm>

namespace client {

namespace {

constexpr int kClockDigitsBitmap = 160;
constexpr int kOfflineMarkBitmap = 275;
constexpr int kBankerMarkBitmap = 289;

// Words of the game-table record the panel reads.
constexpr std::size_t kStateWordOffset = 16;
constexpr std::size_t kTurnSecondsOffset = 32;

// Reads the application's own record at a byte offset each time, so the panel keeps no copy that
// could fall behind a new game start.
int ReadGameData(framework::CGameApp& app, std::size_t offset) {
    return rules::ReadRecordInt(app.GetGameDataBuffer(), offset);
}

} // namespace

CSeatPanel::CSeatPanel(framework::CGameApp& app, framework::CGameTableView& view, const ISeatHost& host)
    : CRoundInfoBase(app, &view), m_host(host) {
    m_clockDigits = platform::LoadBitmapResource(kClockDigitsBitmap).toImage();
    m_offlineMark = platform::LoadBitmapResource(kOfflineMarkBitmap).toImage();
    m_bankerMark = platform::LoadBitmapResource(kBankerMarkBitmap).toImage();
    CreateFonts();
}

CSeatPanel::~CSeatPanel() = default;

void CSeatPanel::CreateFonts() {
    for (QFont& font : m_fonts) {
        font = QFont(QString::fromStdString(platform::MapFontFamily(platform::kChineseFontFamily)));
        font.setPixelSize(16);
        font.setWeight(QFont::Normal);
    }
}

// Clamped rather than refused, since a reference must name some font: -1 gives the left one, 7 the
// bottom one.
const QFont& CSeatPanel::LabelFont(int position) const {
    return m_fonts[static_cast<std::size_t>(std::clamp(position, 0, kPositionCount - 1))];
}

int CSeatPanel::LabelAngle(int position) {
    switch (position) {
    case POS_LEFT:
        return 90;
    case POS_RIGHT:
        return -90;
    default:
        return 0;
    }
}

QRect CSeatPanel::GetSeatRect(int position) const {
    return SeatBarRect(position, GetViewWidth(), GetViewHeight());
}

QRect CSeatPanel::GetClockRect(int position) const {
    return ClockRectAt(position, GetViewWidth(), GetViewHeight());
}

QRect CSeatPanel::GetReadyRect(int chair) const {
    const int position = ChairToPosition(chair);
    if (position < 0)
        return {};
    const QRect clock = GetClockRect(position);
    // The picture starts from the clock's place and is shifted per position. On the right, for w =
    // 800, the clock starts at 668 and the picture at 618, so its 81 px end at 699, inside the
    // view.
    int left = clock.left();
    if (position == POS_RIGHT)
        left -= 50;
    else if (position == POS_BOTTOM)
        left += 140;
    return QRect(left, clock.top() - 5, 81, 34);
}

SeatRecord* CSeatPanel::SeatOfChair(int chair) {
    const int position = ChairToPosition(chair);
    return position < 0 ? nullptr : &m_seats[static_cast<std::size_t>(position)];
}

const SeatRecord* CSeatPanel::SeatOfChair(int chair) const {
    const int position = ChairToPosition(chair);
    return position < 0 ? nullptr : &m_seats[static_cast<std::size_t>(position)];
}

// An outside position lands on the left or the bottom record, so a caller that must tell it apart
// checks the range first, as GetSeatName does.
const SeatRecord& CSeatPanel::Seat(int position) const {
    return m_seats[static_cast<std::size_t>(std::clamp(position, 0, kPositionCount - 1))];
}

void CSeatPanel::FillSeats() {
    for (int position = 0; position < kPositionCount; ++position) {
        // The top position answers -1 here, so its name is emptied, like that of a chair without a
        // player.
        const int chair = PositionToChair(position);
        const framework::PlayerInfo* player = chair < 0 ? nullptr : GetApp().GetTables().Chair(chair);
        m_seats[static_cast<std::size_t>(position)].name = player ? player->UserName() : std::string();
    }
}

void CSeatPanel::SetSeatName(int position, std::string name) {
    if (position >= 0 && position < kPositionCount)
        m_seats[static_cast<std::size_t>(position)].name = std::move(name);
}

std::string CSeatPanel::GetSeatName(int position) const {
    return position >= 0 && position < kPositionCount ? Seat(position).name : std::string();
}

// Warning, free lead, active and hosted keep their values, so showing the digits does not by
// itself start the count.
void CSeatPanel::StartClock(int position) {
    m_clock.shown = 1;
    m_clock.position = position;
    m_clock.seconds = ReadGameData(GetApp(), kTurnSecondsOffset);
}

void CSeatPanel::StartWaitClock(int position, int seconds) {
    // Starting from a fresh clock drops the hosted flag and whatever the turn before left behind.
    m_clock = TurnClock{};
    m_clock.position = position;
    m_clock.seconds = seconds;
    m_clock.shown = 1;
    m_clock.warning = 1;
    m_clock.freeLead = 1;
    m_clock.active = 1;
}

void CSeatPanel::TickClock() const {
    RepaintNow(GetClockRect(m_clock.position));
}

void CSeatPanel::EraseClock(int position) {
    // The repaint runs the view's whole drawing over the rectangle, clock included; with the clock
    // hidden for the moment, only what lies under it comes back.
    const int shown = m_clock.shown;
    m_clock.shown = 0;
    RepaintNow(GetClockRect(position));
    // The painting is done when RepaintNow returns, so the flag can go back at once; a deferred
    // paint would draw the clock again.
    m_clock.shown = shown;
}

void CSeatPanel::MarkBanker(int chair, int flag) {
    if (SeatRecord* seat = SeatOfChair(chair))
        seat->banker = flag;
}

void CSeatPanel::MarkReady(int chair) {
    SeatRecord* seat = SeatOfChair(chair);
    if (seat == nullptr)
        return;
    m_readyPhase = 1;
    seat->inGame = 1;
    seat->ready = 1;
    // Cleared before the redraw, since RedrawSeat paints at once from the record.
    SetOfflineMark(chair, 0);
    RedrawSeat(ChairToPosition(chair));
}

void CSeatPanel::SetAllInGame(int flag) {
    for (SeatRecord& seat : m_seats)
        seat.inGame = flag;
}

void CSeatPanel::ClearSeatMarks() {
    for (SeatRecord& seat : m_seats) {
        seat.inGame = 0;
        seat.banker = 0;
    }
}

void CSeatPanel::ClearReadyMarks() {
    for (SeatRecord& seat : m_seats) {
        seat.inGame = 0;
        seat.ready = 0;
        seat.offline = 0;
    }
}

void CSeatPanel::SetOfflineMark(int chair, int flag) {
    if (SeatRecord* seat = SeatOfChair(chair))
        seat->offline = flag;
}

int CSeatPanel::IsOffline(int chair) const {
    const SeatRecord* seat = SeatOfChair(chair);
    return seat ? seat->offline : 0;
}

void CSeatPanel::SetBoutScore(int chair, int value) {
    if (SeatRecord* seat = SeatOfChair(chair))
        seat->boutScore = value;
}

int CSeatPanel::GetTotal(int chair) const {
    const SeatRecord* seat = SeatOfChair(chair);
    return seat ? seat->total : 0;
}

void CSeatPanel::SetTotal(int chair, int value) {
    if (SeatRecord* seat = SeatOfChair(chair))
        seat->total = value;
}

// Searches only as many leading ids as are counted valid. Without the banker card nothing changes,
// so a banker found in an earlier play stays marked; this call never clears a mark.
void CSeatPanel::CheckBankerCard(const int* ids, int chair) {
    const int count = rules::CountValidCards(ids, rules::kHandSize);
    if (std::find(ids, ids + count, kBankerCard) == ids + count)
        return;
    SeatRecord* seat = SeatOfChair(chair);
    if (seat == nullptr)
        return;
    seat->banker = 1;
    RedrawSeat(ChairToPosition(chair));
}

void CSeatPanel::RefreshInGame() {
    // Any bit in the state word counts as a running game; a zero word leaves the flags as they
    // are.
    if (ReadGameData(GetApp(), kStateWordOffset) != 0)
        SetAllInGame(1);
}

// Names, scores, totals and the ready flags survive; the banker and offline marks, the wait flag,
// the ready phase and the whole clock, hosted flag included, do not.
void CSeatPanel::Reset() {
    m_readyPhase = 0;
    ClearSeatMarks();
    m_waiting = 0;
    // Has to follow ClearSeatMarks, which zeroes the same flag.
    SetAllInGame(1);
    ClearClock();
    for (int chair = 0; chair < kChairCount; ++chair)
        SetOfflineMark(chair, 0);
    // This is the view's own StartClock, not the panel's; it comes last, when the panel's clock is
    // already cleared.
    if (auto* view = GetTableView())
        view->StartClock();
}

} // namespace client
