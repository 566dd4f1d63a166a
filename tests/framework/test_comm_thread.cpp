// The communication thread: server messages reach the target window in their order, or are freed when
// there is none; status texts reach the status view, also while the GUI thread waits; quitting ends it.

#include "support_app.h"

#include "framework/CommMessages.h"
#include "framework/GameCommThread.h"
#include "framework/ThreadMessageSink.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using framework::CGameCommThread;
using framework::NetMessage;
using namespace platform;

namespace {

class TargetWindow final : public MessageReceiver {
public:
    LRESULT OnMessage(UINT message, WPARAM, LPARAM, MessageBlockPtr block) override {
        if (message == framework::WM_NET_MESSAGE)
            if (const auto* net = BlockAs<NetMessage>(block))
                codes.push_back(net->record->header.GetCode());
        return 0;
    }
    std::vector<std::uint32_t> codes;
};

// What the network worker does: one push through the sink.
void PushFromWorker(framework::CThreadMessageSink& sink, std::uint32_t code) {
    std::thread worker([&] {
        sink.Post(std::make_unique<net::RequestDescriptor>(), std::make_unique<net::MessageRecord>(code, &code, 4));
    });
    worker.join();
}

void WaitUntil(const std::function<bool()>& ready) {
    testsupport::PumpUntil(ready);
}

// A running thread and the sink the network worker posts through.
struct Relay {
    std::unique_ptr<CGameCommThread> thread = CGameCommThread::Start(HWND{});
    framework::CThreadMessageSink sink;
    Relay() {
        if (thread)
            sink.SetThread(thread->GetThreadId());
    }
    bool Target(const MessageReceiver& window) {
        return PostThreadMessage(thread->GetThreadId(), framework::WM_COMM_SET_TARGET, ToWParam(window.GetSafeHwnd()));
    }
};

// The blocks' owners are unique pointers all the way, so what is not delivered is freed where it stops
// (the sanitizer build's leak check holds the tests to it).
TEST(CommThread, RelaysPushesInOrderOnceThereIsATargetAndDropsThemBefore) {
    Relay relay;
    ASSERT_TRUE(relay.thread);
    auto& [thread, sink] = relay;
    TargetWindow frame;

    PushFromWorker(sink, 100); // no target yet
    ASSERT_TRUE(relay.Target(frame));
    std::vector<std::uint32_t> expected;
    for (std::uint32_t code = 200; code < 210; ++code) {
        PushFromWorker(sink, code);
        expected.push_back(code);
    }
    WaitUntil([&] { return frame.codes.size() >= 10; });
    EXPECT_EQ(frame.codes, expected) << "the push before the target never arrives";

    EXPECT_TRUE(thread->Stop(1000));
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_FALSE(sink.Post(std::make_unique<net::RequestDescriptor>(), std::make_unique<net::MessageRecord>()))
        << "a thread that has ended takes no more";
}

TEST(CommThread, APushWithNoWindowToGoToOrNoThreadLeavesItsOneLine) {
    const testsupport::LogCapture log;
    Relay relay;
    ASSERT_TRUE(relay.thread);
    PushFromWorker(relay.sink, 300);
    WaitUntil([&] { return !log.Lines().empty(); });
    EXPECT_TRUE(relay.thread->Stop(1000));
    PushFromWorker(relay.sink, 301);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "push 300 dropped (4 bytes): no main window",
                               "push 301 dropped (4 bytes): no communication thread",
                           }));
}

TEST(CommThread, DropsPushesForATargetThatIsGoneAndFollowsANewOne) {
    Relay relay;
    ASSERT_TRUE(relay.thread);
    auto& sink = relay.sink;
    {
        TargetWindow frame;
        relay.Target(frame);
        PushFromWorker(sink, 1);
        WaitUntil([&] { return frame.codes.size() == 1; });
        ASSERT_EQ(frame.codes.size(), 1u);
    }
    PushFromWorker(sink, 2);
    TargetWindow next;
    relay.Target(next);
    PushFromWorker(sink, 3);
    WaitUntil([&] { return !next.codes.empty(); });
    EXPECT_EQ(next.codes, std::vector<std::uint32_t>{3});
}

TEST(CommThread, StatusTextsReachTheViewEvenWhileTheGuiThreadWaits) {
    apptest::TestApp app;
    ASSERT_TRUE(app.StartCommThread());
    app.ShowStatus("正在连接游戏服务器......", 1);
    // A blocking wait holds the GUI thread's own messages back, but not the status window's.
    BlockingWait([&] { return app.statusLog->size() == 1; }, 2000);
    ASSERT_EQ(app.statusLog->size(), 1u);
    EXPECT_EQ(app.statusLog->at(0), (apptest::StatusEvent{"正在连接游戏服务器......", 0}));

    EXPECT_TRUE(app.ShowStatusFor("正在打开...", 3));
    app.ShowStatus("ignored", 0);
    WaitUntil([&] { return app.statusLog->size() == 3; });
    ASSERT_EQ(app.statusLog->size(), 3u);
    EXPECT_EQ(app.statusLog->at(1), (apptest::StatusEvent{"正在打开...", 3}));
    EXPECT_EQ(app.statusLog->at(2), apptest::StatusEvent{}) << "show 0 hides, whatever the text";
}

TEST(CommThread, StopEndsTheThreadOnceAndStatusNeedsAThread) {
    apptest::TestApp app;
    EXPECT_FALSE(app.ShowStatusFor("x", 1)) << "no thread, nothing to post to";
    app.StopCommThread(); // nothing to stop
    ASSERT_TRUE(app.StartCommThread());
    EXPECT_TRUE(app.HasCommThread());
    const ThreadId id = app.GetCommThreadId();
    app.StopCommThread();
    EXPECT_FALSE(app.HasCommThread());
    EXPECT_FALSE(PostThreadMessage(id, WM_USER)) << "the thread's queue has gone with it";
    app.StopCommThread();
    EXPECT_FALSE(app.HasCommThread());
}

// A thread that does not end in time is left to end by itself, never killed, and keeps what it uses even
// when its object is gone.
TEST(CommThread, AThreadLateToEndIsLeftToEndOnItsOwn) {
    auto thread = CGameCommThread::Start(HWND{});
    ASSERT_TRUE(thread);
    const ThreadId id = thread->GetThreadId();
    framework::CThreadMessageSink sink;
    sink.SetThread(id);
    for (std::uint32_t code = 0; code < 50; ++code)
        PushFromWorker(sink, code);
    thread->Stop(0); // no time at all: as a rule it has not ended yet and is left running
    thread.reset();
    EXPECT_TRUE(testsupport::PollUntil([id] { return !PostThreadMessage(id, WM_USER); })) << "the quit still ended it";
}

} // namespace
