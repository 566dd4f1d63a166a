#pragma once
// Shows the wait cursor for the scope while the GUI thread is held up; nothing without a GUI.

namespace framework {

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace framework
