/*
 * Routes each server push by its code to a handler, after checking that the data is long enough
 * for it. The constructor copies the fixed push table into the sorted m_pushes through
 * SetPushHandler, the same way a derived dispatcher adds or replaces codes later. OnNotify records
 * the current code and length for the time of the call, so that DropPush can log them from any
 * depth. The handlers that end a game build their text here and meet in ShowEndingText, which
 * needs a main window.
 */
#include "framework/GameNotify.h"

#include "framework/DrawUtils.h"
#include "framework/GameApp.h"
#include "framework/GameFrameWnd.h"
#include "framework/TimedMsgBase.h"
#include "net/EventLog.h"
#include "platform/core/Cp936.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace framework {

namespace {

constexpr int kEndingSeconds = 30;
constexpr int kLongEndingSeconds = 60;
constexpr int kOpeningLineHeight = 12;
constexpr std::size_t kServerTextOffset = 8;

// Turns raw data into a record and calls the handler through a member pointer. That call is
// virtual, so an override in a derived dispatcher runs without a table entry of its own. Data that
// yields no record gives 0 and no log line.
template <class T>
int Typed(CGameNotify& notify, ConstBytes data, int (CGameNotify::*handler)(const T&)) {
    const auto record = ReadRecord<T>(data);
    return record ? (notify.*handler)(*record) : 0;
}

// One entry per framework push: its code, the fewest bytes its handler reads, and the handler.
struct PushEntry {
    std::uint32_t code;
    std::size_t minBytes;
    int (*dispatch)(CGameNotify&, ConstBytes);
};

// The order here is free, because SetPushHandler puts each entry in its sorted place. A minimum
// must cover the last word its handler reads: OnLeaveTable reads the word at byte 28 and so needs
// 8 * 4 bytes, OnBoutsOverLimit the one at byte 12 and so needs 4 * 4. Raise the minimum when a
// handler starts to read further.
constexpr std::array kPushTable = {
    PushEntry{GR_CALL_PLAYER, sizeof(CallRecord),
              [](CGameNotify& n, ConstBytes d) { return Typed(n, d, &CGameNotify::OnCallPlayer); }},
    PushEntry{GR_CHAT, sizeof(ChatRecord),
              [](CGameNotify& n, ConstBytes d) { return Typed(n, d, &CGameNotify::OnChat); }},
    PushEntry{GR_NTF_PLAYER_LEFT, 0, [](CGameNotify& n, ConstBytes d) { return n.OnPlayerLeft(d); }},
    PushEntry{GR_NTF_LEAVE_TABLE, 8 * 4, [](CGameNotify& n, ConstBytes d) { return n.OnLeaveTable(d); }},
    PushEntry{GR_NTF_ENTER_TABLE, sizeof(TableListEntry),
              [](CGameNotify& n, ConstBytes d) { return Typed(n, d, &CGameNotify::OnEnterTable); }},
    PushEntry{GR_NTF_LOOKON_LEAVE, 4, [](CGameNotify& n, ConstBytes d) { return n.OnLookOnLeave(d); }},
    PushEntry{GR_NTF_LOBBY_FORWARD, 4, [](CGameNotify& n, ConstBytes d) { return n.OnLobbyForward(d); }},
    PushEntry{GR_NTF_RANDOM_TABLE, sizeof(RandomTableHead),
              [](CGameNotify& n, ConstBytes d) {
                  // The minimum covers only the head of this push. What follows the head is
                  // checked by Parse, and a refusal is logged as a drop.
                  const auto record = RandomTableRecord::Parse(d);
                  return record ? n.OnRandomTable(*record) : n.DropMalformed();
              }},
    PushEntry{GR_NTF_SCORES, kScoresHeadBytes,
              [](CGameNotify& n, ConstBytes d) { return n.OnScoresChanged(ScoresRecord::Parse(d)); }},
    PushEntry{GR_NTF_SILVER_OUT, 4, [](CGameNotify& n, ConstBytes d) { return n.OnSilverOut(d); }},
    PushEntry{GR_NTF_SCORE_OUT, 4, [](CGameNotify& n, ConstBytes d) { return n.OnScoreOut(d); }},
    PushEntry{GR_NTF_SCORE_OVER_LIMIT, 4, [](CGameNotify& n, ConstBytes d) { return n.OnScoreOverLimit(d); }},
    PushEntry{GR_NTF_BOUTS_OVER_LIMIT, 4 * 4, [](CGameNotify& n, ConstBytes d) { return n.OnBoutsOverLimit(d); }},
    PushEntry{GR_NTF_TABLE_BOUTS_OVER, 4, [](CGameNotify& n, ConstBytes d) { return n.OnTableBoutsOverLimit(d); }},
    PushEntry{GR_NTF_OUT_OF_HOURS, sizeof(OpeningHoursRecord),
              [](CGameNotify& n, ConstBytes d) { return Typed(n, d, &CGameNotify::OnOutOfHours); }},
    PushEntry{GR_NTF_SERVER_TEXT, kServerTextOffset, [](CGameNotify& n, ConstBytes d) { return n.OnServerText(d); }},
};

// The entry of the code, or where it would go: the table is sorted by code.
template <class Entries>
auto EntryAt(Entries& entries, std::uint32_t code) {
    // The result is the first entry whose code is not smaller, so callers must still compare the
    // code. With 211010, 211011 and 211020 in the table, a search for 211015 returns the entry of
    // 211020.
    return std::lower_bound(entries.begin(), entries.end(), code,
                            [](const auto& entry, std::uint32_t c) { return entry.code < c; });
}

// Keeps the count within the fixed arrays: 12 becomes 8 and -1 becomes 0. The text and the height
// of its box both use this number, so they agree.
int PeriodCount(const OpeningHoursRecord& record) {
    return std::clamp(record.count, 0, kMaxOpeningPeriods);
}

} // namespace

const ScoresEntry* ScoresRecord::Entries() const {
    // The pointer leads into bytes and lasts only as long as that vector is neither changed nor
    // destroyed.
    return reinterpret_cast<const ScoresEntry*>(bytes.data() + kScoresHeadBytes);
}

ScoresRecord ScoresRecord::Parse(ConstBytes data) {
    ScoresRecord record;
    const std::int32_t announced = WordAt(data, 0);
    const std::size_t present =
        data.size() < kScoresHeadBytes ? 0 : (data.size() - kScoresHeadBytes) / sizeof(ScoresEntry);
    // The smaller of the announced and the present count wins, and a negative one counts as 0.
    // With 5 announced in 134 bytes, (134 - 20) / 52 gives 2 whole entries, so count is 2 and used
    // is 20 + 2 * 52 = 124; the last 10 bytes are cut off.
    record.count = static_cast<std::int32_t>(std::min<std::size_t>(std::max(announced, 0), present));
    const std::size_t used = kScoresHeadBytes + static_cast<std::size_t>(record.count) * sizeof(ScoresEntry);
    record.bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(used, data.size())));
    // Data shorter than the head is filled up with zeros, so bytes always holds a full head and
    // Entries() never points past its end.
    record.bytes.resize(used, 0);
    // The checked count replaces the announced one in the head too, because the player list gets
    // only the bytes and reads its count from there.
    std::memcpy(record.bytes.data(), &record.count, sizeof record.count);
    return record;
}

std::string OpeningHoursText(const OpeningHoursRecord& record) {
    std::string text = "已超出限定时间，不能继续游戏。";
    const int count = PeriodCount(record);
    if (count == 0)
        return text;
    text += "下列时间段开放：\r\n\r\n";
    for (int i = 0; i < count; ++i) {
        const std::int32_t start = record.starts[i];
        const std::int32_t end = record.ends[i];
        char line[96];
        // A time is one number, the hour times 100 plus the minutes: 930 is shown as 9点30分 and
        // 2205 as 22点05分.
        std::snprintf(line, sizeof line, "%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100, end % 100);
        text += line;
    }
    return text;
}

CGameNotify::CGameNotify(CGameApp& app) : m_app(app) {
    // The handlers capture this, which holds because the class cannot be copied. A derived
    // constructor runs after this loop, so the codes it enters replace those of the framework.
    for (const PushEntry& push : kPushTable)
        SetPushHandler(push.code, push.minBytes,
                       [this, dispatch = push.dispatch](ConstBytes data) { return dispatch(*this, data); });
}

CGameNotify::~CGameNotify() = default;

void CGameNotify::SetPushHandler(std::uint32_t code, std::size_t minBytes, PushHandler handler) {
    const auto at = EntryAt(m_pushes, code);
    // A known code gets the new handler together with its new minimum, so each code keeps one
    // entry. A new code is inserted at the place found, which keeps the vector sorted for the
    // search. Inserting can move the entries, so this must not be called from a running handler,
    // whose own entry is in use.
    if (at != m_pushes.end() && at->code == code)
        *at = {code, minBytes, std::move(handler)};
    else
        m_pushes.insert(at, {code, minBytes, std::move(handler)});
}

CGameFrameWnd* CGameNotify::GetMainFrame() const {
    return m_app.GetMainFrame();
}

CGameNotify::PushScope::PushScope(CGameNotify& notify, std::uint32_t code, std::size_t length)
    : m_notify(notify), m_code(notify.m_pushCode), m_length(notify.m_pushLength) {
    // The members now describe the new push, while the scope holds the values of the outer one.
    // Scopes must end in reverse order of their start, which local variables ensure.
    notify.m_pushCode = code;
    notify.m_pushLength = length;
}

// A handler may wait (a timed box), and a push handled meanwhile must not leave its code behind.
CGameNotify::PushScope::~PushScope() {
    m_notify.m_pushCode = m_code;
    m_notify.m_pushLength = m_length;
}

int CGameNotify::DropPush(const char* why) const {
    net::LogPushDropped(m_pushCode, m_pushLength, why);
    return 0;
}

int CGameNotify::OnNotify(std::uint32_t code, ConstBytes data) {
    // Set before the look-up, so that both drops below already log the right code and length.
    const PushScope scope(*this, code, data.size());
    const auto entry = EntryAt(m_pushes, code);
    if (entry == m_pushes.end() || entry->code != code)
        return DropPush("unknown code");
    // The text built here lives until DropPush has returned, so the pointer to it stays good for
    // the log call.
    if (data.size() < entry->minBytes)
        return DropPush(("shorter than " + std::to_string(entry->minBytes) + " bytes").c_str());
    return entry->handler(data);
}

void CGameNotify::ShowEndingText(const std::string& utf8, int seconds, int extraHeight) {
    if (!platform::IsWindow(m_app.GetMainWnd()))
        return;
    CGameApp::TimedBoxArgs args;
    args.okText = "确定";
    args.cancelText = "取消";
    args.type = MB_OKCANCEL | MB_ICONASTERISK;
    args.extraHeight = extraHeight;
    m_app.TimedMessage(utf8, seconds, args);
}

void CGameNotify::ShowPlayerEndingText(ConstBytes data, const char* ending) {
    // The data must hold at least 4 bytes, which the minimums in the push table ensure. The ending
    // is appended as it stands and is not a format string; a percent sign in it would be shown as
    // written.
    ShowEndingText(m_app.GetTables().GetPlayerName(WordAt(data, 0)) + ending, kEndingSeconds, 0);
}

int CGameNotify::OnSilverOut(ConstBytes data) {
    ShowPlayerEndingText(data, "的银子不够了，这一桌游戏结束。");
    return 1;
}

int CGameNotify::OnScoreOut(ConstBytes data) {
    ShowPlayerEndingText(data, "的积分不够了，这一桌游戏结束。");
    return 1;
}

int CGameNotify::OnScoreOverLimit(ConstBytes data) {
    ShowPlayerEndingText(data, "的积分超出限制，这一桌游戏结束。");
    return 1;
}

int CGameNotify::OnBoutsOverLimit(ConstBytes data) {
    // The user id is the first word of the data and the limit shown in brackets is the fourth, at
    // byte 12.
    ShowPlayerEndingText(data,
                         ("的总局数超出限制(" + std::to_string(WordAt(data, 12)) + "局)，这一桌游戏结束。").c_str());
    return 1;
}

int CGameNotify::OnTableBoutsOverLimit(ConstBytes data) {
    ShowEndingText("这一桌的局数超出限制(" + std::to_string(WordAt(data, 0)) + "局)，游戏结束。", kEndingSeconds, 0);
    return 1;
}

int CGameNotify::OnOutOfHours(const OpeningHoursRecord& record) {
    // The box grows by one scaled line for each period listed: three periods add 3 * ScaleY(12),
    // none adds nothing.
    ShowEndingText(OpeningHoursText(record), kLongEndingSeconds, PeriodCount(record) * ScaleY(kOpeningLineHeight));
    return 1;
}

int CGameNotify::OnServerText(ConstBytes data) {
    // The push table's minimum equals this offset, so the subspan cannot start past the end; a
    // push of exactly 8 bytes gives an empty text. The text arrives in CP936 and is converted
    // before it is shown.
    const auto text = data.subspan(kServerTextOffset);
    const std::string_view bytes = FieldBytes(reinterpret_cast<const char*>(text.data()), text.size());
    ShowEndingText(platform::Cp936ToUtf8(bytes), kLongEndingSeconds, 0);
    return 1;
}

int CGameNotify::OnLobbyForward(ConstBytes data) {
    const platform::HWND main = m_app.GetMainWnd();
    // Posting does not wait for the lobby, so a busy lobby window cannot hold up the handling of
    // pushes.
    platform::PostMessage(m_app.GetLobbyWnd(), kWmGameLobbyForward, platform::ToWParam(main), WordAt(data, 0));
    return 1;
}

} // namespace framework
