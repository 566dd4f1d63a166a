/*
 * Pushes an override cursor only on the GUI application's own thread, and m_shown makes the
 * destructor pop only what this object pushed.
 */
#include "framework/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace framework {

CWaitCursor::CWaitCursor() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app != nullptr && QThread::currentThread() == app->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

CWaitCursor::~CWaitCursor() {
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace framework
