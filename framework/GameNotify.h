#pragma once
// The dispatcher of the server pushes: each code has one entry in one table with the shortest data its
// handler reads, and a push shorter than that is dropped before any handler runs. The framework's handlers
// change the application's player tables and tell the frame's panes. The game derives its own dispatcher,
// which adds its codes to the same table, so that every push is one look-up away from its handler.

#include "framework/RequestRecords.h"
#include "framework/core/LobbyRecords.h"
#include "framework/core/WireRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace framework {

class CGameApp;
class CGameFrameWnd;

inline constexpr std::uint32_t GR_NTF_PLAYER_LEFT = 211000;
inline constexpr std::uint32_t GR_NTF_LEAVE_TABLE = 211010;
inline constexpr std::uint32_t GR_NTF_ENTER_TABLE = 211011;
inline constexpr std::uint32_t GR_NTF_LOOKON_LEAVE = 211020;
inline constexpr std::uint32_t GR_NTF_LOBBY_FORWARD = 211025;
inline constexpr std::uint32_t GR_NTF_RANDOM_TABLE = 211028;
inline constexpr std::uint32_t GR_NTF_SCORES = 211030;
inline constexpr std::uint32_t GR_NTF_SILVER_OUT = 211110;
inline constexpr std::uint32_t GR_NTF_SCORE_OUT = 211130;
inline constexpr std::uint32_t GR_NTF_SCORE_OVER_LIMIT = 211132;
inline constexpr std::uint32_t GR_NTF_BOUTS_OVER_LIMIT = 211134;
inline constexpr std::uint32_t GR_NTF_TABLE_BOUTS_OVER = 211136;
inline constexpr std::uint32_t GR_NTF_OUT_OF_HOURS = 211137;
inline constexpr std::uint32_t GR_NTF_SERVER_TEXT = 211138;

// The scores push: a head of 20 bytes whose first word counts the entries, then the entries.
inline constexpr std::size_t kScoresHeadBytes = 20;
struct ScoresEntry {
    std::int32_t userId;
    std::int32_t value4;
    std::int32_t score;
    std::int32_t silver;
    std::int32_t levelIndex;
    char levelName[32];
};
static_assert(sizeof(ScoresEntry) == 52);
static_assert(offsetof(ScoresEntry, levelName) == 20);

// The scores push as the handlers see it: the entry count never promises more than the data holds.
struct ScoresRecord {
    std::int32_t count = 0;
    std::vector<std::uint8_t> bytes; // head (with the checked count) and the entries
    const ScoresEntry* Entries() const;
    static ScoresRecord Parse(ConstBytes data);
};

inline constexpr int kMaxOpeningPeriods = 8;
struct OpeningHoursRecord {
    std::int32_t value0;
    std::int32_t value1;
    std::int32_t count;
    std::int32_t value3[4];
    std::int32_t starts[kMaxOpeningPeriods];
    std::int32_t ends[kMaxOpeningPeriods];
};
static_assert(sizeof(OpeningHoursRecord) == 92);
static_assert(offsetof(OpeningHoursRecord, starts) == 28 && offsetof(OpeningHoursRecord, ends) == 60);

// The text of the opening-hours push: the periods are listed only when there are some.
std::string OpeningHoursText(const OpeningHoursRecord& record);

class CGameNotify {
public:
    explicit CGameNotify(CGameApp& app);
    virtual ~CGameNotify();
    CGameNotify(const CGameNotify&) = delete;
    CGameNotify& operator=(const CGameNotify&) = delete;

    // Looks the code up once and runs its handler; unknown codes and data too short for the handler are
    // dropped, with a line in the log. The results of the handlers are read by nobody.
    virtual int OnNotify(std::uint32_t code, ConstBytes data);
    // Logs the push being handled as dropped, and why (the program's own words); returns 0, what a
    // handler that drops its push returns.
    int DropPush(const char* why) const;
    int DropMalformed() const { return DropPush("its record does not hold what it announces"); }

    virtual int OnScoresChanged(const ScoresRecord& record);
    virtual int OnPlayerLeft(ConstBytes data);
    virtual int OnChat(const ChatRecord& record);
    virtual int OnCallPlayer(const CallRecord& record);
    virtual int OnLobbyForward(ConstBytes data);
    virtual int OnLookOnLeave(ConstBytes data);
    virtual int OnSilverOut(ConstBytes data);
    virtual int OnScoreOut(ConstBytes data);
    virtual int OnScoreOverLimit(ConstBytes data);
    virtual int OnBoutsOverLimit(ConstBytes data);
    virtual int OnTableBoutsOverLimit(ConstBytes data);
    virtual int OnOutOfHours(const OpeningHoursRecord& record);
    virtual int OnServerText(ConstBytes data);
    virtual int OnEnterTable(const TableListEntry& entry);
    virtual int OnLeaveTable(ConstBytes data);
    virtual int OnRandomTable(const RandomTableRecord& record);
    // The game's block of the random-table push; nothing in the framework.
    virtual int OnGameDataResumed(ConstBytes) { return 0; }

    CGameApp& GetApp() const { return m_app; }
    // The frame of the GUI thread, null before it exists and after it has gone.
    CGameFrameWnd* GetMainFrame() const;

protected:
    // A handler of one code, called with data of at least the entry's fewest bytes.
    using PushHandler = std::function<int(ConstBytes)>;
    // Enters a code into the table; the game's dispatcher enters its codes from its constructor. A code
    // that is in the table already (one the framework handles too) goes to the new handler alone.
    void SetPushHandler(std::uint32_t code, std::size_t minBytes, PushHandler handler);

    // The push being handled, for the log line of a handler that drops it.
    class PushScope {
    public:
        PushScope(CGameNotify& notify, std::uint32_t code, std::size_t length);
        ~PushScope();
        PushScope(const PushScope&) = delete;
        PushScope& operator=(const PushScope&) = delete;

    private:
        CGameNotify& m_notify;
        std::uint32_t m_code;
        std::size_t m_length;
    };
    // A text that ends the game, in the box that closes the main window when it ends; only while there
    // is a main window.
    void ShowEndingText(const std::string& utf8, int seconds, int extraHeight);
    // "%s..." with the user name of int 0 of the data.
    void ShowPlayerEndingText(ConstBytes data, const char* format);

private:
    struct TableEntry {
        std::uint32_t code;
        std::size_t minBytes;
        PushHandler handler;
    };

    CGameApp& m_app;
    std::vector<TableEntry> m_pushes; // sorted by code
    std::uint32_t m_pushCode = 0;
    std::size_t m_pushLength = 0;
};

} // namespace framework
