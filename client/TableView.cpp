/*
 * Turns the table's buttons into actions on the card area, the settings and the turn. The
 * constructor builds the controls and binds them to pointers, and OnInitialUpdate then sets fonts,
 * layouts and the sound button. Clicks on the text buttons and WM_COMMAND messages meet in
 * OnCommand, which picks the handler by control id. Sort order and silence live in the
 * application's settings, which the card area reads through a hook. The suit button may start a
 * notice whose fade runs on a timer, with its level kept in the card area.
 */
#include "client/TableView.h"

#include "client/MainApp.h"
#include "client/RoundInfo.h"
#include "controls/IconButton.h"
#include "platform/core/FontNames.h"
#include "platform/ui/Messages.h"
#include "resources/TableViewDialog.h"

#include <QIcon>
#include <QPainter>

namespace client {

namespace {

using namespace resources;

// Suits are 0 to 3; 4 is the extra stop in the suit button's cycle at which nothing is selected.
constexpr int kNoSuit = 4;
constexpr int kSuitSelectMinimum = 5;
// The levels run 255, 245 and so on down to 5, which makes 26 pictures in about 2.6 seconds.
constexpr int kFadeStart = 255;
constexpr int kFadeStep = 10;
constexpr unsigned kFadePeriodMs = 100;
constexpr char kNoticePicture[] = "skins\\skin1\\noselected.bmp";

bool IsIconButton(int id) {
    // The range test needs the ids from IDC_GROUP_BOMB to IDC_SELECT_SUIT to stay consecutive,
    // with nothing but icon buttons among them.
    return (id >= IDC_GROUP_BOMB && id <= IDC_SELECT_SUIT) || id == IDC_SORT_ASCENDING || id == IDC_SORT_DESCENDING ||
           id == IDC_SORT_GROUP;
}

QWidget* MakeTableControl(const platform::DialogItem& item, QWidget* parent) {
    if (item.kind != platform::ControlKind::PushButton)
        return nullptr;
    // BindControls casts to the class chosen here; a button made as the other class would come out
    // as null there.
    if (IsIconButton(item.id))
        return new controls::CIconButton(parent);
    auto* button = new CTableButton(parent);
    button->setText(QString::fromUtf8(item.text));
    return button;
}

// The labels the skin's button faces show.
struct ButtonLabel {
    int id;
    const char* text;
};
// BindControls puts these over the template's texts. IDC_LOOK_CARDS has no entry and keeps the
// text it was built with.
constexpr ButtonLabel kButtonLabels[] = {
    {IDC_START, "开始"},     {IDC_PLAY, "出牌"},     {IDC_PASS, "不出"},         {IDC_BANKER_1, "选一"},
    {IDC_BANKER_2, "选二"},  {IDC_BANKER_0, "不选"}, {IDC_AUTO_PLAY_ON, "托管"}, {IDC_AUTO_PLAY_OFF, "取消"},
    {IDC_SOUND_OFF, "静音"}, {IDC_SOUND_ON, "声音"},
};

struct IconName {
    int id;
    const char* file;
};
constexpr IconName kIconNames[] = {
    {IDC_SORT_DESCENDING, "arrow_left.ico"},
    {IDC_SORT_ASCENDING, "arrow_right.ico"},
    {IDC_SORT_GROUP, "count.ico"},
    {IDC_SELECT_SUIT, "color.ico"},
    {IDC_GROUP_1, "Count1.ico"},
    {IDC_GROUP_2, "Count2.ico"},
    {IDC_GROUP_3, "Count3.ico"},
    {IDC_GROUP_BOMB, "bomb.ico"},
};

QImage IconImage(const QIcon& icon) {
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    // The first size the icon lists is taken, or 16 by 16 when it lists none.
    return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage();
}

} // namespace

CTableView::CTableView(CMainApp& app, QWidget* parent)
    : CGameTableView(app, &kTableViewDialog, parent, MakeTableControl), m_mainApp(app),
      m_cardArea(app, this,
                 CardAreaHooks{[this] { return m_mainApp.GetSettings().sortFlag; }, [this] { return CanPlay(); }}),
      m_banner(app.GetAppDir()), m_seatPanel(app, *this, *this), m_leaveOwner(app, this),
      m_requests(MakeConnectionRequests(app)) {
    BindControls();
    // The stake panel draws on the table the frame has made last.
    app.GetRoundInfo().SetTableView(this);
}

CTableView::~CTableView() {
    // The card area's timers and the fade die with the window; nothing may call back into a half-gone view.
    for (const platform::UINT_PTR timer :
         {platform::UINT_PTR{TIMER_NOTICE_FADE}, TIMER_LOOK_CARDS, TIMER_UNBEATABLE_PASS, TIMER_ACT_FOR_CHAIR,
          TIMER_AUTO_PLAY_STEP, TIMER_OFFLINE_WAIT})
        platform::KillTimer(GetSafeHwnd(), timer);
    StopClock();
    // Deleting null does nothing, so a view without a result dialog needs no test.
    delete m_resultDlg.data();
}

void CTableView::BindControls() {
    // Both casts give null for an id that is absent or belongs to another class. The loops and
    // handlers that follow mostly use the pointers untested, so the template must contain these
    // controls.
    const auto button = [this](int id) { return dynamic_cast<CTableButton*>(platform::GetDlgItem(this, id)); };
    const auto icon = [this](int id) { return dynamic_cast<controls::CIconButton*>(platform::GetDlgItem(this, id)); };
    m_btnAutoPlayOn = button(IDC_AUTO_PLAY_ON);
    m_btnAutoPlayOff = button(IDC_AUTO_PLAY_OFF);
    m_btnPass = button(IDC_PASS);
    m_btnPlay = button(IDC_PLAY);
    m_btnLookCards = button(IDC_LOOK_CARDS);
    m_btnStart = button(IDC_START);
    m_btnSoundOff = button(IDC_SOUND_OFF);
    m_btnSoundOn = button(IDC_SOUND_ON);
    m_btnBanker1 = button(IDC_BANKER_1);
    m_btnBanker2 = button(IDC_BANKER_2);
    m_btnBanker0 = button(IDC_BANKER_0);
    m_btnSortGroup = icon(IDC_SORT_GROUP);
    m_btnSortAscending = icon(IDC_SORT_ASCENDING);
    m_btnSortDescending = icon(IDC_SORT_DESCENDING);
    m_btnGroup1 = icon(IDC_GROUP_1);
    m_btnGroup2 = icon(IDC_GROUP_2);
    m_btnGroup3 = icon(IDC_GROUP_3);
    m_btnGroupBomb = icon(IDC_GROUP_BOMB);
    m_btnSelectSuit = icon(IDC_SELECT_SUIT);
    for (const ButtonLabel& label : kButtonLabels)
        if (CTableButton* face = button(label.id))
            face->setText(QString::fromUtf8(label.text));
    // One connection for each text button, all leading to OnCommand by control id; the icon
    // buttons are not in this list.
    for (CTableButton* face : {m_btnAutoPlayOn, m_btnAutoPlayOff, m_btnPass, m_btnPlay, m_btnLookCards, m_btnStart,
                               m_btnSoundOff, m_btnSoundOn, m_btnBanker1, m_btnBanker2, m_btnBanker0})
        connect(face, &QPushButton::clicked, this, [this, face] { OnCommand(platform::GetDlgCtrlID(face)); });
}

// The index is a place in the row, not the choice itself: 0, 1 and 2 stand for the buttons that
// send the choices 1, 2 and 0.
CTableButton* CTableView::BankerButton(int index) const {
    switch (index) {
    case 0:
        return m_btnBanker1;
    case 1:
        return m_btnBanker2;
    case 2:
        return m_btnBanker0;
    default:
        return nullptr;
    }
}

// The bomb button follows the three groups as index 3; any other index gives null, which the
// caller has to expect.
controls::CIconButton* CTableView::GroupButton(int index) const {
    switch (index) {
    case 0:
        return m_btnGroup1;
    case 1:
        return m_btnGroup2;
    case 2:
        return m_btnGroup3;
    case 3:
        return m_btnGroupBomb;
    default:
        return nullptr;
    }
}

void CTableView::MakeButtonFont() {
    m_buttonFont = QFont(QString::fromStdString(platform::MapFontFamily("楷体_GB2312")));
    // Pixels, not points, so the size doesn't follow the screen's resolution.
    m_buttonFont.setPixelSize(16);
    m_buttonFont.setWeight(QFont::Bold);
    // The auto-play and sound buttons are not in the list and keep their own font.
    for (QWidget* button :
         {static_cast<QWidget*>(m_btnStart), static_cast<QWidget*>(m_btnPlay), static_cast<QWidget*>(m_btnPass),
          static_cast<QWidget*>(m_btnLookCards), static_cast<QWidget*>(m_btnBanker0),
          static_cast<QWidget*>(m_btnBanker2), static_cast<QWidget*>(m_btnBanker1)}) {
        button->setFont(m_buttonFont);
        button->update();
    }
}

void CTableView::OnInitialUpdate() {
    CGameTableView::OnInitialUpdate();
    MakeButtonFont();
    platform::SkinLibrary& library = m_mainApp.GetMainSkin().GetLibrary();
    for (controls::CIconButton* button : {m_btnSortGroup, m_btnSortAscending, m_btnSortDescending, m_btnGroup1,
                                          m_btnGroup2, m_btnGroup3, m_btnGroupBomb, m_btnSelectSuit}) {
        // The skin library lets go of these buttons, whose pictures LoadSkin sets itself.
        library.RemoveWindowSkin(platform::HandleOf(button), 0);
        button->SetFlat(false, false);
    }
    m_cardArea.LayoutDealPile();
    m_cardArea.ResetPlayedLayout();
    m_cardArea.ResetHandLayout();
    m_seatPanel.ClearClock();
    const bool silent = m_mainApp.GetSettings().silence != 0;
    // The visible sound button offers the change, not the state: while the game is silent it is
    // the one that turns sound on. OnSoundOff and OnSoundOn keep to the same rule.
    ShowView(silent ? m_btnSoundOn : m_btnSoundOff, platform::SW_SHOW);
}

void CTableView::LoadSkin() {
    CMainSkin& skin = m_mainApp.GetMainSkin();
    SetBackgroundColor(skin.GetColor("CommColors", "TableColor", 0x4000));
    SetBackgroundBitmap(skin.GetLibrary().skinppGetBitmapRes(QStringLiteral("TableCloth")));
    for (const IconName& name : kIconNames) {
        auto* button = dynamic_cast<controls::CIconButton*>(platform::GetDlgItem(this, name.id));
        // A picture without a button is skipped, so the name table may list more than the template
        // holds.
        if (button == nullptr)
            continue;
        const QImage image = IconImage(skin.GetLibrary().GetSkinIcon(QString::fromUtf8(name.file)));
        // One image serves for both of the button's pictures.
        button->SetIcons(image, image);
    }
    update();
}

CRoundInfo& CTableView::GetRoundInfo() const {
    return m_mainApp.GetRoundInfo();
}

int CTableView::CountSeatCards(int position) const {
    return m_cardArea.CountCards(position);
}

controls::COLORREF CTableView::GetBankerColor() const {
    // Read afresh at each call, so a colour taken over from the settings dialog counts from the
    // next question on.
    return BankerColorOf(m_mainApp.GetSettings());
}

platform::LRESULT CTableView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                        platform::MessageBlockPtr block) {
    if (message == platform::WM_COMMAND) {
        // The low word holds the control id; the notification code in the high word is not looked
        // at.
        OnCommand(static_cast<int>(platform::LOWORD(wParam)));
        return 0;
    }
    return CGameTableView::OnMessage(message, wParam, lParam, std::move(block));
}

void CTableView::OnCommand(int id) {
    switch (id) {
    case IDC_START:
        OnStart();
        break;
    case IDC_PLAY:
        PlaySelectedCards();
        break;
    case IDC_PASS:
        PassTurn();
        break;
    case IDC_BANKER_1:
        // The argument is the choice made, 1, 2 or 0, and not an index for BankerButton.
        OnBankerChoice(1);
        break;
    case IDC_BANKER_2:
        OnBankerChoice(2);
        break;
    case IDC_BANKER_0:
        OnBankerChoice(0);
        break;
    case IDC_LOOK_CARDS:
        OnLookCardsButton();
        break;
    case IDC_AUTO_PLAY_ON:
        OnAutoPlayOn();
        break;
    case IDC_AUTO_PLAY_OFF:
        OnAutoPlayOff();
        break;
    case IDC_SOUND_OFF:
        OnSoundOff();
        break;
    case IDC_SOUND_ON:
        OnSoundOn();
        break;
    case IDC_SORT_DESCENDING:
        OnSortDescending();
        break;
    case IDC_SORT_ASCENDING:
        OnSortAscending();
        break;
    case IDC_SORT_GROUP:
        OnSortByGroup();
        break;
    case IDC_SELECT_SUIT:
        OnSelectSuit();
        break;
    default:
        break;
    }
}

// ---- The presentation-only buttons.

void CTableView::OnSoundOff() {
    ShowView(m_btnSoundOff, platform::SW_HIDE);
    ShowView(m_btnSoundOn, platform::SW_SHOW);
    // Only the record in memory changes here; the separate switch for the pass sound keeps its
    // value.
    m_mainApp.GetSettings().silence = 1;
}

void CTableView::OnSoundOn() {
    ShowView(m_btnSoundOn, platform::SW_HIDE);
    ShowView(m_btnSoundOff, platform::SW_SHOW);
    m_mainApp.GetSettings().silence = 0;
}

void CTableView::RedrawOwnHand() {
    m_cardArea.RedrawPosition(POS_BOTTOM);
}

void CTableView::SortOwnHand(int mode) {
    // The focus goes to another button first, because the arrow just pressed is hidden afterwards
    // and Qt would pass its focus on to some other control.
    m_btnLookCards->setFocus();
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
    // The mode is handed over because the callers store it in the settings only after this
    // returns; until then the card area's hook still gives the old order.
    m_cardArea.SortByMode(POS_BOTTOM, mode);
    RedrawOwnHand();
}

void CTableView::OnSortDescending() {
    SortOwnHand(kSortDescending);
    // The visible arrow always offers the other direction.
    m_mainApp.ShowControl(m_btnSortDescending, 0);
    m_mainApp.ShowControl(m_btnSortAscending, 1);
    m_mainApp.GetSettings().sortFlag = kSortDescending;
}

void CTableView::OnSortAscending() {
    SortOwnHand(kSortAscending);
    m_mainApp.ShowControl(m_btnSortAscending, 0);
    m_mainApp.ShowControl(m_btnSortDescending, 1);
    m_mainApp.GetSettings().sortFlag = kSortAscending;
}

void CTableView::OnSortByGroup() {
    m_btnLookCards->setFocus();
    // Grouping leaves the arrows alone, so they still tell the order before it: if the ascending
    // arrow is visible, the hand was descending and goes back to that.
    if (m_mainApp.GetSettings().sortFlag == kSortByGroup) {
        // A second press leaves the grouping the way the visible arrow points.
        if (m_btnSortAscending->isVisible())
            OnSortDescending();
        else
            OnSortAscending();
        return;
    }
    SortOwnHand(kSortByGroup);
    m_mainApp.GetSettings().sortFlag = kSortByGroup;
}

void CTableView::ShowSortButtons(int show) {
    m_mainApp.ShowControl(m_btnSelectSuit, show);
    m_mainApp.ShowControl(m_btnSortGroup, show);
    if (show == 0) {
        m_mainApp.ShowControl(m_btnSortDescending, 0);
        m_mainApp.ShowControl(m_btnSortAscending, 0);
        return;
    }
    // Grouping counts as not ascending: shown again under kSortByGroup, the buttons offer the
    // ascending arrow, and a second press on the group button then sorts descending.
    const bool ascending = m_mainApp.GetSettings().sortFlag == kSortAscending;
    m_mainApp.ShowControl(ascending ? m_btnSortAscending : m_btnSortDescending, 0);
    m_mainApp.ShowControl(ascending ? m_btnSortDescending : m_btnSortAscending, 1);
}

// ---- Selecting a suit.

void CTableView::OnSelectSuit() {
    m_btnLookCards->setFocus();
    // A press during the fade is ignored; a second notice would take its snapshot of the table
    // with the first one still on it.
    if (IsNoticeFading())
        return;
    // Five steps pass each suit and the empty stop once, wherever the counter stands. With 6, 3, 5
    // and 2 cards and the counter at 0, the first press raises suit 0, the second skips 1 and
    // raises 2, the third skips 3 and clears the selection. The counter is then 5, and 5 % 5
    // starts over at suit 0.
    for (int step = 0; step < 5; ++step) {
        const int suit = m_suitCounter % 5;
        // Cleared at each step, so two suits are never raised together and the empty stop really
        // leaves nothing selected.
        m_cardArea.ClearSelection(POS_BOTTOM, 0);
        if (suit == kNoSuit) {
            m_suitCounter = 5;
            RedrawOwnHand();
            break;
        }
        if (m_cardArea.CountSuit(POS_BOTTOM, suit) >= kSuitSelectMinimum) {
            if (m_cardArea.RaiseSuit(POS_BOTTOM, suit) > 0)
                m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
            RedrawOwnHand();
            m_btnPlay->setEnabled(CanPlay());
            m_suitCounter = suit + 1;
            m_selectToggles.fill(0);
            break;
        }
        ++m_suitCounter;
    }
    // The empty stop leaves the loop without testing the button, so the test is made here for that
    // path.
    m_btnPlay->setEnabled(CanPlay());
    // One suit of five cards is enough to keep the notice away, even when this press ended on the
    // empty stop.
    for (int suit = 0; suit < kNoSuit; ++suit)
        if (m_cardArea.CountSuit(POS_BOTTOM, suit) >= kSuitSelectMinimum)
            return;
    // No suit to offer: a notice over the own hand fades out from the table as it is now.
    m_noticeRect = m_cardArea.GetOverlayRect().intersected(rect());
    if (m_noticeRect.isEmpty())
        return;
    // The snapshot is taken before the overlay level is set, so it holds the table without the
    // notice.
    m_noticeUnder = grab(m_noticeRect).toImage();
    m_cardArea.SetOverlayLevel(kFadeStart);
    platform::SetTimer(GetSafeHwnd(), TIMER_NOTICE_FADE, kFadePeriodMs);
}

void CTableView::OnNoticeFadeTick() {
    const int level = m_cardArea.GetOverlayLevel();
    // A level already below 0 means the fade was ended elsewhere; what is left is to stop the
    // timer and repaint the plain table.
    if (level < 0) {
        platform::KillTimer(GetSafeHwnd(), TIMER_NOTICE_FADE);
        m_noticeFrame = QImage();
        repaint(m_noticeRect);
        return;
    }
    // Each tick starts from the untouched snapshot. Drawing on the last frame would pile the
    // pictures up and the notice would not fade.
    m_noticeFrame = m_noticeUnder.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is used again.
        QPainter painter(&m_noticeFrame);
        m_banner.DrawFileImage(painter, m_banner.ModulePath(kNoticePicture), 0, 0, CXIMAGE_FORMAT_BMP, level);
    }
    repaint(m_noticeRect);
    const int next = level - kFadeStep;
    // After level 5 comes -5, stored as -1: the timer stops and the second repaint takes the last
    // faint picture away.
    m_cardArea.SetOverlayLevel(next < 0 ? -1 : next);
    if (next < 0) {
        platform::KillTimer(GetSafeHwnd(), TIMER_NOTICE_FADE);
        m_noticeFrame = QImage();
        repaint(m_noticeRect);
    }
}

// ---- The turn's tests, which the card area's hint and the buttons share.

bool CTableView::CanPlay() const {
    // Whose turn it is and whether the lead is free come from the seat panel, the cards from the
    // card area; the play button and the hint thus get the same answer.
    return m_cardArea.IsLegalPlay(m_seatPanel.GetClockPosition(), m_seatPanel.IsFreeLead() != 0);
}

bool CTableView::CanPass() const {
    // Passing depends on the free lead alone, not on the cards selected.
    return CCardArea::CanPass(m_seatPanel.IsFreeLead() != 0);
}

} // namespace client
