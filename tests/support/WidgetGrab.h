#pragma once
// For the window tests: letting what is pending be delivered, and keeping a window's picture for a look by
// eye. The test target defines KMQT_BINARY_DIR, under which the pictures go.

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <string>

namespace testsupport {

// Lets Qt and the program's queues deliver what is pending.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        platform::ProcessPendingMessages();
    }
}

// Writes the widget's picture under the build folder (grabs/<name>.png).
inline void KeepGrab(QWidget& widget, const std::string& name) {
    const QString folder = QStringLiteral(KMQT_BINARY_DIR "/grabs");
    QDir().mkpath(folder);
    widget.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
}

} // namespace testsupport
