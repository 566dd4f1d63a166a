#pragma once
// This game's connection to the server: one sender for each request of the game, each building its body,
// sending it through the framework's SendAndWait and reading the reply. Senders run on the GUI thread; a
// sender that awaits a reply blocks it in the paint-only wait for at most the reply wait.

#include "client/MainConnectionRecords.h"
#include "framework/GameConnection.h"
#include "rules/Cards.h"

#include <cstdint>
#include <string>

namespace client {

class CMainConnection : public framework::CGameConnection {
public:
    explicit CMainConnection(framework::CGameApp& app);
    ~CMainConnection() override;

    int GetReplyWaitSeconds(std::uint32_t code) const override;
    // A resynchronisation must not leave half a table behind: only a whole block is stored.
    int RequestGameData() override;

    // The send result; the framework's text in `text` when it failed.
    int SendStartGame(std::string& text, const framework::TableRequest& body);
    // Nonzero only when the server accepted the request.
    int SendLeaveRequest(const std::string& reasonUtf8);
    // The own play of `cards` (-1 padded). Accepted: the next chair and its free-lead flag. Rejected: the
    // cards the server wants played instead go to `rejected` (at most 13; the caller fills it with -1) and
    // `nextChair` stays as the caller set it. Any other outcome leaves both untouched.
    int SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair, int& freeLead);
    int SendPass(int& nextChair, int& freeLead);
    // When this client acts for a chair whose clock ran out; nothing is awaited.
    void SendPlayForChair(int chair);
    void SendPassForChair(int chair);
    // The wait for the offline `chair` ran out; nothing goes out when no chair is waited for (-1).
    void SendOfflineTimeout(int chair);
    // Onlookers have no say and send nothing (the result is 1).
    int SendBankerChoice(int choice);
    int RequestOwnCards();
    int SendLookCards();
    int SendLookPermit(std::int32_t onlookerUserId, int allow);
    int SendLeaveReply(std::int32_t requesterUserId, std::int32_t requestId, int answer);

private:
    // The own action, or (forOther) one for `chair` and its user.
    ActionRecord MakeAction(int chair, bool forOther) const;
    // The own play or pass, awaited; 1 with the turn when the server accepted it.
    int SendOwnAction(std::uint32_t code, const ActionRecord& action, std::size_t size, rules::HandList* rejected,
                      int& nextChair, int& freeLead);
};

} // namespace client
