#pragma once
// The player-list pane: one row per person at the table, seated players first and onlookers after them,
// kept in step with the application's player tables as the server's pushes arrive. A click quotes the
// player's name into the chat input, a double click asks the lobby for the player's details, the context
// menu offers details, values, card viewing and calling the player, and an onlooker's wish to see the
// cards pops up the look-on request.

#include "framework/GameFormView.h"
#include "framework/core/PlayerInfo.h"
#include "framework/core/WireRecord.h"

#include "controls/ColorRef.h"

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace controls {
class CIconMenu;
class CReportListCtrl;
} // namespace controls

namespace framework {

class CGameChatView;
class CLookOnRequestDlg;

inline constexpr int kPlayerListId = 1;
inline constexpr char kPlayerColumns[] = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";
inline constexpr char kSilverRoomPlayerColumns[] = "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|";
inline constexpr char kColumnName[] = "用户名";
inline constexpr char kColumnLevel[] = "级别";
inline constexpr char kColumnScore[] = "积分";
inline constexpr char kColumnSilver[] = "银子";
inline constexpr char kColumnWatching[] = "旁观对象";
// The menu's texts were formatted into a buffer of this many bytes, the NUL included.
inline constexpr std::size_t kMenuTextBytes = 128;
// The look-on request popup.
inline constexpr controls::COLORREF kLookOnPopupColor = 0x808000;
inline constexpr int kLookOnPopupSeconds = 30;

// The colours of the per-user file's "PLAYER" section, with their defaults.
struct PlayerMarkColors {
    controls::COLORREF friendColor = 8421440;
    controls::COLORREF knownColor = 10715996;
    controls::COLORREF unwelcomeColor = 3158064;
};

class CGamePlayerView : public CGameFormView {
public:
    CGamePlayerView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent = nullptr);
    ~CGamePlayerView() override;

    void OnInitialUpdate() override;
    int OnSize(int type, int cx, int cy) override;
    // Rebuilds every row: the chairs in order, then the onlookers.
    platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) override;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    // Rows. A record with user id 0 or no name never gets one.
    virtual void AddPlayer(const PlayerInfo* player);
    // An onlooker left: the row and the card-viewing permission go, and the record is zeroed.
    virtual int RemovePlayer(PlayerInfo* player);
    // The game-over result: the chairs' new levels, scores and silver into their records and rows.
    // Returns the number of chairs, 0 for a record too short for what it claims.
    virtual int ApplyResult(ConstBytes result);
    // Appends the player's row at the end, replacing the row the player had.
    virtual void SetPlayerRow(const PlayerInfo* player);
    // The deletion's result, or a negative number when the player had no row.
    virtual int DeletePlayerRow(const PlayerInfo* player);
    // The scores push, after the records were updated: the listed players' rows show their records.
    virtual void RefreshScores(ConstBytes scores);
    // Only the seated players, after a move to another table.
    virtual void FillFromChairs();

    // The mouse's answers, by row.
    virtual void QuotePlayer(int row);
    virtual int ShowPlayerDetails(int row);
    // The context menu of the row at the screen point.
    virtual void TrackPlayerMenu(int row, QPoint screenPoint);
    // Runs after the menu is filled and before it is shown; the game fills the card-viewing item.
    virtual void PreparePlayerMenu(int row, controls::CIconMenu& menu);
    // An onlooker asks to see the player's cards.
    virtual void ShowLookOnRequest(std::int32_t requesterId);

    // The onlookers that may see this player's cards; the game's pane changes the set.
    int IsLookCardAllowed(std::int32_t userId) const { return m_lookCardAllowed.contains(userId) ? 1 : 0; }
    void AllowLookCard(std::int32_t userId) { m_lookCardAllowed.insert(userId); }
    void ForbidLookCard(std::int32_t userId) { m_lookCardAllowed.erase(userId); }

    // A click, a double click and a context menu (screen point; (-1, -1) from the keyboard) as the list
    // reports them.
    void OnListClick(int hitRow);
    void OnListDoubleClick(int hitRow);
    void OnContextMenu(QPoint screenPoint);

    // The filled menu for a row, before it is shown; the row's player becomes the remembered one.
    std::unique_ptr<controls::CIconMenu> BuildPlayerMenu(int row);

    controls::CReportListCtrl* GetList() const { return m_list; }
    int GetRememberedRow() const { return m_rememberedRow; }
    std::int32_t GetRememberedUser() const { return m_rememberedUser; }
    const QFont& GetNormalFont() const { return m_normalFont; }
    const QFont& GetBoldFont() const { return m_boldFont; }
    const PlayerMarkColors& GetMarkColors() const { return m_markColors; }
    // The last look-on request popup while it is on the screen.
    CLookOnRequestDlg* GetLookOnRequest() const;
    // The row's cell of the named column; empty when either is missing.
    QString CellText(int row, const char* column) const;

protected:
    virtual int CreateList();
    virtual void CreateFonts();
    virtual void SetupColumns();
    // Where quoted names and calls are written: the frame's chat pane, when there is one.
    virtual CGameChatView* GetChatView();
    // The menu's commands on the remembered player.
    virtual void OnPlayerCommand(int id);

    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetCell(int row, const char* column, const QString& text);
    // Level, score and silver of the record into the row.
    void ShowValues(int row, const PlayerInfo& player);
    // The portraits the application holds now, as the list's pictures.
    void SyncPortraits();
    void MarkRow(int row, std::int32_t userId);
    void ReadMarkColors();

    int m_rememberedRow = -1;
    std::int32_t m_rememberedUser = 0;
    controls::CReportListCtrl* m_list = nullptr;
    QFont m_normalFont;
    QFont m_boldFont;
    std::unordered_set<std::int32_t> m_lookCardAllowed;
    PlayerMarkColors m_markColors;
    int m_portraitCount = -1;
    QPointer<CLookOnRequestDlg> m_lookOnRequest;
};

} // namespace framework
