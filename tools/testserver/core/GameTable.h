#pragma once
// The test server's card table: the clients that enter it take their chairs (or watch one), robots of the
// server fill the chairs nobody took, and the rules engine deals, keeps the turn, judges every play and
// scores the hand. Each connection's thread hands its requests to the table; the table answers them and
// sends every push, all under one lock, so that what a client receives is in the order the table changed.

#include "tools/testserver/core/RobotPlayer.h"
#include "tools/testserver/core/StartupProtocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A refusal of a play, the reply 221100: naming the cards the server wants played instead (the robot's
// choice and one card the chair does not hold), or naming none.
enum class Rejection : std::uint8_t { NamingCards, NamingNone };

// One hand's end as the result record has it.
struct HandResult {
    std::array<int, 3> changes{}; // this hand's score of chairs 0, 1, 2
    std::array<int, 3> totals{};
};

// A request a client sent to the table, for tests that count them.
struct TableRequest {
    std::int32_t userId = 0;
    std::uint32_t code = 0;
    int chair = -1; // the chair the request names (plays, passes, time-outs), else -1
    std::vector<int> cards; // a play's cards
    bool rejected = false; // refused by one of the configured rejections
};

struct GameTableConfig {
    // The shuffle's seed: the same seed gives the same deals.
    std::uint32_t seed = 1;
    // Chairs that no client has taken get robots when a hand can start.
    bool robots = true;
    int baseScore = 10;
    // How long a chair's turn must have run before another client may act for it.
    std::uint32_t actForMs = 20000;
    // What every hand starts with: the seconds of a turn, the own time-outs a player is allowed (0: no
    // limit), the seconds of his turns once the system has taken him over, and whether the room takes
    // players over (hosts them) instead of sending a runaway off the table.
    int turnSeconds = 20;
    int timeoutLimit = 4;
    int hostedTurnSeconds = 40;
    bool hostedRoom = false;
    // Players count as ready when they sit down and again after every hand, with no start pressed.
    bool autoReady = false;
    // How the clients' next plays are refused, one after the other; after them plays are judged again.
    std::vector<Rejection> rejections;
    // The next game-data requests that fail (a resynchronisation that cannot be had).
    int failedGameData = 0;
    // Offline time-outs at a chair's turn that go unheeded before the server acts for that chair.
    int offlineTimeoutsIgnored = 0;
    // Where the rules look for their settings files; empty: beside the server program.
    std::string settingsDir;
    // The answers to the start-up requests that do not concern the table.
    StartupConfig startup;
};

inline constexpr std::int32_t kRobotUserBase = 900000;

class CGameTableHost {
public:
    explicit CGameTableHost(GameTableConfig config = {});
    ~CGameTableHost();
    CGameTableHost(const CGameTableHost&) = delete;
    CGameTableHost& operator=(const CGameTableHost&) = delete;

    // Serves one connection, greeting read, until the client closes or `stopping` answers true.
    void Serve(CServerSession& session, const std::function<bool()>& stopping);

    // What the table holds now, for tests and the log.
    bool IsPlaying() const;
    int GetCurrentChair() const;
    int GetBanker() const;
    std::vector<int> GetHeldCards(int chair) const;
    // 0 for an empty chair.
    std::int32_t GetChairUser(int chair) const;
    int GetHandsPlayed() const;
    // Plays and passes made at the table so far, by anybody.
    int GetMoveCount() const;
    // What a robot would play at that chair now (nothing: it would pass).
    std::vector<int> SuggestPlay(int chair) const;
    std::vector<HandResult> GetResults() const;
    std::vector<TableRequest> GetRequests() const;
    bool IsOffline(int chair) const;
    // The clients' next plays are refused so, one after the other (after the configured ones).
    void RejectNextPlays(const std::vector<Rejection>& rejections);
    // The watched player takes back the onlooker's leave to see his hand.
    void RefuseLook(std::int32_t onlookerUserId);
    // Ends that user's connection as a network fault would: no leaving, the chair goes offline.
    void CutConnection(std::int32_t userId);

private:
    struct Member {
        CServerSession* session = nullptr;
        std::int32_t userId = 0;
        std::int32_t roomId = 0;
        std::int32_t tableNo = 0;
        int chair = -1;
        bool lookOn = false;
        bool ready = false;
        // An onlooker the player allowed to see the hand.
        bool mayLook = false;
        // The connection is to end as though the network failed.
        bool cut = false;
    };
    struct LeaveVote {
        std::int32_t requestId = 0;
        std::int32_t requesterUserId = 0;
        int chair = -1;
        std::vector<int> agreed; // chairs
    };
    enum class SeatKind : std::uint8_t { Empty, Client, Robot };

    // All below run under m_lock.
    void Dispatch(CServerSession& session, Member*& member, const ClientRequest& request);
    void Enter(CServerSession& session, Member*& member, const ClientRequest& request);
    void Drop(Member*& member);
    void OnGameData(Member& member, const ClientRequest& request);
    // Chat lines and calls go to everybody else at the table.
    void PassOnTalk(Member& member, const ClientRequest& request);
    void OnGameRunning(Member& member, const ClientRequest& request);
    void OnStart(Member& member, const ClientRequest& request);
    void OnPlay(Member& member, const ClientRequest& request);
    void OnPass(Member& member, const ClientRequest& request);
    void OnOfflineTimeout(Member& member, const ClientRequest& request);
    void OnBankerChoice(Member& member, const ClientRequest& request);
    void OnLookCards(Member& member, const ClientRequest& request);
    void OnLookPermit(Member& member, const ClientRequest& request);
    void OnLeaveRequest(Member& member, const ClientRequest& request);
    void OnLeaveReply(Member& member, const ClientRequest& request);
    void OnOwnCards(Member& member, const ClientRequest& request);
    bool MayActFor(const Member& member, int chair) const;
    bool IsOwnTurn(const Member& member, const ClientRequest& request) const;
    Bytes GameDataFor(const Member& member);
    // The room's numbers over what the rules filled in (the start record and the game-table record
    // keep them at different offsets).
    void ApplyRoomNumbers(Bytes& record, std::size_t turnSecondsOffset) const;
    // The play refused when a rejection is due; true when it was.
    bool RejectIfDue(Member& member, const ClientRequest& request, int chair);

    // The table's moves: each sends its pushes; `actor` gets the reply to its own move instead of a push.
    bool PlayCards(int chair, const std::vector<int>& cards, bool bySystem, Member* actor, std::int32_t messageId);
    bool Pass(int chair, bool bySystem, Member* actor, std::int32_t messageId);
    void ActForChair(int chair);
    void RunRobots();
    void StartHandIfReady();
    void FinishHand();
    // Lets the requester go once every other chair agreed.
    void SettleLeaveVote();

    SeatKind KindOf(int chair) const;
    bool SeatUser(int chair, std::int32_t userId);
    void FreeChair(int chair);
    Member* PlayerAt(int chair);
    Member* FindMember(std::int32_t userId);
    std::int32_t UserAt(int chair) const;
    // To every client but `except`; onlookers included.
    void PushAll(std::uint32_t code, const Bytes& data, const Member* except = nullptr);
    void Reply(Member& member, std::int32_t messageId, std::uint32_t code, const Bytes& data = {});
    void RestartTurnClock();
    std::vector<int> Held(int chair) const;

    const GameTableConfig m_config;
    mutable std::mutex m_lock;
    std::unique_ptr<CServerMainTable> m_table;
    std::vector<std::unique_ptr<Member>> m_members;
    std::array<SeatKind, 3> m_seats{};
    std::array<bool, 3> m_offline{};
    bool m_playing = false;
    bool m_bankerChose = false;
    int m_handsPlayed = 0;
    int m_moves = 0;
    std::chrono::steady_clock::time_point m_turnStart;
    std::int32_t m_leaveRequests = 0;
    std::optional<LeaveVote> m_vote;
    std::vector<Rejection> m_rejections;
    std::size_t m_rejectionsUsed = 0;
    int m_gameDataFailures = 0;
    int m_offlineTimeoutsHeard = 0;
    std::vector<HandResult> m_results;
    std::vector<TableRequest> m_requests;
};

} // namespace tools
