#pragma once
// Whether a window really is on the screen. A widget's own flags say only what was asked for: a top-level
// widget of width 0 reports isVisible() while the platform never shows its window. The platform window
// has to be visible, exposed and of a non-empty size.

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace testsupport {

// Delivers what is pending until the widget's window is exposed (the platform does that asynchronously),
// then tells what it found; `ms` only bounds a window that never comes.
inline ::testing::AssertionResult IsOnScreen(const QWidget* widget, int ms = 5000) {
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget";
    if (!widget->isWindow())
        return ::testing::AssertionFailure() << "not a window of its own";
    QElapsedTimer timer;
    timer.start();
    const QWindow* window = widget->windowHandle();
    while ((window == nullptr || !window->isExposed()) && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        platform::ProcessPendingMessages();
        window = widget->windowHandle();
    }
    if (window == nullptr)
        return ::testing::AssertionFailure() << "no platform window";
    if (!window->isVisible())
        return ::testing::AssertionFailure() << "platform window not visible (widget visible: " << widget->isVisible()
                                             << ", width " << widget->width() << ")";
    if (!window->isExposed())
        return ::testing::AssertionFailure() << "platform window not exposed";
    if (window->width() <= 0 || window->height() <= 0)
        return ::testing::AssertionFailure()
               << "platform window of size " << window->width() << "x" << window->height();
    return ::testing::AssertionSuccess() << "on screen at " << window->width() << "x" << window->height();
}

// A window that was shown and is gone again: nothing of it left on the screen.
inline ::testing::AssertionResult IsOffScreen(const QWidget* widget) {
    if (widget == nullptr)
        return ::testing::AssertionSuccess() << "no widget";
    const QWindow* window = widget->windowHandle();
    if (window != nullptr && window->isVisible())
        return ::testing::AssertionFailure() << "platform window still visible";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
