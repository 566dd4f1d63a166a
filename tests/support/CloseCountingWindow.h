#pragma once
// A stand-in for the main window that counts the WM_CLOSE messages it is sent or posted.

#include "platform/ui/MessageReceiver.h"

namespace testsupport {

class CloseCountingWindow : public platform::MessageReceiver {
public:
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM, platform::LPARAM,
                                platform::MessageBlockPtr) override {
        if (message == platform::WM_CLOSE)
            ++closes;
        return 0;
    }
    int closes = 0;
};

} // namespace testsupport
