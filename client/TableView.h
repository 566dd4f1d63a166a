#pragma once
// The card table: the left pane of the main frame. It owns the card area, the seat panel and the
// automatic-play banner, paints them over the skin's cloth in one off-screen picture, and carries the
// table's buttons: start, play, pass, the banker choices, automatic play, sound, looking at the cards and
// the sort and suit buttons of the own hand.
//
// The class is spread over files by concern: the window, its controls and the presentation-only buttons
// (TableView.cpp), placing the controls (TableViewLayout*.cpp), painting (TableViewPaint*.cpp), the hand
// from entering to the result (TableViewHand*.cpp), and the turn clock with automatic play
// (TableViewClock*.cpp).

#include "client/AnimPicture.h"
#include "client/CardArea.h"
#include "client/CardAreaDealHooks.h"
#include "client/LeaveAnswerDlgOwner.h"
#include "client/LeaveRequestDlg.h"
#include "client/MainNotifyTarget.h"
#include "client/RoundInfo.h"
#include "client/SeatPanel.h"
#include "client/TableViewClock.h"
#include "client/TableViewRequests.h"

#include "framework/GameTableView.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPushButton>

namespace controls {
class CIconButton;
} // namespace controls

namespace client {

class CAdvertView2;
class CMainApp;
class CResultDlg;

// The automatic-play banner: PNG resource 288, 250 x 35.
inline constexpr int IDB_AUTO_PLAY_BANNER = 288;
inline constexpr int kBannerWidth = 250;
inline constexpr int kBannerHeight = 35;

// The click of a table button.
inline constexpr int SND_BUTTON_CLICK = 29010;

// The look button comes back after this long without an answer.
inline constexpr platform::UINT_PTR TIMER_LOOK_CARDS = 7;
inline constexpr unsigned kLookCardsMs = 15000;
// How many times in a row the own play follows the server's rejection before the table is fetched afresh.
inline constexpr int kMaxRejections = 3;

// A plain push button of the table whose face the skin gives: a rounded badge in the skin's gold with its
// label, lighter under the mouse, pushed in while pressed, grey when disabled.
class CTableButton : public QPushButton {
public:
    explicit CTableButton(QWidget* parent = nullptr);

    // The face alone, as the button paints it in that state; for tests and the skin's previews.
    QImage PaintFace(bool pressed, bool hot) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawFace(QPainter& painter, bool pressed, bool hot) const;
    bool m_hot = false;
};

// ---- What the deal and a rebuilt table ask of the view around the cards (TableViewDealHooks.cpp).

class CTableView;

class CTableViewDealHooks final : public CDealTableHooks {
public:
    // Made after the view's card area, which it joins.
    explicit CTableViewDealHooks(CTableView& view);

    void StartTurnClock(int position, int seconds, bool freeLead) override;
    // Also the view's own knowledge of the banker, which partner play reads.
    void MarkBanker(int chair) override;
    void SetSeatScores(int chair, int boutScore, int total) override;
    void RefreshScoreboard(const std::array<int, 3>& boutScores, const std::array<int, 3>& totals) override;
    void ShowBoutLine() override;
    void ShowPlayerControls() override;
    void ShowTurnButtons() override;
    void ShowBankerButtons() override;
    void StartStakeSlide(int startX) override;
    // Through the game's connection.
    void RequestOwnCards() override;

private:
    CTableView& m_view;
};

// ---- End of the deal's hooks.

class CTableView : public framework::CGameTableView, public ISeatHost, public IHandPushTarget, public ITimeoutActions {
public:
    explicit CTableView(CMainApp& app, QWidget* parent = nullptr);
    ~CTableView() override;

    // What the hand asks of the server; the game's connection unless a test gives another.
    void SetRequests(std::unique_ptr<ITableRequests> requests) { m_requests = std::move(requests); }
    ITableRequests& GetRequests() const { return *m_requests; }

    CMainApp& GetMainApp() const { return m_mainApp; }

    // ---- The window, its controls and their look (TableView.cpp, TableViewLayout*.cpp,
    // ---- TableViewPaint*.cpp).

    void OnInitialUpdate() override;
    // After the skin is loaded or changed: the table's colour and cloth, the icon buttons' icons.
    void LoadSkin();
    // The changed rectangle of a full composition of the table in the off-screen picture.
    void OnDraw(QPainter& painter, const QRect& rect) override;
    void DrawBackground(QPainter& painter, const QRect& rect) override;
    int OnSize(int type, int cx, int cy) override;
    // Every control to its place for that client size.
    void LayoutControls(int cx, int cy);
    void OnTimer(platform::UINT_PTR id) override;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;
    // A button's command, pressed or posted.
    void OnCommand(int id);

    // The sort buttons and the suit button together; only players see them.
    void ShowSortButtons(int show);
    void OnSoundOff();
    void OnSoundOn();
    void OnSortDescending();
    void OnSortAscending();
    void OnSortByGroup();
    void OnSelectSuit();
    // One step of the fading "no such suit" notice.
    void OnNoticeFadeTick();
    // The own hand repainted now.
    void RedrawOwnHand();

    // Where the automatic-play banner lies: centred on the card area's centre box.
    QRect GetBannerRect() const;
    // Whether the fading notice is running.
    bool IsNoticeFading() const { return m_cardArea.GetOverlayLevel() >= 0; }

    // The controls, by role.
    CTableButton* StartButton() const { return m_btnStart; }
    CTableButton* PlayButton() const { return m_btnPlay; }
    CTableButton* PassButton() const { return m_btnPass; }
    CTableButton* LookCardsButton() const { return m_btnLookCards; }
    CTableButton* AutoPlayOnButton() const { return m_btnAutoPlayOn; }
    CTableButton* AutoPlayOffButton() const { return m_btnAutoPlayOff; }
    CTableButton* SoundOffButton() const { return m_btnSoundOff; }
    CTableButton* SoundOnButton() const { return m_btnSoundOn; }
    CTableButton* BankerButton(int index) const; // 0, 1, 2: the buttons 1051, 1052, 1053
    controls::CIconButton* SortGroupButton() const { return m_btnSortGroup; }
    controls::CIconButton* SortAscendingButton() const { return m_btnSortAscending; }
    controls::CIconButton* SortDescendingButton() const { return m_btnSortDescending; }
    controls::CIconButton* SelectSuitButton() const { return m_btnSelectSuit; }
    controls::CIconButton* GroupButton(int index) const; // 0 to 3: the buttons 1071, 1070, 1069, 1068
    const QFont& ButtonFont() const { return m_buttonFont; }

    // ---- The table's parts, shared by every concern of the view.

    CCardArea& GetCardArea() { return m_cardArea; }
    const CCardArea& GetCardArea() const { return m_cardArea; }
    CSeatPanel& GetSeatPanel() { return m_seatPanel; }
    const CSeatPanel& GetSeatPanel() const { return m_seatPanel; }
    CAnimPicture& GetBannerPicture() { return m_banner; }
    // The hand's numbers live in the application and outlive the view.
    CRoundInfo& GetRoundInfo() const;

    // The seat panel's questions.
    int CountSeatCards(int position) const override;
    controls::COLORREF GetBankerColor() const override;

    // ---- The hand sequence (TableViewHand*.cpp).

    // Entering the game: seats, the table as it stands, and the start button or what stands for it.
    platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) override;
    void OnStart();
    // Whether the raised own cards may be played now: legal at the clock's position with its free lead.
    bool CanPlay() const;
    // Whether the turn may be passed: not on a free lead.
    bool CanPass() const;
    void ShowTurnButtons(int show);
    void UpdatePlayButton();
    void UpdatePassButton();
    void ShowBankerButtons(int show);
    void OnBankerChoice(int choice);
    void PlaySelectedCards();
    void PassTurn();
    void ClearSelection();
    void OnLookCardsButton();
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);
    void OnRButtonDown(QPoint point);
    // The result on the table and in its dialog; the dialog's OK prepares the next hand.
    void ShowGameResult(const rules::GameResult& result);
    void PrepareNextGame();
    // The table again as the server has it, after a play or pass that got no usable answer; a failure
    // starts the client afresh.
    void ResyncGameData();

    // The pushes of the hand.
    void OnPlayerReady(const ReadyPush& push) override;
    void OnGameStart() override;
    void OnGameOver(const rules::GameResult& result) override;
    void OnLookCardsAnswer(const LookAnswerPush& push) override;
    void OnCardsPlayed(const PlayCardsPush& push) override;
    void OnShowCards(const ShowCardsPush& push) override;
    void OnOnlookerCards(const OnlookerCardsPush& push) override;
    void OnPlayerPassed(const PassPush& push) override;
    void OnLeaveRequest(framework::ConstBytes data) override;
    void OnLeaveResult(framework::ConstBytes data) override;
    void OnPlayerOffline(int chair) override;
    void OnPlayerBack(int chair) override;
    void OnBankerShown(int chair) override;

    // The framework's hooks.
    void OnPlayerArrive(framework::PlayerInfo& player) override;
    void OnPlayerLeave(framework::PlayerInfo& player) override;
    void RefreshSeats() override;
    void ResetTable() override;

    int GetWaitedChair() const { return m_waitedChair; }
    int IsBankerKnown() const { return m_bankerKnown; }
    // The result dialog and the leave popup while they are open; the layout keeps the result dialog
    // centred over the table.
    QWidget* GetResultDlg() const { return m_resultDlg.data(); }
    void SetResultDlg(QWidget* dialog) { m_resultDlg = dialog; }
    QWidget* GetLeaveAnswerDlg() const { return m_leaveOwner.Popup(); }
    CLeaveAllowance& GetLeaveAllowance() { return m_leaveAllowance; }

    // ---- The turn clock, time-outs and automatic play (TableViewClock*.cpp).

    int IsAutoPlayOn() const { return m_autoPlay; }
    void OnClockExpired();
    void OnAutoPlayOn();
    void OnAutoPlayOff();
    void AutoPlayStep();
    void StartAutoPlay();
    void StopAutoPlay() override;
    void ClearAutoPlay();
    bool IsPartnerPlay(int chair) const;
    void PostAutoPlayOn() override;
    void SetHosted() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // The card area's layers: the deal pile, the held cards, then the played cards.
    void DrawCards(QPainter& painter) const;
    // The layers of the table in their order, over `clip`.
    void PaintTable(QPainter& painter, const QRect& clip);

private:
    void BindControls();
    // Focus off the sort buttons, the click, the own hand sorted and repainted.
    void SortOwnHand(int mode);
    void MakeButtonFont();

    // The hand sequence's pieces (TableViewHand*.cpp).
    bool IsOwnTurn() const { return m_seatPanel.GetClockPosition() == POS_BOTTOM; }
    // The clock moves on to `position` with a fresh turn; that position's cards on the table go.
    void MoveClockTo(int position, int freeLead);
    // The own turn after another chair's play or pass: the buttons, the unbeatable check and the longer
    // turn of a taken-over player.
    void BeginOwnTurn(int freeLead);
    // The offline mark of a chair that played or passed; true when the mark changed.
    bool UpdateOfflineMark(int chair, bool bySystem);
    // The table rebuilt from the game-table record, as on entering or after a resynchronisation.
    void RestoreTable();
    // The own play once the server took it.
    void FinishOwnPlay(const CardList& played, int nextChair, int freeLead);
    // The own chair's body of the table requests.
    framework::TableRequest MakeTableRequest() const;
    // The cards of a list from the server, with anything that is not a card left out.
    static CardList CheckedCards(const CardList& ids);
    // The scoreboard beside the table, null when the table has no frame around it.
    CAdvertView2* Scoreboard() const;
    void OnTurnTimer(platform::UINT_PTR id);
    void OnActTimer();
    void OnUnbeatableTimer();
    void OnOfflineWaitTick();
    void OnClockTick();
    // The own card's slot under a point of the view, -1 for none.
    int OwnCardAt(QPoint point) const;

    CMainApp& m_mainApp;

    // The skinned buttons.
    CTableButton* m_btnAutoPlayOn = nullptr;
    CTableButton* m_btnAutoPlayOff = nullptr;
    CTableButton* m_btnPass = nullptr;
    CTableButton* m_btnPlay = nullptr;
    CTableButton* m_btnLookCards = nullptr;
    CTableButton* m_btnStart = nullptr;
    CTableButton* m_btnSoundOff = nullptr;
    CTableButton* m_btnSoundOn = nullptr;
    CTableButton* m_btnBanker1 = nullptr;
    CTableButton* m_btnBanker2 = nullptr;
    CTableButton* m_btnBanker0 = nullptr;
    // The icon buttons; the four group buttons are never shown.
    controls::CIconButton* m_btnSortGroup = nullptr;
    controls::CIconButton* m_btnSortAscending = nullptr;
    controls::CIconButton* m_btnSortDescending = nullptr;
    controls::CIconButton* m_btnGroup1 = nullptr;
    controls::CIconButton* m_btnGroup2 = nullptr;
    controls::CIconButton* m_btnGroup3 = nullptr;
    controls::CIconButton* m_btnGroupBomb = nullptr;
    controls::CIconButton* m_btnSelectSuit = nullptr;

    // Game state of the view (the hand sequence and the clock).
    int m_autoPlay = 0;
    int m_waitedChair = -1;
    int m_bankerKnown = 0;
    std::array<int, 4> m_selectToggles{};

    QFont m_buttonFont;
    CCardArea m_cardArea;
    CAnimPicture m_banner;
    CSeatPanel m_seatPanel;
    // The deal's hooks, given to the card area as they are made; they reset the view's automatic play and
    // learn the banker.
    friend class CTableViewDealHooks;
    CTableViewDealHooks m_dealHooks{*this};

    QPointer<QWidget> m_resultDlg;
    CLeaveAnswerOwner m_leaveOwner;
    CLeaveAllowance m_leaveAllowance;
    std::unique_ptr<ITableRequests> m_requests;

    // The suit button walks the suits from here on each press; 4 is "none raised".
    int m_suitCounter = 0;
    // The table under the notice as it was when the fade began, and where it lies.
    QImage m_noticeUnder;
    QRect m_noticeRect;
    // The notice blended over that picture at the current level, drawn over the table while it fades.
    QImage m_noticeFrame;
};

} // namespace client
