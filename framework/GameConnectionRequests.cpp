/*
 * Turns the player's actions at a table into fixed-layout records, sends them to the game server
 * and interprets the answers. A request with a body starts from a zeroed record filled from the
 * current state in m_app. It goes out through SendAndWait where the reply is read, or through
 * SendOnly where none is. What must outlast the call is put back into m_app: the game data block,
 * the resuming flag and the options.
 */
#include "framework/GameConnection.h"

#include "framework/GameApp.h"
#include "net/EventLog.h"
#include "platform/core/Cp936.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace framework {

namespace {

// Int 0 of a reply; a reply too short to hold it carries nothing.
std::optional<std::int32_t> FirstInt(const std::vector<std::uint8_t>& data) {
    const auto value = ReadRecord<std::int32_t>(data);
    return value;
}

// Records are sent as raw bytes, so padding and fields nobody fills must hold zeros rather than
// stack contents. T has to be a plain type for which all-zero bytes are a valid value.
template <class T>
T Zeroed() {
    T record;
    std::memset(&record, 0, sizeof record);
    return record;
}

} // namespace

// The values are positional and must follow the member order of RequestHeader. They are read anew
// for each request, so a change of table or chair shows in the next one.
RequestHeader CGameConnection::MakeHeader() const {
    return RequestHeader{m_app.GetUserId(), m_app.GetRoomId(), m_app.GetTableNo(), m_app.GetChairNo()};
}

// Names two players: the one who leaves and the one who asks. Both share the asker's room and
// table. When user 7 sends a record for user 9, isOther is 1 and ownUserId is 7; for user 7 itself
// isOther is 0.
LeaveRecord CGameConnection::MakeLeaveRecord(std::int32_t userId, std::int32_t chair) const {
    auto record = Zeroed<LeaveRecord>();
    record.userId = userId;
    record.roomId = m_app.GetRoomId();
    record.tableNo = m_app.GetTableNo();
    record.chair = chair;
    record.isOther = userId != m_app.GetUserId() ? 1 : 0;
    record.ownTableNo = m_app.GetTableNo();
    record.ownChair = m_app.GetChairNo();
    record.ownUserId = m_app.GetUserId();
    SetFieldText(record.machineId, m_app.GetMachineId());
    return record;
}

// Gives 1 only when both numbers match. With client 3.5, server 4.0 sets requiredMajor to 4,
// server 3.7 sets requiredMinor to 7, and server 3.4 or 2.9 means the server is still being
// updated. The two outputs are otherwise left as the caller set them.
int CGameConnection::CheckVersion(std::string& text, int& requiredMajor, int& requiredMinor) {
    RequestReply reply;
    if (!SendAndWait(text, GR_REQ_CHECK_VERSION, {}, reply, true) || reply.data.size() < kVersionReplyMinimum) {
        text = "服务器繁忙，请稍候再试。";
        return 0;
    }
    VersionReply version{};
    // A reply may be shorter than VersionReply once it reaches the minimum; the fields it lacks
    // stay zero, and surplus bytes are ignored.
    std::memcpy(&version, reply.data.data(), std::min(reply.data.size(), sizeof version));
    const int major = m_app.GetVersionMajor();
    const int minor = m_app.GetVersionMinor();
    if (version.major == major && version.minor == minor)
        return 1;
    if (version.major > major) {
        text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        requiredMajor = version.major;
    } else if (version.major < major || version.minor < minor) {
        text = "服务正在更新中，请稍候再试。";
    } else {
        text = "您的游戏程序需要更新。";
        requiredMinor = version.minor;
    }
    return 0;
}

// Leaves the record untouched when the own player is not known, so a zeroed record keeps userId 0,
// which EnterGame tests for.
int CGameConnection::FillEnterGameRecord(EnterGameRecord& record) {
    const PlayerInfo* own = m_app.FindPlayer(m_app.GetUserId());
    if (own == nullptr)
        return 0;
    record.userId = own->userId;
    record.flags = own->flags;
    record.gameId = m_app.GetGameId();
    record.roomId = m_app.GetRoomId();
    record.tableNo = m_app.GetTableNo();
    record.chair = m_app.GetChairNo();
    SetFieldText(record.machineId, m_app.GetMachineId());
    record.lookOn = m_app.IsLookOn();
    record.enterFlags = m_app.GetEnterGameFlags();
    record.gameInfoValue = m_app.GetGameInfoValue();
    return 1;
}

int CGameConnection::FillOwnEntry(TableListEntry& entry) {
    const PlayerInfo* own = m_app.FindPlayer(m_app.GetUserId());
    if (own == nullptr)
        return 0;
    PlayerInfoToEntry(entry, *own);
    return 1;
}

int CGameConnection::EnterGame(std::string& text) {
    struct EnterBody {
        EnterGameRecord record;
        TableListEntry entry;
    };
    // The body is sent exactly as it lies in memory, so a member or padding change that alters its
    // size stops the build here.
    static_assert(sizeof(EnterBody) == 244);
    auto body = Zeroed<EnterBody>();
    FillEnterGameRecord(body.record);
    FillOwnEntry(body.entry);
    if (body.record.userId == 0) {
        text = "对象不存在。";
        net::LogEvent("entry refused", "the own player is missing from the table data");
        return 0;
    }
    // The own table entry travels only for a random table. Otherwise the view is cut to the
    // leading EnterGameRecord, which is why that record must stay first in EnterBody.
    ConstBytes bytes = BytesOf(body);
    if (!m_app.IsRandomTable())
        bytes = bytes.first(sizeof(EnterGameRecord));
    RequestReply reply;
    if (!SendAndWait(text, GR_REQ_ENTER_GAME, bytes, reply, true))
        return 0;
    if (reply.code != GR_ACK_ENTER_OK) {
        net::LogEvent("entry refused", "reply " + std::to_string(reply.code) + (text.empty() ? "" : " " + text));
        return 0;
    }
    // Data in an accepted reply is the state of a game already under way. An onlooker stores it
    // too but is not marked as resuming, since he has no game of his own to take up again.
    if (!reply.data.empty()) {
        m_app.SetResumingGame(m_app.IsLookOn() ? 0 : 1);
        StoreGameData(reply.data);
    } else {
        m_app.SetResumingGame(0);
    }
    return 1;
}

// Copies no more than the buffer holds. Shorter data leaves the buffer's tail as it was, and empty
// data changes nothing.
void CGameConnection::StoreGameData(ConstBytes data) {
    const std::span<std::uint8_t> block = m_app.GetGameDataBuffer();
    if (data.empty() || block.empty())
        return;
    std::memcpy(block.data(), data.data(), std::min(data.size(), block.size()));
}

int CGameConnection::RequestGameData() {
    auto body = Zeroed<TableRequest>();
    body.header = MakeHeader();
    std::string text;
    RequestReply reply;
    if (!SendAndWait(text, GR_REQ_GAME_DATA, BytesOf(body), reply, true) || reply.data.empty() ||
        reply.code != GR_ACK_OK)
        return 0;
    StoreGameData(reply.data);
    return 1;
}

// Also refreshes the options in m_app whenever the reply holds an int, whatever its code. A failed
// exchange counts as not running, so OnClose then skips its confirmation.
int CGameConnection::IsGameRunning() {
    auto body = Zeroed<TableRequest>();
    body.header = MakeHeader();
    std::string text;
    RequestReply reply;
    if (!SendAndWait(text, GR_REQ_GAME_RUNNING, BytesOf(body), reply, true))
        return 0;
    if (const auto options = FirstInt(reply.data))
        m_app.SetOptionsA(*options);
    return reply.code == GR_ACK_GAME_RUNNING ? 1 : 0;
}

int CGameConnection::StartGame(std::string& text) {
    text.clear();
    auto body = Zeroed<TableRequest>();
    body.header = MakeHeader();
    return SendOnly(GR_START_GAME, BytesOf(body));
}

int CGameConnection::LeaveTable(std::int32_t userId, std::int32_t chair) {
    return SendOnly(GR_REQ_LEAVE_TABLE, BytesOf(MakeLeaveRecord(userId, chair)));
}

// Here 1 means the player has to stay, with the reason in text, and 0 lets the close go on. A
// failed exchange also gives 0, so a dead connection cannot hold the frame open; its message stays
// in outcome and text remains empty.
int CGameConnection::LeaveRandomTable(std::string& text, std::int32_t userId, std::int32_t chair) {
    text.clear();
    RequestReply reply;
    std::string outcome;
    if (!SendAndWait(outcome, GR_REQ_LEAVE_RANDOM_TABLE, BytesOf(MakeLeaveRecord(userId, chair)), reply, true))
        return 0;
    if (reply.code == GR_ACK_WAIT_RANDOM) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。",
                      FirstInt(reply.data).value_or(0));
        text = buffer;
        return 1;
    }
    if (reply.code == GR_ACK_KEEP_PLAYING) {
        text = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
        return 1;
    }
    return 0;
}

int CGameConnection::SendChat(const std::string& utf8) {
    auto body = Zeroed<ChatRecord>();
    body.header = MakeHeader();
    SetFieldText(body.machineId, m_app.GetMachineId());
    // The limit applies to the converted CP936 bytes, not to the UTF-8 input, and the copy below
    // relies on it as its only bound.
    const std::string cp936 = platform::Utf8ToCp936Bounded(utf8, kChatTextBytes);
    std::memcpy(body.text, cp936.data(), cp936.size());
    return SendOnly(GR_CHAT, BytesOf(body));
}

int CGameConnection::CallPlayer(std::int32_t userId) {
    auto body = Zeroed<CallRecord>();
    body.header = MakeHeader();
    body.calledUserId = userId;
    body.calledChair = m_app.GetPlayerChair(userId);
    return SendOnly(GR_CALL_PLAYER, BytesOf(body));
}

int CGameConnection::SendValue(std::int32_t value) {
    auto body = Zeroed<ValueRequest>();
    body.header = MakeHeader();
    body.value = value;
    return SendOnly(GR_REQ_SEND_VALUE, BytesOf(body));
}

// Called from the frame's TIMER_HEARTBEAT; it carries the user id alone, without the table header.
int CGameConnection::SendHeartbeat() {
    auto body = Zeroed<HeartbeatRequest>();
    body.userId = m_app.GetUserId();
    return SendOnly(GR_REQ_HEARTBEAT, BytesOf(body));
}

} // namespace framework
