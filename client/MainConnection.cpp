/*
 * Turns the game's actions into fixed-layout records and sends them to the server in two ways.
 * Resynchronisation, start, leave request and the own play or pass go through SendAndWait and give
 * the caller an outcome; the rest go through SendOnly and wait for no reply. Plays, passes and
 * time-outs share one record made by MakeAction and differ in how many of its leading bytes are
 * sent. The own play and pass also share SendOwnAction, which reads the next turn or the server's
 * replacement cards from the reply.
 */
#include "client/MainConnection.h"

#include "framework/GameApp.h"
#include "net/EventLog.h"
#include "rules/MainPatterns.h"
#include "rules/MainTable.h"
#include "rules/PatternTypes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace client {

namespace {

framework::ConstBytes FirstBytes(const ActionRecord& action, std::size_t size) {
    return framework::BytesOf(action).first(size);
}

} // namespace

CMainConnection::CMainConnection(framework::CGameApp& app) : CGameConnection(app) {}

CMainConnection::~CMainConnection() = default;

int CMainConnection::GetReplyWaitSeconds(std::uint32_t code) const {
    if (code == GR_REQ_PLAY_CARDS)
        return 10;
    return CGameConnection::GetReplyWaitSeconds(code);
}

int CMainConnection::RequestGameData() {
    framework::TableRequest body{};
    body.header = MakeHeader();
    std::string text;
    framework::RequestReply reply;
    net::LogEvent("resynchronising the table with the server's game data");
    // The reply code counts only after a successful send, and the size is checked here because
    // first() below needs at least that many bytes. A longer reply is accepted and its tail
    // ignored.
    if (!SendAndWait(text, GR_REQ_GAME_DATA, framework::BytesOf(body), reply, true) || reply.code != GR_ACK_OK ||
        reply.data.size() < sizeof(rules::GameData)) {
        net::LogEvent("resynchronisation failed",
                      "reply " + std::to_string(reply.code) + " with " + std::to_string(reply.data.size()) + " bytes");
        return 0;
    }
    StoreGameData(framework::ConstBytes(reply.data).first(sizeof(rules::GameData)));
    return 1;
}

int CMainConnection::SendStartGame(std::string& text, const framework::TableRequest& body) {
    framework::RequestReply reply;
    // The reply code is not looked at here; the result is SendAndWait's own.
    return SendAndWait(text, GR_START_GAME, framework::BytesOf(body), reply, false);
}

int CMainConnection::SendLeaveRequest(const std::string& reasonUtf8) {
    LeaveRequestRecord body{};
    body.header = MakeHeader();
    framework::SetFieldText(body.reason, reasonUtf8);
    std::string text;
    framework::RequestReply reply;
    return SendAndWait(text, GR_REQ_LEAVE, framework::BytesOf(body), reply, true) && reply.code == GR_ACK_OK ? 1 : 0;
}

ActionRecord CMainConnection::MakeAction(int chair, bool forOther) const {
    framework::CGameApp& app = GetApp();
    ActionRecord action{};
    // For another chair, userId and chair name the player acted for, while the own fields below
    // still name this client's player, so the record carries both sides.
    action.userId = forOther ? app.GetTables().GetChairUserId(chair) : app.GetUserId();
    action.roomId = app.GetRoomId();
    action.tableNo = app.GetTableNo();
    action.chair = chair;
    action.forOther = forOther ? 1 : 0;
    action.ownTableNo = app.GetTableNo();
    action.ownChair = app.GetChairNo();
    action.ownUserId = app.GetUserId();
    framework::SetFieldText(action.machineId, app.GetMachineId());
    return action;
}

// Returns 0 for a failed send, an unusable turn and a rejection alike. A caller that filled
// `rejected` with -1 beforehand can tell a rejection by the cards found in it; nextChair and
// freeLead change only on acceptance.
int CMainConnection::SendOwnAction(std::uint32_t code, const ActionRecord& action, std::size_t size,
                                   rules::HandList* rejected, int& nextChair, int& freeLead) {
    std::string text;
    framework::RequestReply reply;
    if (!SendAndWait(text, code, FirstBytes(action, size), reply, true))
        return 0;
    if (reply.code == GR_ACK_OK) {
        const auto turn = framework::ReadRecord<TurnReply>(reply.data);
        // A turn that names no chair of the table is no turn: the caller resynchronises.
        if (!turn || turn->nextChair < 0 || turn->nextChair >= rules::kMainChairs) {
            net::LogEvent("request " + std::to_string(code) + " failed", "its reply names no turn of the table");
            return 0;
        }
        nextChair = turn->nextChair;
        freeLead = turn->freeLead;
        return 1;
    }
    if (reply.code == GR_ACK_PLAY_REJECTED && rejected != nullptr) {
        const auto count = framework::ReadRecord<std::int32_t>(reply.data, kRejectedCountAt);
        if (!count)
            return 0;
        // The copy is bounded by the count the server names, by the hand size and by the bytes
        // that arrived. With a 33-byte reply and a count of 5, (33 - 20) / 4 leaves 3 whole cards,
        // so 3 are copied. The inner min keeps the unsigned subtraction from wrapping when the
        // reply ends before the cards.
        const std::size_t held = (reply.data.size() - std::min(reply.data.size(), kRejectedCardsAt)) / 4;
        const std::size_t wanted = static_cast<std::size_t>(std::clamp(*count, 0, rules::kHandSize));
        const std::size_t copied = std::min(wanted, held);
        std::memcpy(rejected->data(), reply.data.data() + kRejectedCardsAt, copied * 4);
    }
    return 0;
}

int CMainConnection::SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair,
                                   int& freeLead) {
    ActionRecord action = MakeAction(GetApp().GetChairNo(), false);
    // Classified from the full padded list, before the padding is dropped for sending.
    action.patternType = rules::ClassifyMainList(cards.data(), rules::kHandSize).Type();
    // The cards in the order of the selection, without the padding wherever it stands.
    int count = 0;
    for (const int id : cards) {
        if (id != rules::kNoCard)
            action.cards[count++] = id;
    }
    action.cardCount = count;
    // Only the filled part of the card array is sent: 5 cards make 104 + 4 * 5 = 124 bytes.
    return SendOwnAction(GR_REQ_PLAY_CARDS, action, kActionCardsAt + 4 * static_cast<std::size_t>(count), &rejected,
                         nextChair, freeLead);
}

int CMainConnection::SendPass(int& nextChair, int& freeLead) {
    return SendOwnAction(GR_REQ_PASS, MakeAction(GetApp().GetChairNo(), false), kActionShortSize, nullptr, nextChair,
                         freeLead);
}

void CMainConnection::SendPlayForChair(int chair) {
    // Carries no card: the record stops where the cards begin, with cardCount and patternType both
    // zero from MakeAction.
    SendOnly(GR_REQ_PLAY_CARDS, FirstBytes(MakeAction(chair, true), kActionCardsAt));
}

void CMainConnection::SendPassForChair(int chair) {
    SendOnly(GR_REQ_PASS, FirstBytes(MakeAction(chair, true), kActionShortSize));
}

void CMainConnection::SendOfflineTimeout(int chair) {
    if (chair < 0)
        return;
    SendOnly(GR_REQ_OFFLINE_TIMEOUT, FirstBytes(MakeAction(chair, true), kActionShortSize));
}

int CMainConnection::SendBankerChoice(int choice) {
    if (GetApp().IsLookOn())
        return 1;
    HeaderWordRecord body{MakeHeader(), choice};
    return SendOnly(GR_REQ_BANKER_CHOICE, framework::BytesOf(body));
}

int CMainConnection::RequestOwnCards() {
    HeaderWordRecord body{MakeHeader(), 0};
    return SendOnly(GR_REQ_OWN_CARDS, framework::BytesOf(body));
}

int CMainConnection::SendLookCards() {
    framework::TableRequest body{};
    body.header = MakeHeader();
    return SendOnly(GR_LOOK_CARDS, framework::BytesOf(body));
}

int CMainConnection::SendLookPermit(std::int32_t onlookerUserId, int allow) {
    LookPermitRecord body{};
    body.header = MakeHeader();
    body.onlookerUserId = onlookerUserId;
    body.allow = allow;
    return SendOnly(GR_REQ_LOOK_PERMIT, framework::BytesOf(body));
}

int CMainConnection::SendLeaveReply(std::int32_t requesterUserId, std::int32_t requestId, int answer) {
    LeaveReplyRecord body{};
    body.header = MakeHeader();
    body.requesterUserId = requesterUserId;
    // The chair is looked up from the requester's user id at the moment the answer is sent.
    body.requesterChair = GetApp().GetPlayerChair(requesterUserId);
    body.requestId = requestId;
    body.answer = answer;
    return SendOnly(GR_REQ_LEAVE_REPLY, framework::BytesOf(body));
}

} // namespace client
