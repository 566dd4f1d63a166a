/*
 * Runs one card table for all connections of the test server. Each connection has its own loop in
 * Serve, which reads requests without the lock and handles them under it, so the table's state
 * changes in one thread at a time. Moves of players, of robots and of the system go through the
 * same PlayCards and Pass, which change the rules' table, restart the turn clock, answer the mover
 * and tell the others. The play that ends a hand leads to FinishHand, which stores the scores and
 * may start the next hand straight away.
 */
#include "tools/testserver/core/GameTable.h"

#include "tools/testserver/core/GameCodes.h"
#include "tools/testserver/core/GamePushes.h"

#include "rules/GameRecords.h"
#include "rules/PatternTypes.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstddef>

namespace tools {

namespace {

constexpr int kChairs = rules::kMainChairs;
// A bound on robot moves in a row: far more than a hand can take, so a fault in the rules cannot hang
// the server.
constexpr int kRobotMovesBound = 200;
// Where the result record keeps the hand's score changes and the totals (ints, chairs 0 to 2).
constexpr std::size_t kResultChanges = 72;
constexpr std::size_t kResultTotals = 194;

// The guard in front of the arrays kept per chair; chair numbers come from clients and tests and
// may be anything.
bool IsChair(int chair) {
    return chair >= 0 && chair < kChairs;
}

} // namespace

// The pending rejections are copied from the stored config, not from the parameter, which has been
// moved from by then.
CGameTableHost::CGameTableHost(GameTableConfig config)
    : m_config(std::move(config)), m_table(std::make_unique<CServerMainTable>(1)), m_rejections(m_config.rejections) {
    // Seeded before the first hand, so that a test can have its deals repeated by giving the same
    // seed.
    m_table->Random().Seed(m_config.seed);
    if (!m_config.settingsDir.empty())
        m_table->SetSettingsDir(m_config.settingsDir);
}

CGameTableHost::~CGameTableHost() = default;

// The public calls take the lock themselves, while helpers such as Held, UserAt and FindMember
// expect the caller to hold it already.
bool CGameTableHost::IsPlaying() const {
    std::lock_guard lock(m_lock);
    return m_playing;
}

int CGameTableHost::GetCurrentChair() const {
    std::lock_guard lock(m_lock);
    // Between hands the answer is -1, whatever chair the rules' table still names.
    return m_playing ? m_table->GetCurrentChair() : -1;
}

int CGameTableHost::GetBanker() const {
    std::lock_guard lock(m_lock);
    return m_table->Banker();
}

std::vector<int> CGameTableHost::GetHeldCards(int chair) const {
    std::lock_guard lock(m_lock);
    return Held(chair);
}

std::int32_t CGameTableHost::GetChairUser(int chair) const {
    std::lock_guard lock(m_lock);
    return UserAt(chair);
}

int CGameTableHost::GetHandsPlayed() const {
    std::lock_guard lock(m_lock);
    return m_handsPlayed;
}

// Serves one connection until it closes, is cut or the server stops. The member is null until a
// request has given the connection a place at the table, so a client that leaves before that has
// nothing to clean up.
void CGameTableHost::Serve(CServerSession& session, const std::function<bool()>& stopping) {
    Member* member = nullptr;
    const auto cut = [&] {
        std::lock_guard lock(m_lock);
        return member != nullptr && member->cut;
    };
    while (!stopping() && !cut()) {
        // The short wait lets the loop look at the stop and cut marks about every 50 ms even if
        // the client is silent. It happens without the lock, so an idle client does not hold up
        // the others.
        std::optional<ClientRequest> request = session.ReadRequest(50);
        if (!request) {
            // Running out of time is the normal case and only leads to another round; any other
            // failed read ends the connection.
            if (session.GetLastStatus() != ReadStatus::TimedOut)
                break;
            continue;
        }
        std::lock_guard lock(m_lock);
        Dispatch(session, member, *request);
    }
    // The session is closed before Drop, because Drop destroys the member and with it the cut
    // mark.
    std::lock_guard lock(m_lock);
    if (member != nullptr && member->cut)
        session.Drop();
    Drop(member);
}

int CGameTableHost::GetMoveCount() const {
    std::lock_guard lock(m_lock);
    return m_moves;
}

std::vector<int> CGameTableHost::SuggestPlay(int chair) const {
    std::lock_guard lock(m_lock);
    // An empty list has two meanings: there is no hand or no such chair, or the robot's choice
    // would be to pass.
    return m_playing && IsChair(chair) ? ChooseRobotPlay(*m_table, chair) : std::vector<int>{};
}

std::vector<HandResult> CGameTableHost::GetResults() const {
    std::lock_guard lock(m_lock);
    return m_results;
}

std::vector<TableRequest> CGameTableHost::GetRequests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

bool CGameTableHost::IsOffline(int chair) const {
    std::lock_guard lock(m_lock);
    return IsChair(chair) && m_offline[static_cast<std::size_t>(chair)];
}

void CGameTableHost::RejectNextPlays(const std::vector<Rejection>& rejections) {
    std::lock_guard lock(m_lock);
    // Added behind those still waiting, so earlier ones keep their turn.
    m_rejections.insert(m_rejections.end(), rejections.begin(), rejections.end());
}

void CGameTableHost::RefuseLook(std::int32_t onlookerUserId) {
    std::lock_guard lock(m_lock);
    Member* onlooker = FindMember(onlookerUserId);
    // Only onlookers can be refused; a player's id or an unknown one changes nothing. The cleared
    // mark also hides the cards from this onlooker when the next hand starts.
    if (onlooker == nullptr || !onlooker->lookOn)
        return;
    onlooker->mayLook = false;
    onlooker->session->Push(game::kNtfLookCardsAnswer,
                            game::LookAnswerPush(UserAt(onlooker->chair), onlooker->userId, 0));
}

void CGameTableHost::CutConnection(std::int32_t userId) {
    std::lock_guard lock(m_lock);
    // The connection's own thread ends it at its next look, so that no other thread touches its socket.
    if (Member* member = FindMember(userId))
        member->cut = true;
}

// Writes four ints in a row from the given byte offset, so the record has to keep these fields
// side by side in this order.
void CGameTableHost::ApplyRoomNumbers(Bytes& record, std::size_t turnSecondsOffset) const {
    rules::WriteRecordInt(record, turnSecondsOffset, m_config.turnSeconds);
    rules::WriteRecordInt(record, turnSecondsOffset + 4, m_config.timeoutLimit);
    rules::WriteRecordInt(record, turnSecondsOffset + 8, m_config.hostedTurnSeconds);
    rules::WriteRecordInt(record, turnSecondsOffset + 12, m_config.hostedRoom ? 1 : 0);
}

std::vector<int> CGameTableHost::Held(int chair) const {
    if (!IsChair(chair))
        return {};
    // The buffer starts at full hand size for the table to write into and is then cut to the
    // number it reports; a negative number is taken as no cards.
    std::vector<int> held(rules::kHandSize, rules::kNoCard);
    held.resize(static_cast<std::size_t>(std::max(m_table->GetHeldCards(chair, held.data(), rules::kHandSize), 0)));
    return held;
}

CGameTableHost::SeatKind CGameTableHost::KindOf(int chair) const {
    return IsChair(chair) ? m_seats[static_cast<std::size_t>(chair)] : SeatKind::Empty;
}

// Zero stands for nobody, both for an empty chair and for a number that is no chair, so callers
// need only one test.
std::int32_t CGameTableHost::UserAt(int chair) const {
    if (!IsChair(chair))
        return 0;
    const rules::CTableUser* user = m_table->PlayerAt(chair);
    return user != nullptr ? static_cast<std::int32_t>(user->userId) : 0;
}

bool CGameTableHost::SeatUser(int chair, std::int32_t userId) {
    // Whoever sat here, a robot for instance, is removed first. That also sets the chair's kind to
    // empty, so the caller has to set the new kind after this call, as StartHandIfReady does.
    FreeChair(chair);
    auto user = std::make_unique<rules::CTableUser>();
    user->userId = static_cast<std::uint32_t>(userId);
    m_table->AddUser(std::move(user));
    return m_table->SeatPlayer(static_cast<std::uint32_t>(userId), chair) != 0;
}

// Needs a valid chair, because the arrays are indexed without a check. It also clears the offline
// mark, so the next user does not inherit it.
void CGameTableHost::FreeChair(int chair) {
    if (const std::int32_t user = UserAt(chair); user != 0)
        m_table->RemoveUser(static_cast<std::uint32_t>(user), true);
    m_seats[static_cast<std::size_t>(chair)] = SeatKind::Empty;
    m_offline[static_cast<std::size_t>(chair)] = false;
}

// Finds the connected player, not the seated user: a robot's chair and that of a player who is
// offline give null. Onlookers are skipped since they carry the number of a chair too.
CGameTableHost::Member* CGameTableHost::PlayerAt(int chair) {
    for (const auto& member : m_members)
        if (!member->lookOn && member->chair == chair)
            return member.get();
    return nullptr;
}

CGameTableHost::Member* CGameTableHost::FindMember(std::int32_t userId) {
    for (const auto& member : m_members)
        if (member->userId == userId)
            return member.get();
    return nullptr;
}

// Onlookers are members as well and get every push. With null as the exception nobody is left out.
void CGameTableHost::PushAll(std::uint32_t code, const Bytes& data, const Member* except) {
    for (const auto& member : m_members)
        if (member.get() != except)
            member->session->Push(code, data);
}

void CGameTableHost::Reply(Member& member, std::int32_t messageId, std::uint32_t code, const Bytes& data) {
    member.session->Reply(messageId, code, data);
}

// The time-outs heard belong to the turn that has just ended, so they are cleared along with the
// clock.
void CGameTableHost::RestartTurnClock() {
    m_turnStart = std::chrono::steady_clock::now();
    m_offlineTimeoutsHeard = 0;
}

// Takes the pointer by reference and leaves it null, since the member it points to is destroyed
// here. An onlooker is simply removed; a player's chair and leave vote need care first.
void CGameTableHost::Drop(Member*& member) {
    if (member == nullptr)
        return;
    if (!member->lookOn && IsChair(member->chair)) {
        if (m_playing) {
            // The chair stays his: he may come back to it, and the others may act for it meanwhile.
            m_offline[static_cast<std::size_t>(member->chair)] = true;
            PushAll(game::kNtfPlayerOffline, game::PlayerOfflinePush(member->chair), member);
        } else {
            // Without a hand nothing has to be kept for him, so the chair can be taken at once.
            FreeChair(member->chair);
        }
        if (m_vote && m_vote->requesterUserId == member->userId)
            m_vote.reset();
    }
    // Comes last because the lines above still read the member, and the push uses it as the one to
    // leave out.
    std::erase_if(m_members, [member](const std::unique_ptr<Member>& m) { return m.get() == member; });
    member = nullptr;
}

// Can be called at any time: it returns without starting unless every chair has a ready player or
// a robot. Robots seated on the way stay. If chair 0 gets one and the player at chair 1 is not
// ready, the next call finds the robot and goes on from there.
void CGameTableHost::StartHandIfReady() {
    if (m_playing)
        return;
    for (int chair = 0; chair < kChairs; ++chair) {
        const Member* player = PlayerAt(chair);
        if (player != nullptr && !player->ready)
            return;
        if (player == nullptr && KindOf(chair) != SeatKind::Robot) {
            if (!m_config.robots)
                return;
            // Adding the chair to the base gives each robot its own user id.
            SeatUser(chair, kRobotUserBase + chair);
            m_seats[static_cast<std::size_t>(chair)] = SeatKind::Robot;
        }
    }
    // A table of robots alone never starts: somebody must watch it being played.
    if (std::none_of(m_members.begin(), m_members.end(), [](const auto& m) { return !m->lookOn; }))
        return;
    rules::StartParams params;
    params.givenBase = m_config.baseScore;
    // Limits this wide keep scores from getting in the way of a start, and they still fit in a
    // 32-bit int.
    params.leastScore = -1000000000;
    params.greatestScore = 1000000000;
    params.playLimit = 1000000000;
    params.boutLimit = 1000000000;
    int refused = -1;
    // If the rules refuse, the ready marks stay as they are, so a later call can try again.
    if (m_table->StartGame(refused, params) != 1)
        return;
    // Set before the robots are run, because their loop stops at once when no hand is being
    // played.
    m_playing = true;
    m_bankerChose = false;
    m_vote.reset();
    RestartTurnClock();
    for (const auto& member : m_members) {
        // Each member gets a record of his own, filled from his chair's view. An onlooker without
        // permission gets it with the hiding flag set.
        Bytes record(sizeof(rules::GameStartRecord), 0);
        const bool hide = member->lookOn && !member->mayLook;
        m_table->FillGameStart(record, static_cast<int>(record.size()), member->chair, hide ? 1 : 0);
        // Has to follow the filling, so that the config's numbers are the ones that remain in the
        // record.
        ApplyRoomNumbers(record, offsetof(rules::GameStartRecord, turnSeconds));
        member->session->Push(game::kNtfGameStart, record);
        // Readiness is used up by the start; it has to be given again for the next hand unless the
        // config gives it by itself.
        member->ready = m_config.autoReady;
    }
    // Only after everybody has the start record; a robot that leads would otherwise have its play
    // arrive before the hand it belongs to.
    RunRobots();
}

// Makes all its checks before the first change, so false means that the table is untouched.
// Nothing has been sent in that case either, which leaves the answer to a refused player to the
// caller.
bool CGameTableHost::PlayCards(int chair, const std::vector<int>& cards, bool bySystem, Member* actor,
                               std::int32_t messageId) {
    rules::PlayList play = rules::EmptyPlayList();
    if (cards.empty() || cards.size() > static_cast<std::size_t>(rules::kHandSize))
        return false;
    std::copy(cards.begin(), cards.end(), play.begin());
    // A play of cards the chair does not hold is refused before the rules look at its pattern.
    if (!m_table->HoldsAll(chair, play.data(), static_cast<int>(cards.size())))
        return false;
    rules::PatternRecord record;
    const int type = m_table->ClassifyPlay(rules::kPlayListSize, play.data(), record);
    rules::PlayList accepted;
    if (m_table->ValidatePlay(0, play.data(), static_cast<int>(cards.size()), type, accepted.data()) != 1)
        return false;

    // From here on the play counts. The cards are removed before the remaining ones are counted
    // below, so a last card played gives 0 there.
    ++m_moves;
    m_table->RemovePlayedCards(chair, play.data());
    m_table->RecordPlay(chair, play.data(), type);
    m_table->MarkLeadStarted();
    game::TurnPush turn;
    turn.userId = UserAt(chair);
    turn.chair = chair;
    turn.cardsLeft = m_table->CountHeld(chair);
    turn.bySystem = bySystem;
    // The rules are asked about the end only when the hand is empty, and it is their code, not the
    // empty hand, that ends the game.
    const int endCode = turn.cardsLeft == 0 ? m_table->OnPlayerFinished(chair) : 0;
    if (endCode == 0) {
        int leadBack = 0;
        // If the turn comes back to the one who led, the lead is reset first; only then are the
        // next chair and the free lead read, so that the pushes show the new state.
        m_table->AdvanceTurn(leadBack);
        if (leadBack != 0)
            m_table->ResetLead();
        turn.nextChair = m_table->GetCurrentChair();
        turn.freeLead = m_table->IsLeadFree();
    } else {
        // The hand is over; the turn it names is never played.
        turn.nextChair = m_table->NextChair(chair);
    }
    RestartTurnClock();
    // The mover gets the reply and is left out of the push, so he hears of his play once. Moves by
    // robots or the system have no actor, and everybody gets the push.
    if (actor != nullptr)
        Reply(*actor, messageId, game::kAckOk, game::TurnReply(turn.nextChair, turn.freeLead));
    PushAll(game::kNtfPlayCards, game::PlayPush(turn, cards), actor);
    // Last, so that clients see the final play before the result and before a new hand that may
    // follow at once.
    if (endCode != 0)
        FinishHand();
    return true;
}

// A free lead has nothing to pass on, so the pass is refused with the table unchanged and no reply
// sent. Otherwise the turn moves on as after a play, with the lead reset if it has come round.
bool CGameTableHost::Pass(int chair, bool bySystem, Member* actor, std::int32_t messageId) {
    if (m_table->IsLeadFree())
        return false;
    ++m_moves;
    int leadBack = 0;
    m_table->AdvanceTurn(leadBack);
    if (leadBack != 0)
        m_table->ResetLead();
    game::TurnPush turn;
    turn.userId = UserAt(chair);
    turn.chair = chair;
    turn.nextChair = m_table->GetCurrentChair();
    turn.freeLead = m_table->IsLeadFree();
    turn.cardsLeft = m_table->CountHeld(chair);
    turn.bySystem = bySystem;
    RestartTurnClock();
    if (actor != nullptr)
        Reply(*actor, messageId, game::kAckOk, game::TurnReply(turn.nextChair, turn.freeLead));
    PushAll(game::kNtfPass, game::PassPush(turn), actor);
    return true;
}

void CGameTableHost::ActForChair(int chair) {
    // The system's move: the lead card on a free lead, a pass otherwise.
    if (m_table->IsLeadFree()) {
        // Without a lead card no move is made and the turn stays where it is.
        const int lead = m_table->GetLeadCard(chair);
        if (lead != rules::kNoCard)
            PlayCards(chair, {lead}, true, nullptr, 0);
    } else {
        Pass(chair, true, nullptr, 0);
    }
    // The turn may have gone to a robot, which has no connection whose request would set it
    // moving.
    RunRobots();
}

// Plays on until the turn reaches a chair without a robot, the hand ends, a move is refused or the
// bound is hit. When a robot's play ends the hand and the next one starts by itself, this function
// runs again inside that play; the outer loop then carries on with the new hand's current chair.
void CGameTableHost::RunRobots() {
    for (int moves = 0; moves < kRobotMovesBound && m_playing; ++moves) {
        const int chair = m_table->GetCurrentChair();
        if (KindOf(chair) != SeatKind::Robot)
            return;
        const std::vector<int> play = ChooseRobotPlay(*m_table, chair);
        const bool moved = play.empty() ? Pass(chair, false, nullptr, 0) : PlayCards(chair, play, false, nullptr, 0);
        if (!moved)
            return;
    }
}

void CGameTableHost::FinishHand() {
    // The table names the size of its result record. FinishGame and EndRound both get the same
    // bytes, so the scores are read only after the second call.
    Bytes result(static_cast<std::size_t>(m_table->GetGameResultSize()), 0);
    m_table->FinishGame(result, 0, m_table->Banker(), false, {});
    m_table->EndRound(result, static_cast<int>(result.size()));
    // Cleared before the chairs are freed and the next hand is tried, as StartHandIfReady returns
    // at once while a hand is on.
    m_playing = false;
    ++m_handsPlayed;
    HandResult scores;
    for (std::size_t chair = 0; chair < scores.changes.size(); ++chair) {
        // The offsets above count ints, so for chair 1 the change is read at byte 4 * 73 = 292 and
        // the total at byte 4 * 195 = 780.
        scores.changes[chair] = rules::ReadRecordInt(result, 4 * (kResultChanges + chair));
        scores.totals[chair] = rules::ReadRecordInt(result, 4 * (kResultTotals + chair));
    }
    m_results.push_back(scores);
    // Sent before the chairs are freed and before any new start, so the result reaches the clients
    // ahead of the next hand's record.
    PushAll(game::kNtfGameOver, result);
    // Chairs whose players went away during the hand are free again.
    for (int chair = 0; chair < kChairs; ++chair)
        if (m_offline[static_cast<std::size_t>(chair)])
            FreeChair(chair);
    // In a room whose players are ready by themselves the next hand follows at once.
    if (m_config.autoReady)
        StartHandIfReady();
}

} // namespace tools
