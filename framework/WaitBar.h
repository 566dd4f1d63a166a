#pragma once
// The status dialog's animated bar: six colour bands fading from a highlight toward the background, the
// highlight moving one band to the right on every tick.

#include "controls/ColorRef.h"

#include "platform/ui/MessageReceiver.h"

#include <QWidget>

#include <array>

namespace framework {

using controls::COLORREF;

class CWaitBar : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kBands = 6;
    // The band that holds the highlight when the colours are built.
    static constexpr int kPeak = 3;

    explicit CWaitBar(QWidget* parent = nullptr);
    ~CWaitBar() override;

    void SetColors(COLORREF foreground, COLORREF background);
    void Start(unsigned periodMs);
    void Stop();
    // Fills the widget with the background, then the bands left to right.
    void Draw(QPainter& painter) const;

    const std::array<COLORREF, kBands>& BandColors() const { return m_bands; }
    COLORREF Foreground() const { return m_foreground; }
    COLORREF Background() const { return m_background; }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr platform::UINT_PTR kTimerId = 1;

    void BuildBands();
    COLORREF StepFrom(COLORREF colour) const;

    std::array<COLORREF, kBands> m_bands{};
    COLORREF m_foreground = 0;
    COLORREF m_background = 0xFFFFFF;
    // Per channel: red, green, blue.
    std::array<int, 3> m_steps{};
};

} // namespace framework
