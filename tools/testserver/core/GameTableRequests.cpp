// The table's answers to each request of a client.

#include "tools/testserver/core/GameCodes.h"
#include "tools/testserver/core/GamePushes.h"
#include "tools/testserver/core/GameTable.h"

#include "rules/GameRecords.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstddef>

namespace tools {

namespace {

// Turns each request of a connection into replies, pushes and changes to the table. Dispatch is
// the way in: a connection without a member can only enter or ask start-up questions, and
// afterwards each request is recorded and handed to its handler by code. Handlers check the
// sender's seat, the turn and the record before they touch anything, then leave the game's moves
// to PlayCards, Pass and ActForChair. A wish to leave stays in m_vote between requests until the
// other chairs have answered. It all runs under the table's lock, so the order of sends within a
// handler is the order clients see.
int Word(const ClientRequest& request, std::size_t offset) {
    return rules::ReadRecordInt(request.data, offset);
}

// Chairs come straight from client records and index m_seats and m_offline, so they have to pass
// this test first.
bool IsChair(int chair) {
    return chair >= 0 && chair < rules::kMainChairs;
}

// The cards of a play record, or nothing when the record cannot hold what it counts.
std::optional<std::vector<int>> PlayedCards(const ClientRequest& request) {
    if (request.data.size() < game::action::kCards)
        return std::nullopt;
    const int count = Word(request, game::action::kCount);
    // The count is bounded before the multiplication: a count of -1 cast to size_t would wrap to
    // four bytes less than kCards and pass the size test. Three cards need kCards + 12 bytes; a
    // count of zero is readable and gives an empty list.
    if (count < 0 || count > rules::kHandSize ||
        request.data.size() < game::action::kCards + 4 * static_cast<std::size_t>(count))
        return std::nullopt;
    std::vector<int> cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(Word(request, game::action::kCards + 4 * static_cast<std::size_t>(i)));
    return cards;
}

} // namespace

// The member is a reference to the connection's own pointer, so that Enter can set it for the
// requests that follow.
void CGameTableHost::Dispatch(CServerSession& session, Member*& member, const ClientRequest& request) {
    if (request.code == startup::kEnterGame) {
        Enter(session, member, request);
        return;
    }
    if (member == nullptr) {
        // Only the start-up requests come before entering; the table's own are refused.
        if (request.code == game::kGameData || request.code == startup::kGameRunning) {
            if (request.needsReply)
                session.Reply(request.messageId, game::kAckFailed);
            return;
        }
        // A request the start-up answers don't know gets no reply at all.
        if (const auto answer = AnswerStartupRequest(m_config.startup, request))
            session.Reply(request.messageId, answer->code, answer->data);
        return;
    }
    // A record too short to reach the for-other field keeps chair -1 instead of being read.
    TableRequest seen{member->userId,
                      request.code,
                      request.data.size() >= game::action::kForOther ? Word(request, game::action::kChair) : -1,
                      {},
                      false};
    if (request.code == game::kPlayCards)
        seen.cards = PlayedCards(request).value_or(std::vector<int>{});
    // Recorded before the handler runs, because RejectIfDue marks the last entry as the play it
    // refuses.
    m_requests.push_back(std::move(seen));
    // The table's own requests; leaving and what it does not know go by the start-up answers.
    using Handler = void (CGameTableHost::*)(Member&, const ClientRequest&);
    // These codes are looked up before the start-up answers, so a code listed here never reaches
    // them. A new table request needs its line here.
    static constexpr std::pair<std::uint32_t, Handler> kHandlers[] = {
        {game::kGameData, &CGameTableHost::OnGameData},
        {startup::kGameRunning, &CGameTableHost::OnGameRunning},
        {game::kStartGame, &CGameTableHost::OnStart},
        {game::kPlayCards, &CGameTableHost::OnPlay},
        {game::kPass, &CGameTableHost::OnPass},
        {game::kOfflineTimeout, &CGameTableHost::OnOfflineTimeout},
        {game::kBankerChoice, &CGameTableHost::OnBankerChoice},
        {game::kLookCards, &CGameTableHost::OnLookCards},
        {game::kLookPermit, &CGameTableHost::OnLookPermit},
        {game::kLeave, &CGameTableHost::OnLeaveRequest},
        {game::kLeaveReply, &CGameTableHost::OnLeaveReply},
        {game::kOwnCards, &CGameTableHost::OnOwnCards},
        {game::kChat, &CGameTableHost::PassOnTalk},
        {game::kCallPlayer, &CGameTableHost::PassOnTalk},
    };
    for (const auto& [code, handler] : kHandlers) {
        if (code == request.code) {
            (this->*handler)(*member, request);
            return;
        }
    }
    if (request.code == startup::kLeaveTable) {
        Drop(member);
        return;
    }
    if (const auto answer = AnswerStartupRequest(m_config.startup, request)) {
        // The reply goes out while the member still exists; dropping him comes after it, and only
        // if the answer let him go.
        Reply(*member, request.messageId, answer->code, answer->data);
        if (request.code == startup::kLeaveRandomTable && answer->code == game::kAckOk)
            Drop(member);
    }
}

void CGameTableHost::PassOnTalk(Member& member, const ClientRequest& request) {
    // The sender is named by his connection, whatever the record says.
    Bytes record = request.data;
    rules::WriteRecordInt(record, 0, member.userId);
    // The sender gets neither a copy of his own line nor a reply.
    PushAll(request.code, record, &member);
}

void CGameTableHost::OnGameData(Member& member, const ClientRequest& request) {
    if (!request.needsReply)
        return;
    // With failedGameData at 2, the first two requests that want a reply fail and the third gets
    // the data. The count runs over all members together, not per client.
    if (m_gameDataFailures < m_config.failedGameData) {
        ++m_gameDataFailures;
        Reply(member, request.messageId, game::kAckFailed);
        return;
    }
    Reply(member, request.messageId, game::kAckOk, GameDataFor(member));
}

void CGameTableHost::OnGameRunning(Member& member, const ClientRequest& request) {
    Bytes options(4, 0);
    rules::WriteRecordInt(options, 0, m_config.startup.optionsA);
    // The options word goes with both answers; only the reply code tells whether a hand is
    // running.
    if (request.needsReply)
        Reply(member, request.messageId, m_playing ? startup::kAckGameRunning : game::kAckOk, options);
}

// Lets one player move for a chair whose turn has run too long: with actForMs at 20000, a request
// after 19999 ms is ignored and one at 20000 ms is heeded. The time counts from m_turnStart, by a
// clock that system time changes don't disturb.
bool CGameTableHost::MayActFor(const Member& member, int chair) const {
    const auto waited = std::chrono::steady_clock::now() - m_turnStart;
    return m_playing && !member.lookOn && IsChair(chair) && chair == m_table->GetCurrentChair() &&
           waited >= std::chrono::milliseconds(m_config.actForMs);
}

bool CGameTableHost::IsOwnTurn(const Member& member, const ClientRequest& request) const {
    // The sender acts for his own chair only, under his own id, and only at his turn.
    const int chair = Word(request, game::action::kChair);
    // An onlooker carries the chair of the player he watches, so comparing chairs alone would let
    // him play that hand; lookOn rules him out.
    return m_playing && !member.lookOn && chair == member.chair &&
           Word(request, game::action::kUserId) == member.userId && chair == m_table->GetCurrentChair();
}

// Builds the member aside and adds him to m_members only after the last check, so no refusal
// leaves a half-entered member behind.
void CGameTableHost::Enter(CServerSession& session, Member*& member, const ClientRequest& request) {
    const auto refuse = [&](std::uint32_t code) {
        if (request.needsReply)
            session.Reply(request.messageId, code);
    };
    if (member != nullptr || request.data.size() < game::enter::kSize) {
        refuse(game::kAckEnterFailed);
        return;
    }
    auto entered = std::make_unique<Member>();
    entered->session = &session;
    entered->userId = Word(request, game::enter::kUserId);
    entered->roomId = Word(request, 12);
    entered->tableNo = Word(request, game::enter::kTableNo);
    entered->chair = Word(request, game::enter::kChair);
    entered->lookOn = Word(request, game::enter::kLookOn) != 0;
    const int chair = entered->chair;
    // A user can be at the table only once, whether playing or watching, since FindMember looks
    // people up by id alone. Id 0 stands for an empty chair.
    if (entered->userId == 0 || !IsChair(chair) || FindMember(entered->userId) != nullptr) {
        refuse(game::kAckEnterFailed);
        return;
    }
    Bytes gameData;
    if (entered->lookOn) {
        if (KindOf(chair) == SeatKind::Empty) {
            refuse(game::kAckNoLookOnSeat);
            return;
        }
    } else if (PlayerAt(chair) != nullptr) {
        refuse(game::kAckEnterFailed);
        return;
    } else if (m_playing) {
        // Only the player who sat there may take a chair back during a hand.
        if (UserAt(chair) != entered->userId) {
            refuse(game::kAckEnterFailed);
            return;
        }
        m_offline[static_cast<std::size_t>(chair)] = false;
        m_seats[static_cast<std::size_t>(chair)] = SeatKind::Client;
        // Sent before the returning player joins m_members; he learns the state of the hand from
        // the game data in his own reply.
        PushAll(game::kNtfPlayerBack, game::PlayerBackPush(chair));
    } else if (!SeatUser(chair, entered->userId)) {
        refuse(game::kAckEnterFailed);
        return;
    } else {
        m_seats[static_cast<std::size_t>(chair)] = SeatKind::Client;
    }
    // The pointer stays good when m_members grows, because the vector moves the unique_ptrs and
    // not the members they own.
    member = entered.get();
    member->ready = m_config.autoReady && !member->lookOn;
    m_members.push_back(std::move(entered));
    // Between hands the reply carries no game data.
    if (m_playing)
        gameData = GameDataFor(*member);
    Reply(*member, request.messageId, game::kAckEnterOk, gameData);
    // Comes after the reply, so that the client has his answer to entering before the pushes of a
    // hand this may start.
    if (member->ready)
        StartHandIfReady();
}

// Builds the table's state as seen from the member's chair; an onlooker without leave gets it with
// the hide flag set.
Bytes CGameTableHost::GameDataFor(const Member& member) {
    Bytes data(sizeof(rules::GameData), 0);
    const bool hide = member.lookOn && !member.mayLook;
    m_table->FillGameTableData(data, static_cast<int>(data.size()), member.chair, hide ? 1 : 0);
    // Must follow the filling, as it writes the room's numbers over those the rules put there.
    ApplyRoomNumbers(data, offsetof(rules::GameData, turnSeconds));
    return data;
}

// A second start press, or one during a hand, is ignored, so the others hear of a player's
// readiness once.
void CGameTableHost::OnStart(Member& member, const ClientRequest&) {
    if (member.lookOn || m_playing || member.ready)
        return;
    member.ready = true;
    PushAll(game::kStartGame, game::ReadyPush(member.userId, member.roomId, member.tableNo, member.chair), &member);
    StartHandIfReady();
}

void CGameTableHost::OnPlay(Member& member, const ClientRequest& request) {
    const int chair = Word(request, game::action::kChair);
    // A play for another chair uses only the chair number: the cards in the record are ignored,
    // ActForChair makes the move, and the sender gets no reply, even when it is too early.
    if (Word(request, game::action::kForOther) != 0) {
        if (MayActFor(member, chair))
            ActForChair(chair);
        return;
    }
    const auto cards = PlayedCards(request);
    const bool hisTurn = IsOwnTurn(member, request);
    // A configured refusal comes before the cards are judged, so it hits a legal play as well.
    if (hisTurn && RejectIfDue(member, request, chair))
        return;
    if (hisTurn && cards && PlayCards(chair, *cards, false, &member, request.messageId)) {
        RunRobots();
        return;
    }
    if (!request.needsReply)
        return;
    if (!hisTurn) {
        Reply(member, request.messageId, game::kAckFailed);
        return;
    }
    // Reached on his own turn with unreadable or refused cards: the reply names what a robot would
    // play there.
    Reply(member, request.messageId, game::kAckPlayRejected, game::RejectionReply(ChooseRobotPlay(*m_table, chair)));
}

bool CGameTableHost::RejectIfDue(Member& member, const ClientRequest& request, int chair) {
    // A play that wants no reply uses up no rejection. With two in the list, the next two plays
    // wanting a reply are refused and the third is judged.
    if (m_rejectionsUsed >= m_rejections.size() || !request.needsReply)
        return false;
    const Rejection rejection = m_rejections[m_rejectionsUsed++];
    if (!m_requests.empty())
        m_requests.back().rejected = true;
    std::vector<int> wanted;
    if (rejection == Rejection::NamingCards) {
        wanted = ChooseRobotPlay(*m_table, chair);
        const std::vector<int> held = Held(chair);
        // Finds the lowest card not held: a hand of 0, 1 and 3 gets card 2 added.
        for (int card = 0; card < rules::kTotalCards; ++card)
            if (std::find(held.begin(), held.end(), card) == held.end()) {
                wanted.push_back(card); // one the chair does not hold: the client must leave it out
                break;
            }
    }
    Reply(member, request.messageId, game::kAckPlayRejected, game::RejectionReply(wanted));
    return true;
}

void CGameTableHost::OnPass(Member& member, const ClientRequest& request) {
    const int chair = Word(request, game::action::kChair);
    if (request.data.size() < game::action::kShortSize)
        return;
    if (Word(request, game::action::kForOther) != 0) {
        if (MayActFor(member, chair))
            ActForChair(chair);
        return;
    }
    // Pass is given the member and message id so it can answer him itself; the failure reply below
    // is for a wrong turn or a pass the table did not accept.
    if (IsOwnTurn(member, request) && Pass(chair, false, &member, request.messageId)) {
        RunRobots();
        return;
    }
    if (request.needsReply)
        Reply(member, request.messageId, game::kAckFailed);
}

void CGameTableHost::OnOfflineTimeout(Member& member, const ClientRequest& request) {
    const int chair = Word(request, game::action::kChair);
    // The increment stands last so that only time-outs for an offline chair at its turn count.
    // With offlineTimeoutsIgnored at 0 the first one acts; at 2 the third does.
    if (m_playing && !member.lookOn && IsChair(chair) && m_offline[static_cast<std::size_t>(chair)] &&
        chair == m_table->GetCurrentChair() && ++m_offlineTimeoutsHeard > m_config.offlineTimeoutsIgnored)
        ActForChair(chair);
}

void CGameTableHost::OnBankerChoice(Member& member, const ClientRequest& request) {
    // Only the banker chooses, once, before anything is played.
    if (!m_playing || member.lookOn || member.chair != m_table->Banker() || m_bankerChose ||
        m_table->PlayCounter() != 0)
        return;
    // Set before the choice is read, so any choice, even one that shows nothing, uses up the
    // banker's only chance.
    m_bankerChose = true;
    const int choice = Word(request, 16);
    if (choice == game::kChoiceLayOpen) {
        m_table->SetMultiplier(4);
        PushAll(game::kNtfShowCards, game::ShowCardsPush(member.chair, Held(member.chair)), &member);
    }
    // Laying the hand open sends both pushes, the cards first; showing the banker sends only this
    // one.
    if (choice == game::kChoiceLayOpen || choice == game::kChoiceShowBanker)
        PushAll(game::kNtfBankerShown, game::BankerShownPush(member.userId, member.chair), &member);
}

void CGameTableHost::OnLookCards(Member& member, const ClientRequest&) {
    if (!member.lookOn)
        return;
    // Only passes the question on; mayLook changes when the player answers through OnLookPermit.
    if (Member* player = PlayerAt(member.chair))
        player->session->Push(game::kLookCards,
                              game::LookRequestPush(member.userId, member.roomId, member.tableNo, member.chair));
}

void CGameTableHost::OnLookPermit(Member& member, const ClientRequest& request) {
    if (member.lookOn)
        return;
    Member* onlooker = FindMember(Word(request, 16));
    // A player decides only about onlookers at his own chair.
    if (onlooker == nullptr || !onlooker->lookOn || onlooker->chair != member.chair)
        return;
    // Any value but 1 refuses, and also withdraws leave given earlier.
    const int allowed = Word(request, 20) == 1 ? 1 : 0;
    onlooker->mayLook = allowed != 0;
    onlooker->session->Push(game::kNtfLookCardsAnswer, game::LookAnswerPush(member.userId, onlooker->userId, allowed));
    // Without a running hand only the leave is kept, and GameDataFor heeds it later.
    if (allowed != 0 && m_playing)
        onlooker->session->Push(game::kNtfOnlookerCards, game::OnlookerCardsPush(member.chair, Held(member.chair)));
}

void CGameTableHost::OnOwnCards(Member& member, const ClientRequest&) {
    if (!member.lookOn && m_playing)
        member.session->Push(game::kNtfOnlookerCards, game::OnlookerCardsPush(member.chair, Held(member.chair)));
}

void CGameTableHost::OnLeaveRequest(Member& member, const ClientRequest& request) {
    // One vote runs at a time, and the size test makes sure the whole reason field can be read
    // below.
    if (member.lookOn || request.data.size() < 20 + game::kLeaveReasonField || m_vote) {
        if (request.needsReply)
            Reply(member, request.messageId, game::kAckFailed);
        return;
    }
    if (request.needsReply)
        Reply(member, request.messageId, game::kAckOk);
    const char* reason = reinterpret_cast<const char*>(request.data.data() + 20);
    // The length is capped because the text may fill its field without a closing zero.
    const std::string_view text(reason, strnlen(reason, game::kLeaveReasonField));
    // Each vote gets a new number, so a late reply to an earlier one no longer matches in
    // OnLeaveReply.
    m_vote = LeaveVote{++m_leaveRequests, member.userId, member.chair, {}};
    const Bytes push = game::LeaveRequestPush(member.userId, member.chair, m_vote->requestId, text);
    for (int chair = 0; chair < rules::kMainChairs; ++chair) {
        if (chair == member.chair)
            continue;
        if (Member* other = PlayerAt(chair)) {
            other->session->Push(game::kNtfLeaveRequest, push);
            continue;
        }
        // Robots let anybody go, and an empty chair has nobody to ask.
        if (KindOf(chair) == SeatKind::Robot)
            member.session->Push(game::kNtfLeaveResult, game::LeaveResultPush(UserAt(chair), member.userId, 1));
        m_vote->agreed.push_back(chair);
    }
    // With nobody to ask at the other chairs, the vote is settled here at once.
    SettleLeaveVote();
}

void CGameTableHost::OnLeaveReply(Member& member, const ClientRequest& request) {
    const int answer = Word(request, 28);
    // A mere note of receipt is no answer and leaves the vote open.
    if (member.lookOn || !m_vote || Word(request, 24) != m_vote->requestId ||
        Word(request, 16) != m_vote->requesterUserId || answer == game::kLeaveReceived)
        return;
    Member* requester = FindMember(m_vote->requesterUserId);
    if (requester == nullptr) {
        m_vote.reset();
        return;
    }
    const int agreed = answer == game::kLeaveAgreed ? 1 : 0;
    requester->session->Push(game::kNtfLeaveResult, game::LeaveResultPush(member.userId, requester->userId, agreed));
    // One refusal ends the vote, and a new request may then be made.
    if (agreed == 0) {
        m_vote.reset();
        return;
    }
    // A repeated agreement from the same chair must not count twice, or one player could settle
    // the vote alone.
    if (std::find(m_vote->agreed.begin(), m_vote->agreed.end(), member.chair) == m_vote->agreed.end())
        m_vote->agreed.push_back(member.chair);
    SettleLeaveVote();
}

void CGameTableHost::SettleLeaveVote() {
    // The added one is the requester's own chair, which OnLeaveRequest leaves out: of three
    // chairs, one agreement gives 2 and waits, two give 3 and settle.
    if (!m_vote || m_vote->agreed.size() + 1 < static_cast<std::size_t>(rules::kMainChairs))
        return;
    // Only tells the client he may go; his member and chair stay as they are here.
    if (Member* requester = FindMember(m_vote->requesterUserId))
        requester->session->Push(game::kNtfQuitTable, Bytes(16, 0));
    m_vote.reset();
}

} // namespace tools
