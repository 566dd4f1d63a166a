#pragma once
// Waiting in a window test for something to happen, delivering the GUI thread's events meanwhile; as with
// PollUntil, the condition ends the wait and the time is only a backstop against a hang.

#include "tests/support/PollUntil.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace testsupport {

// Delivers Qt's events and the program's posted messages until `done` holds; false when the backstop
// passed first.
inline bool PumpUntil(const std::function<bool()>& done, int backstopMs = kEventBackstopMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > backstopMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        platform::ProcessPendingMessages();
    }
    return true;
}

} // namespace testsupport
