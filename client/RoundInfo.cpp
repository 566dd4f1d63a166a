#include "client/RoundInfo.h"

#include "client/SeatGeometry.h"

#include "framework/DrawUtils.h"
#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>

namespace client {

namespace {

constexpr int kLabelBitmap = 290; // 基： in columns 0 to 39, 分 in the other 34
constexpr int kDigitsBitmap = 278; // digit k at column 30 k, 13 x 21
constexpr controls::COLORREF kWhite = 0xFFFFFF;

std::string FormatInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

CRoundInfo::CRoundInfo(framework::CGameApp& app, framework::CGameTableView* view) : CRoundInfoBase(app, view) {}

CRoundInfo::~CRoundInfo() = default;

std::span<std::uint8_t> CRoundInfo::GetGameDataBuffer() {
    return {reinterpret_cast<std::uint8_t*>(&m_gameData), sizeof m_gameData};
}

void CRoundInfo::SetGameStart(const rules::GameStartRecord& start) {
    m_gameData.bout = start.bout;
    m_gameData.baseDeposit = start.baseDeposit;
    m_gameData.baseScore = start.baseScore;
    m_gameData.currentChair = start.currentChair;
    m_gameData.banker = start.banker;
    m_gameData.dealChair = start.dealChair;
    m_gameData.firstPlayer = start.firstPlayer;
    m_gameData.turnSeconds = start.turnSeconds;
    m_gameData.timeoutsTolerated = start.timeoutsTolerated;
    m_gameData.autoTurnSeconds = start.autoTurnSeconds;
    m_gameData.anyChairBit16384 = start.anyChairBit16384;
    std::copy(std::begin(start.hand), std::end(start.hand), std::begin(m_gameData.ownCards));
    m_timeouts = 0;
}

void CRoundInfo::CountTimeout(ITimeoutActions& table) {
    framework::CGameApp& app = GetApp();
    const int limit = m_gameData.timeoutsTolerated;
    if (app.IsLookOn() || limit == 0)
        return;
    ++m_timeouts;
    // From the second time-out of a hand on, the player is simply put on automatic play; the warning and
    // the penalty below can therefore only follow a first time-out.
    if (m_timeouts >= 2) {
        table.StopAutoPlay();
        table.PostAutoPlayOn();
        return;
    }
    const framework::CGameApp::TimedBoxArgs box{.okText = "确定", .cancelText = "取消"};
    const std::string count = std::to_string(m_timeouts);
    if (m_timeouts == limit - 1) {
        const std::string text =
            IsHostedRoom() ? "警告！您已经有" + count + "次自动出牌/放弃，再次出现这种情况，系统将接管牌局！！！"
                           : "警告！您已经有" + count + "次自动出牌/放弃，再次出现这种情况，系统将作断线逃跑处理！！！";
        int seconds = 10;
        app.TimedMessageBox(text, seconds, box);
    }
    if (m_timeouts >= limit) {
        if (IsHostedRoom()) {
            table.SetHosted();
            return;
        }
        app.LeaveTable();
        int seconds = 5;
        app.TimedMessageBox("您已经有" + count + "次自动出牌/放弃，系统对此作断线逃跑处理。", seconds, box);
        platform::PostMessage(app.GetMainWnd(), platform::WM_CLOSE);
    }
}

int CRoundInfo::ScoreTextLength() const {
    return static_cast<int>(FormatInt(m_gameData.baseScore).size());
}

void CRoundInfo::LoadPictures() {
    if (m_picturesLoaded)
        return;
    m_picturesLoaded = true;
    m_label = platform::LoadBitmapResource(kLabelBitmap).toImage();
    m_digits = platform::LoadBitmapResource(kDigitsBitmap).toImage();
}

void CRoundInfo::DrawPanel(QPainter& painter) {
    if (!m_panelVisible)
        return;
    LoadPictures();
    m_panelTop = 3;
    const int x = m_slideOffset;
    const int y = m_panelTop;
    const int n = m_gameData.baseScore;
    const int length = ScoreTextLength();

    framework::DrawTransparent(painter, x + 3, y + 3, 40, 17, m_label, 0, 0, kWhite);
    framework::DrawTransparent(painter, x + 30 + 12 * length, y + 3, 34, 17, m_label, 40, 0, kWhite);
    // Units first, each further digit 12 px to the left; a minus sign has no picture and stays a gap.
    unsigned rest = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    for (int i = 0; i < length; ++i, rest /= 10) {
        if (i > 0 && rest == 0)
            break;
        const int digit = static_cast<int>(rest % 10);
        framework::DrawTransparent(painter, x + 12 * length + 24 - 12 * i, y + 1, 13, 21, m_digits, 30 * digit, 0,
                                   kWhite);
    }
    // While it slides, the panel comes out from under an edge at its own final width.
    const int edge = 12 * length + 80;
    if (edge < GetPanelRect().width()) {
        if (auto* view = GetTableView())
            view->DrawBackground(painter, RectFromEdges(edge, 0, GetPanelRect().width(), GetPanelRect().height()));
    }
}

void CRoundInfo::RedrawPanel() const {
    RepaintNow(GetPanelRect());
}

void CRoundInfo::HidePanel() {
    m_panelVisible = 0;
    RedrawPanel();
}

void CRoundInfo::ShowPanelIfPlaying() {
    if (m_gameData.stateBits != 0)
        m_panelVisible = 1;
}

void CRoundInfo::StartSlide() {
    const int length = ScoreTextLength();
    const int topBarLeft = SeatBarRect(POS_TOP, GetViewWidth(), GetViewHeight()).left();
    m_slideOffset = std::min(12 * length + 80, topBarLeft - (12 * length + 64));
    if (auto* view = GetTableView())
        platform::SetTimer(view->GetSafeHwnd(), TIMER_STAKE_SLIDE, kStakeSlidePeriodMs);
}

bool CRoundInfo::SlideStep() {
    // A table too narrow for a slide still shows the panel, at its place.
    m_panelVisible = 1;
    // A tenth of the way each tick, but at least a pixel, so the slide ends rather than creeping.
    if (m_slideOffset > 0)
        m_slideOffset -= std::max(1, m_slideOffset / 10);
    m_slideOffset = std::max(0, m_slideOffset);
    RedrawPanel();
    if (m_slideOffset > 0)
        return true;
    if (auto* view = GetTableView())
        platform::KillTimer(view->GetSafeHwnd(), TIMER_STAKE_SLIDE);
    return false;
}

} // namespace client
