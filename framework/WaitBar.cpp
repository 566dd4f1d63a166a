/*
 * Keeps six band colours as a ramp that peaks in one band and falls toward the background on both
 * sides. SetColors computes the ramp, each timer message turns the array by one place, and
 * painting draws the array as it stands. Start and Stop touch the timer alone, so the highlight
 * resumes where it was, while SetColors puts it back at kPeak.
 */
#include "framework/WaitBar.h"

#include "controls/QtColors.h"

#include "platform/ui/Messages.h"

#include <QPainter>

#include <cmath>

namespace framework {

namespace {

int Channel(COLORREF colour, int channel) {
    return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

} // namespace

CWaitBar::CWaitBar(QWidget* parent) : QWidget(parent) {
    SetColors(m_foreground, m_background);
}

CWaitBar::~CWaitBar() {
    Stop();
}

void CWaitBar::SetColors(COLORREF foreground, COLORREF background) {
    m_foreground = foreground;
    m_background = background;
    BuildBands();
    update();
}

void CWaitBar::BuildBands() {
    // Signed steps, so a highlight darker than the background works too. Black on white gives (0 -
    // 255) / 3 = -85 per channel, and the bands become 255, 170, 85, 0, 85, 170.
    for (int c = 0; c < 3; ++c)
        m_steps[c] =
            static_cast<int>(std::lround((Channel(m_foreground, c) - Channel(m_background, c)) / double(kPeak)));
    m_bands[kPeak] = m_foreground;
    for (int i = kPeak - 1; i >= 0; --i)
        m_bands[i] = StepFrom(m_bands[i + 1]);
    for (int i = kPeak + 1; i < kBands; ++i)
        m_bands[i] = StepFrom(m_bands[i - 1]);
}

// One step toward the background, never past it.
COLORREF CWaitBar::StepFrom(COLORREF colour) const {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
        const int ground = Channel(m_background, c);
        int value = Channel(colour, c) - m_steps[c];
        // Rounded steps can overshoot: a difference of 5 gives a step of 2, and three steps make
        // 6. The sign of the step tells on which side of the background the value must stay.
        if (m_steps[c] >= 0 ? value < ground : value > ground)
            value = ground;
        rgb[c] = value;
    }
    return controls::RGB(rgb[0], rgb[1], rgb[2]);
}

void CWaitBar::Start(unsigned periodMs) {
    platform::KillTimer(GetSafeHwnd(), kTimerId);
    platform::SetTimer(GetSafeHwnd(), kTimerId, periodMs);
}

void CWaitBar::Stop() {
    platform::KillTimer(GetSafeHwnd(), kTimerId);
}

platform::LRESULT CWaitBar::OnMessage(platform::UINT message, platform::WPARAM, platform::LPARAM,
                                      platform::MessageBlockPtr) {
    if (message == platform::WM_TIMER) {
        // Saved first because the shift overwrites it; the loop runs downward so that each band is
        // read before it is replaced.
        const COLORREF last = m_bands[kBands - 1];
        for (int i = kBands - 1; i > 0; --i)
            m_bands[i] = m_bands[i - 1];
        m_bands[0] = last;
        // At once rather than at the next paint: the thread may be waiting and paint only on demand.
        repaint();
    }
    return 0;
}

void CWaitBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

void CWaitBar::Draw(QPainter& painter) const {
    const QRect client = rect();
    painter.fillRect(client, controls::ToQColor(m_background));
    // QRect::right() is the last column inside the rectangle, so one more gives the exclusive
    // edge.
    const int right = client.right() + 1;
    const int bandWidth = right / kBands;
    for (int i = 0; i < kBands; ++i) {
        const int left = client.left() + bandWidth * i;
        // The last band takes the remainder of the division: at a width of 100 five bands are 16
        // wide and the last is 20.
        const int end = i == kBands - 1 ? right : client.left() + bandWidth * (i + 1);
        painter.fillRect(QRect(left, client.top(), end - left, client.height()), controls::ToQColor(m_bands[i]));
    }
}

} // namespace framework
