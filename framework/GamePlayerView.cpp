/*
 * Shows the players in the chairs and the onlookers as rows of one list. Each row carries its user
 * id as item data and is found again by it, since row numbers shift whenever a row is deleted or
 * added. The values shown come from the application's PlayerInfo records, so callers change these
 * first and then tell the view; ApplyResult, which writes the chairs itself, and RemovePlayer,
 * which empties the record, are the exceptions. Cells are addressed by column name, and
 * OnGameEntered sets the columns up before it adds rows.
 */
#include "framework/GamePlayerView.h"

#include "framework/GameApp.h"
#include "framework/PaneFonts.h"

#include "controls/ReportList.h"

#include "platform/core/Ini.h"

#include <QHeaderView>
#include <QIcon>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace framework {

namespace {

constexpr int kSmallPortrait = 16;
constexpr int kLargePortrait = 32;

QString Number(std::int32_t value) {
    return QString::number(value);
}

// The game-over result record: the words the list reads, by chair.
constexpr std::size_t kResultChairCount = 8;
// Byte offsets into the record. The word arrays hold one word for each of the 8 chairs, 32 bytes
// in all, so the scores from 160 end at 192 where the silver begins, 288 leads to 320 in the same
// way, and the level indexes from 384 end at 416 where the names begin.
constexpr std::size_t kResultScoreBefore = 160;
constexpr std::size_t kResultSilverBefore = 192;
constexpr std::size_t kResultScoreChange = 288;
constexpr std::size_t kResultSilverChange = 320;
constexpr std::size_t kResultLevelIndex = 384;
constexpr std::size_t kResultLevelName = 416;
constexpr std::size_t kResultLevelNameBytes = 16;

// The scores push: a count, four more words, then 13 words per player with the user id first.
constexpr std::size_t kScoresFirstEntryWord = 5;
// These are the sizes of the scores record in words: 5 words are its head of kScoresHeadBytes, 20
// bytes, and 13 words are one ScoresEntry of 52 bytes. They must change together.
constexpr std::size_t kScoresEntryWords = 13;

} // namespace

CGamePlayerView::CGamePlayerView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent)
    : CGameFormView(app, dialog, parent) {
    // The list must exist first, because CreateFonts also sets its font.
    CreateList();
    CreateFonts();
}

CGamePlayerView::~CGamePlayerView() = default;

int CGamePlayerView::CreateList() {
    // A second call keeps the existing list, so its signals are not connected twice.
    if (m_list != nullptr)
        return 1;
    m_list = new controls::CReportListCtrl(this);
    platform::SetDlgCtrlID(m_list, kPlayerListId);
    m_list->AddExtendedStyle(controls::LVS_EX_FULLROWSELECT);
    // The right column is narrower than the columns together on the usual screens; every column shows.
    m_list->SetFitColumns(true);
    // The whole list is one selection of rows; the menu and the mouse act on one row at a time.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    SyncPortraits();
    // With the view as the context object, Qt ends the connection when the view is destroyed, and
    // the captured this is not used after that.
    QObject::connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { OnListClick(row); });
    QObject::connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnListDoubleClick(row); });
    m_list->show();
    return 1;
}

void CGamePlayerView::CreateFonts() {
    m_normalFont = DefaultGuiFont();
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(QFont::Bold);
    if (m_list != nullptr)
        m_list->setFont(m_normalFont);
}

void CGamePlayerView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    ReadMarkColors();
}

void CGamePlayerView::ReadMarkColors() {
    const std::string path = GetApp().GetUserDatPath();
    const PlayerMarkColors defaults;
    auto read = [&path](const char* key, controls::COLORREF fallback) {
        // The colour passes through the ini functions as an int and is cast back, which keeps its
        // bits. A key that is missing gives the default of PlayerMarkColors.
        return static_cast<controls::COLORREF>(
            platform::GetPrivateProfileInt("PLAYER", key, static_cast<int>(fallback), path));
    };
    m_markColors.friendColor = read("FriendColor", defaults.friendColor);
    m_markColors.knownColor = read("KnowColor", defaults.knownColor);
    m_markColors.unwelcomeColor = read("UnwelcomeColor", defaults.unwelcomeColor);
}

int CGamePlayerView::OnSize(int type, int cx, int cy) {
    const int changed = CGameFormView::OnSize(type, cx, cy);
    if (m_list != nullptr && cx > 0 && cy > 0)
        m_list->setGeometry(0, 0, cx, cy);
    return changed;
}

void CGamePlayerView::SetupColumns() {
    if (m_list == nullptr)
        return;
    // The room kind decides the columns. It is asked on each entering rather than once in the
    // constructor.
    m_list->SetColumnSpec(QString::fromUtf8(GetApp().IsSilverRoom() ? kSilverRoomPlayerColumns : kPlayerColumns));
    m_list->RebuildColumns();
}

void CGamePlayerView::SyncPortraits() {
    // The application's lists grow as portraits load; the list takes what is there now.
    const CPortraitLists& portraits = GetApp().GetPortraits();
    // The portrait lists only grow, so an equal count means there is nothing new. This makes the
    // call cheap enough for SetPlayerRow to make it for every row.
    if (m_list == nullptr || portraits.Count() == m_portraitCount)
        return;
    const bool small = GetApp().IsSmallScreen() != 0;
    std::vector<QIcon> icons;
    // The icons are rebuilt in the order of the portrait lists, so a portrait's index there is
    // also its index in the list's images.
    for (int i = 0; i < portraits.Count(); ++i)
        icons.emplace_back(QPixmap::fromImage(small ? portraits.Small(i) : portraits.Large(i)));
    const int side = small ? kSmallPortrait : kLargePortrait;
    m_list->SetImageList(std::move(icons), QSize(side, side));
    // Every row as tall as a portrait, as a list with pictures draws them, onlookers' rows included.
    const int height = std::max(portraits.Count() > 0 ? side : 0, m_list->fontMetrics().height()) + 2;
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(height);
    m_portraitCount = portraits.Count();
}

platform::LRESULT CGamePlayerView::OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) {
    SetupColumns();
    if (m_list == nullptr)
        return 0;
    m_list->DeleteAllItems();
    // Empty chairs are passed along too; SetPlayerRow skips them by their user id of 0. As each
    // new row goes to the end, the onlookers stand below the chairs.
    for (const PlayerInfo& chair : GetApp().GetTables().Chairs())
        SetPlayerRow(&chair);
    for (const PlayerInfo& onlooker : GetApp().GetTables().Onlookers())
        SetPlayerRow(&onlooker);
    return 0;
}

// Unlike OnGameEntered this keeps the columns and adds no onlookers, so any rows they had are gone
// afterwards.
void CGamePlayerView::FillFromChairs() {
    if (m_list == nullptr)
        return;
    m_list->DeleteAllItems();
    for (const PlayerInfo& chair : GetApp().GetTables().Chairs())
        SetPlayerRow(&chair);
}

QString CGamePlayerView::CellText(int row, const char* column) const {
    if (m_list == nullptr)
        return {};
    const int index = m_list->FindColumn(QString::fromUtf8(column));
    return index < 0 ? QString() : m_list->GetItemText(row, index);
}

void CGamePlayerView::SetCell(int row, const char* column, const QString& text) {
    // The list is not tested here, so callers must have done it. A column that the current layout
    // lacks is skipped, which lets ShowValues write the level, score and silver whatever the room.
    const int index = m_list->FindColumn(QString::fromUtf8(column));
    if (index >= 0)
        m_list->SetItemText(row, index, text);
}

void CGamePlayerView::ShowValues(int row, const PlayerInfo& player) {
    SetCell(row, kColumnLevel, QString::fromStdString(player.LevelName()));
    SetCell(row, kColumnScore, Number(player.score));
    SetCell(row, kColumnSilver, Number(player.silver));
}

void CGamePlayerView::SetPlayerRow(const PlayerInfo* player) {
    if (m_list == nullptr || player == nullptr || player->userId == 0 || player->UserName().empty())
        return;
    // The pictures must be up to date before the portrait index below is used, as the face may
    // have been loaded just now.
    SyncPortraits();
    // The old row is deleted and a new one added at the end, so a user has one row at most but
    // moves to the bottom when updated.
    if (const int old = m_list->FindItemByData(player->userId); old >= 0)
        m_list->DeleteItem(old);
    const bool onlooker = player->lookOn != 0;
    // An index of -1 gives the row no picture; onlookers show the name of the player they watch
    // instead.
    const int image = onlooker ? -1 : GetApp().GetPortraits().GetPortraitIndex(player->faceId);
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString::fromStdString(player->UserName()), image);
    if (row < 0)
        return;
    ShowValues(row, *player);
    m_list->SetItemData(row, player->userId);
    if (onlooker)
        SetCell(row, kColumnWatching, QString::fromStdString(GetApp().GetTables().GetChairPlayerName(player->chair)));
    // Marking comes last, when the cells have their text. The row is new each time, so no colour
    // is left from an earlier mark.
    MarkRow(row, player->userId);
}

void CGamePlayerView::MarkRow(int row, std::int32_t userId) {
    // The own row is bold; friends, acquaintances and unwelcome players show in the user's colours.
    const CPlayerTables& tables = GetApp().GetTables();
    std::optional<controls::COLORREF> colour;
    // The first match wins: a user who is both friend and unwelcome gets the friend's colour, and
    // one who is unwelcome and known gets the unwelcome one.
    if (tables.IsFriend(userId))
        colour = m_markColors.friendColor;
    else if (tables.IsUnwelcome(userId))
        colour = m_markColors.unwelcomeColor;
    else if (tables.IsKnown(userId))
        colour = m_markColors.knownColor;
    const bool own = userId == GetApp().GetUserId();
    for (int column = 0; column < m_list->GetColumnCount(); ++column) {
        QTableWidgetItem* cell = m_list->item(row, column);
        // A cell without text has no item to carry a font or colour. Setting an empty text creates
        // it, so the mark covers the whole row.
        if (cell == nullptr) {
            m_list->SetItemText(row, column, QString());
            cell = m_list->item(row, column);
        }
        if (cell == nullptr)
            continue;
        cell->setFont(own ? m_boldFont : m_normalFont);
        // A COLORREF has red in its lowest byte, then green, then blue: 0x0000FF is pure red and
        // 0xFF0000 pure blue. With no match the text keeps its usual colour.
        if (colour)
            cell->setForeground(QColor(*colour & 0xFF, (*colour >> 8) & 0xFF, (*colour >> 16) & 0xFF));
    }
}

void CGamePlayerView::AddPlayer(const PlayerInfo* player) {
    SetPlayerRow(player);
}

// Touches only the list, so the caller can still use the record and must clear it itself, as
// OnLeaveTable does. Returns -1 with no list or player, a negative row when none was found,
// otherwise 1 or 0 for whether the row was deleted.
int CGamePlayerView::DeletePlayerRow(const PlayerInfo* player) {
    if (m_list == nullptr || player == nullptr)
        return -1;
    const int row = m_list->FindItemByData(player->userId);
    if (row < 0)
        return row;
    return m_list->DeleteItem(row) ? 1 : 0;
}

// Also sets the caller's record to zero, even when no row was found or there is no list, so
// nothing may be read from it afterwards. The row search and the erased look permission need the
// user id and therefore come before that.
int CGamePlayerView::RemovePlayer(PlayerInfo* player) {
    if (player == nullptr)
        return 0;
    if (m_list != nullptr) {
        if (const int row = m_list->FindItemByData(player->userId); row >= 0) {
            m_list->DeleteItem(row);
            m_lookCardAllowed.erase(player->userId);
        }
    }
    std::memset(static_cast<void*>(player), 0, sizeof(PlayerInfo));
    return 0;
}

int CGamePlayerView::ApplyResult(ConstBytes result) {
    // The count of chairs is the word at byte 8, so 12 bytes are needed to read it.
    if (result.size() < 12)
        return 0;
    const std::int32_t claimed = WordAt(result, 8);
    if (claimed <= 0)
        return 0;
    // A claim above 8 is cut to 8. The names are the last block, so testing their end also covers
    // every array before them: 4 chairs need 416 + 4 * 16 = 480 bytes, 8 need 544. A shorter
    // record changes no chair.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(claimed), kResultChairCount);
    // Every word of every chair the record claims must lie inside it.
    if (result.size() < kResultLevelName + n * kResultLevelNameBytes)
        return 0;
    CPlayerTables& tables = GetApp().GetTables();
    for (std::size_t i = 0; i < n; ++i) {
        PlayerInfo* chair = tables.Chair(static_cast<int>(i));
        chair->levelIndex = WordAt(result, kResultLevelIndex + 4 * i);
        const char* name = reinterpret_cast<const char*>(result.data() + kResultLevelName + kResultLevelNameBytes * i);
        SetFieldText(chair->levelName, FieldToUtf8(name, kResultLevelNameBytes));
        // The record gives the value before the game and its change, not the sum: 1200 with a
        // change of -50 stores 1150. Silver is worked out in the same way.
        chair->score = WordAt(result, kResultScoreBefore + 4 * i) + WordAt(result, kResultScoreChange + 4 * i);
        chair->silver = WordAt(result, kResultSilverBefore + 4 * i) + WordAt(result, kResultSilverChange + 4 * i);
        // The chair's own row, wherever it stands now.
        if (m_list != nullptr && chair->userId != 0) {
            // The chair's values are stored even when it has no row or there is no list; rows
            // added later then show them.
            if (const int row = m_list->FindItemByData(chair->userId); row >= 0)
                ShowValues(row, *chair);
        }
    }
    return static_cast<int>(n);
}

void CGamePlayerView::RefreshScores(ConstBytes scores) {
    if (m_list == nullptr || scores.size() < 4)
        return;
    const std::int32_t claimed = WordAt(scores, 0);
    if (claimed <= 0)
        return;
    // Only the entries that arrived whole.
    const std::size_t room =
        scores.size() / 4 > kScoresFirstEntryWord ? (scores.size() / 4 - kScoresFirstEntryWord) / kScoresEntryWords : 0;
    // 124 bytes are 31 words, and (31 - 5) / 13 leaves room for 2 entries, so a claim of 5 becomes
    // 2. The size is compared before subtracting because the unsigned difference would wrap to a
    // huge number for short data.
    const std::size_t n = std::min(static_cast<std::size_t>(claimed), room);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t userId = WordAt(scores, 4 * (kScoresFirstEntryWord + kScoresEntryWords * i));
        const PlayerInfo* player = GetApp().FindPlayer(userId);
        if (player == nullptr)
            continue;
        // A known player without a row is left out; this method updates rows but adds none.
        if (const int row = m_list->FindItemByData(userId); row >= 0)
            ShowValues(row, *player);
    }
}

} // namespace framework
