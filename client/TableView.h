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
#include "client/SeatPanel.h"

#include "framework/GameTableView.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPushButton>

namespace controls {
class CIconButton;
}

namespace client {

class CMainApp;
class CRoundInfo;

// The automatic-play banner: PNG resource 288, 250 x 35.
inline constexpr int IDB_AUTO_PLAY_BANNER = 288;
inline constexpr int kBannerWidth = 250;
inline constexpr int kBannerHeight = 35;

// The click of a table button.
inline constexpr int SND_BUTTON_CLICK = 29010;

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

private:
    CTableView& m_view;
};

// ---- End of the deal's hooks.

class CTableView : public framework::CGameTableView, public ISeatHost {
public:
    explicit CTableView(CMainApp& app, QWidget* parent = nullptr);
    ~CTableView() override;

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

    // Whether the raised own cards may be played now: legal at the clock's position with its free lead.
    bool CanPlay() const;
    // Whether the turn may be passed: not on a free lead.
    bool CanPass() const;

    int GetWaitedChair() const { return m_waitedChair; }
    int IsBankerKnown() const { return m_bankerKnown; }
    // The result dialog and the leave popup while they are open; the layout keeps the result dialog
    // centred over the table.
    QWidget* GetResultDlg() const { return m_resultDlg.data(); }
    void SetResultDlg(QWidget* dialog) { m_resultDlg = dialog; }
    QWidget* GetLeaveAnswerDlg() const { return m_leaveAnswerDlg.data(); }
    void SetLeaveAnswerDlg(QWidget* dialog) { m_leaveAnswerDlg = dialog; }

    // ---- The turn clock, time-outs and automatic play (TableViewClock*.cpp).

    int IsAutoPlayOn() const { return m_autoPlay; }

protected:
    // The card area's layers: the deal pile, the held cards, then the played cards.
    void DrawCards(QPainter& painter) const;
    // The layers of the table in their order, over `clip`.
    void PaintTable(QPainter& painter, const QRect& clip);

private:
    void BindControls();
    // Focus off the sort buttons, the click, the own hand sorted and repainted.
    void SortOwnHand(int mode);
    void MakeButtonFont();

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

    QPointer<QWidget> m_leaveAnswerDlg;
    QPointer<QWidget> m_resultDlg;

    // The suit button walks the suits from here on each press; 4 is "none raised".
    int m_suitCounter = 0;
    // The table under the notice as it was when the fade began, and where it lies.
    QImage m_noticeUnder;
    QRect m_noticeRect;
    // The notice blended over that picture at the current level, drawn over the table while it fades.
    QImage m_noticeFrame;
};

} // namespace client
