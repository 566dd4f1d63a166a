// Posting, sending and thread queues: order, ownership of the blocks, and windows that go away.

#include "support_windows.h"

#include "platform/ui/MessageLoop.h"
#include "platform/ui/ThreadQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

using namespace platform;
using testing_ui::CountedBlock;
using testing_ui::MessageLog;
using testing_ui::Received;
using testing_ui::RecordingReceiver;

namespace {

// Leaves the codes alone, so that an expected order can be written as a plain list.
std::vector<UINT> MessagesOf(const std::vector<Received>& entries) {
    std::vector<UINT> out;
    for (const auto& r : entries)
        out.push_back(r.message);
    return out;
}

TEST(PostMessage, DeliversInPostingOrderAcrossWindowsAndThreads) {
    MessageLog log;
    RecordingReceiver a(log), b(log);
    ASSERT_TRUE(IsWindow(a.GetSafeHwnd()));
    ASSERT_NE(a.GetSafeHwnd(), b.GetSafeHwnd());

    EXPECT_TRUE(PostMessage(a.GetSafeHwnd(), WM_USER + 1));
    EXPECT_TRUE(PostMessage(b.GetSafeHwnd(), WM_USER + 2));
    std::thread worker([&] {
        EXPECT_TRUE(PostMessage(a.GetSafeHwnd(), WM_USER + 3));
        EXPECT_TRUE(PostMessage(b.GetSafeHwnd(), WM_USER + 4));
    });
    // Joined before the next post, which fixes the posting order: the worker's 3 and 4 come before
    // 5.
    worker.join();
    EXPECT_TRUE(PostMessage(a.GetSafeHwnd(), WM_APP + 5));
    EXPECT_TRUE(log.All().empty()) << "posting never delivers at once";

    testing_ui::PumpFor(20);
    const auto all = log.All();
    EXPECT_EQ(MessagesOf(all), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_APP + 5}));
    EXPECT_EQ(all[1].hwnd, b.GetSafeHwnd());
}

TEST(PostMessage, BlockBelongsToReceiverOrStaysWithSender) {
    std::atomic<int> freed = 0;
    MessageLog log;
    int seen = -1;
    RecordingReceiver receiver(log, [&](UINT, WPARAM, LPARAM, MessageBlockPtr& block) {
        if (auto* counted = BlockAs<CountedBlock>(block))
            seen = counted->value;
        return LRESULT{0};
    });

    // Handled: the handler sees the block, which is freed when the handler returns.
    EXPECT_TRUE(PostMessage(receiver.GetSafeHwnd(), WM_USER, 0, 0, std::make_unique<CountedBlock>(freed, 42)));
    // The queue owns the block now, and nothing frees it before delivery.
    EXPECT_EQ(freed, 0);
    ProcessPendingMessages();
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(freed, 1);

    // Queued for a window that then goes: freed when the window goes, never delivered.
    {
        RecordingReceiver doomed(log);
        EXPECT_TRUE(PostMessage(doomed.GetSafeHwnd(), WM_USER, 0, 0, std::make_unique<CountedBlock>(freed)));
        EXPECT_EQ(freed, 1);
    }
    // Counts the first block and this one, freed as the window went and without the queue being
    // run.
    EXPECT_EQ(freed, 2);

    // Posted to a window that is gone: the post fails and the sender still holds the block.
    HWND gone{};
    {
        RecordingReceiver doomed(log);
        gone = doomed.GetSafeHwnd();
    }
    EXPECT_FALSE(IsWindow(gone));
    MessageBlockPtr block = std::make_unique<CountedBlock>(freed, 7);
    // std::move only offers the block. A failed post must not take it, which needs a parameter
    // that refers to the caller's pointer: one taken by value would leave block null here.
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0, std::move(block)));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BlockAs<CountedBlock>(block)->value, 7);
    EXPECT_EQ(freed, 2);
    block.reset();
    EXPECT_EQ(freed, 3);
    ProcessPendingMessages();
    // Only the first post was ever handled: the second went with its window and the third was
    // refused.
    EXPECT_EQ(log.All().size(), 1u);
}

TEST(PostMessage, WrappedValuesTravelAndAreCheckedByType) {
    MessageLog log;
    std::string text;
    CopyData copy;
    RecordingReceiver receiver(log, [&](UINT message, WPARAM, LPARAM, MessageBlockPtr& block) {
        EXPECT_EQ(BlockAs<int>(block), nullptr) << "a block of another type is not mistaken for it";
        // The braces matter: without them the else would belong to the inner if, and the string
        // would be looked for only in a WM_COPYDATA without a CopyData.
        if (message == WM_COPYDATA) {
            if (auto* data = BlockAs<CopyData>(block))
                copy = std::move(*data);
        } else if (auto* s = BlockAs<std::string>(block)) {
            text = *s;
        }
        return LRESULT{0};
    });
    PostMessage(receiver.GetSafeHwnd(), WM_APP + 1, 0, 0, MakeBlock<std::string>("状态"));
    PostMessage(receiver.GetSafeHwnd(), WM_COPYDATA, 0, 0, MakeBlock<CopyData>(CopyData{4, {1, 2, 3}}));
    ProcessPendingMessages();
    EXPECT_EQ(text, "状态");
    EXPECT_EQ(copy.dwData, 4u);
    EXPECT_EQ(copy.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PostMessage, HandleTravelsInParametersAndAdoptedHandlesAreUnique) {
    MessageLog log;
    RecordingReceiver window(log);
    EXPECT_EQ(HwndFromParam(ToWParam(window.GetSafeHwnd())), window.GetSafeHwnd());
    // 2^40 is outside the range of handles and gives the null handle, not some other window's.
    EXPECT_EQ(HwndFromParam(std::uintmax_t{1} << 40), HWND{});

    struct Adopted : MessageReceiver {
        explicit Adopted(HWND h) : MessageReceiver(AdoptHandle{h}) {}
        LRESULT OnMessage(UINT, WPARAM, LPARAM, MessageBlockPtr) override { return 9; }
    };
    Adopted lobby(HWND{4242});
    EXPECT_EQ(lobby.GetSafeHwnd(), HWND{4242});
    EXPECT_TRUE(IsWindow(HWND{4242}));
    Adopted twin(HWND{4242});
    EXPECT_EQ(twin.GetSafeHwnd(), HWND{}) << "a taken handle is not handed out twice";
    // The twin has no handle of its own, so the answer comes from the first holder, which the
    // failed second claim has not disturbed.
    EXPECT_EQ(SendMessage(HWND{4242}, WM_USER), 9);
}

TEST(SendMessage, RunsAtOnceOnItsThreadAndWaitsAcrossThreads) {
    MessageLog log;
    RecordingReceiver window(log, [](UINT message, WPARAM wParam, LPARAM, MessageBlockPtr&) {
        if (message == WM_USER + 9)
            throw std::runtime_error("a faulty handler");
        return static_cast<LRESULT>(wParam * 2);
    });
    EXPECT_EQ(SendMessage(window.GetSafeHwnd(), WM_USER, 21), 42);
    EXPECT_EQ(log.All().size(), 1u) << "delivered before SendMessage returned";
    // The message is still in the log, as the receiver records it before calling the hook; that is
    // why WM_USER + 9 is in the list below.
    EXPECT_EQ(SendMessage(window.GetSafeHwnd(), WM_USER + 9), 0) << "what a handler throws stops in the dispatch";

    // From another thread the sender sleeps until the GUI thread has handled it, ahead of posted ones.
    PostMessage(window.GetSafeHwnd(), WM_USER + 1);
    std::atomic<bool> sending = false;
    auto answer = std::async(std::launch::async, [&] {
        sending = true;
        return SendMessage(window.GetSafeHwnd(), WM_USER + 2, 5);
    });
    while (!sending)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // lets the send arrive behind the post
    // The sender is blocked until this thread handles its message, so waiting for the answer
    // before pumping would never end. Four entries are the two sends above, the other thread's
    // send and the post.
    while (log.All().size() < 4)
        ProcessPendingMessages();
    EXPECT_EQ(answer.get(), 10);
    // The post was made first but comes last: a send from another thread overtakes it.
    EXPECT_EQ(MessagesOf(log.All()), (std::vector<UINT>{WM_USER, WM_USER + 9, WM_USER + 2, WM_USER + 1}));

    // Nobody answers a window of a thread that is busy: the time-out says so.
    LRESULT result = -1;
    // This thread sits in get() and runs no messages, so the 30 ms must run out. The result
    // started at -1, so the 0 shows that a time-out writes to it.
    auto timedOut = std::async(std::launch::async, [&] {
        return SendMessageTimeout(window.GetSafeHwnd(), WM_USER + 3, 0, 0, nullptr, 30, &result);
    });
    EXPECT_FALSE(timedOut.get());
    EXPECT_EQ(result, 0);
    ProcessPendingMessages();

    HWND gone{};
    {
        RecordingReceiver doomed(log);
        gone = doomed.GetSafeHwnd();
    }
    EXPECT_EQ(SendMessage(gone, WM_USER, 1), 0);
    EXPECT_FALSE(SendMessageTimeout(gone, WM_USER, 1, 0, nullptr, 10, &result));
}

// Two threads that send to each other at once: the GUI thread, waiting for the other thread's answer,
// handles the message that thread sends it meanwhile (its posted messages and timers wait).
TEST(SendMessage, AWaitingSenderHandlesWhatIsSentToItMeanwhile) {
    MessageLog log;
    RecordingReceiver gui(log, [](UINT message, WPARAM wParam, LPARAM, MessageBlockPtr&) -> LRESULT {
        return message == WM_USER + 2 ? static_cast<LRESULT>(wParam + 1) : 0;
    });
    std::promise<HWND> made;
    std::atomic<bool> innerAnswered = false;
    std::thread other([&] {
        // Answers only after asking the GUI thread in turn. With wParam 4 it sends 4, gets 5 back
        // and returns 50.
        RecordingReceiver window(log, [&](UINT message, WPARAM wParam, LPARAM, MessageBlockPtr&) -> LRESULT {
            if (message != WM_USER + 1)
                return 0;
            LRESULT inner = 0;
            // The 20 s are far more than an exchange needs, so a false here means that the GUI
            // thread did not serve the inner send while it waited.
            innerAnswered = SendMessageTimeout(gui.GetSafeHwnd(), WM_USER + 2, wParam, 0, nullptr, 20000, &inner);
            return inner * 10;
        });
        made.set_value(window.GetSafeHwnd());
        RunMessageLoop(nullptr);
    });
    const HWND window = made.get_future().get();
    // Queued, with the timer, before the send below, so a wait that ran the ordinary queue would
    // deliver it and show in the log.
    EXPECT_TRUE(PostMessage(gui.GetSafeHwnd(), WM_USER + 3));
    EXPECT_EQ(SetTimer(gui.GetSafeHwnd(), 5, 10), 5u);

    LRESULT result = 0;
    EXPECT_TRUE(SendMessageTimeout(window, WM_USER + 1, 4, 0, nullptr, 20000, &result));
    EXPECT_TRUE(innerAnswered) << "answered, not timed out";
    EXPECT_EQ(result, 50);
    EXPECT_EQ(MessagesOf(log.For(gui.GetSafeHwnd())), (std::vector<UINT>{WM_USER + 2}))
        << "the posted message and the timer wait for the GUI thread's own loop";
    // Killed before the queue runs, so a tick that is already due does not join the list checked
    // next.
    KillTimer(gui.GetSafeHwnd(), 5);
    ProcessPendingMessages();
    EXPECT_EQ(MessagesOf(log.For(gui.GetSafeHwnd())), (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));

    // The same with no time-out at all.
    EXPECT_EQ(SendMessage(window, WM_USER + 1, 1), 20);
    PostThreadMessage(GetWindowThreadId(window), WM_QUIT);
    // Must come before the end of the test: the other thread uses gui, log and innerAnswered from
    // this frame.
    other.join();
}

// Windows' bound on a thread's queue: a post beyond it fails and the block stays with the sender; the
// request to quit is still taken.
TEST(PostMessage, AQueueHoldsAtMostItsBoundOfPostedMessages) {
    std::atomic<int> freed = 0;
    std::promise<ThreadId> made;
    std::promise<void> go;
    int delivered = 0;
    std::thread busy([&] {
        made.set_value(GetMessageThreadId());
        // Keeps the thread from emptying its queue while it is being filled, so the count below
        // reaches the bound exactly.
        go.get_future().wait();
        RunMessageLoop([&](UINT, WPARAM, LPARAM, MessageBlockPtr) { ++delivered; });
    });
    const ThreadId thread = made.get_future().get();
    for (std::size_t i = 0; i < detail::ThreadQueue::kMaxPosted; ++i)
        ASSERT_TRUE(PostThreadMessage(thread, WM_USER, i)) << i;
    MessageBlockPtr block = std::make_unique<CountedBlock>(freed);
    EXPECT_FALSE(PostThreadMessage(thread, WM_USER, 0, 0, std::move(block)));
    ASSERT_NE(block, nullptr) << "the sender keeps its block";
    // Accepted although the queue is full; otherwise a flooded thread could not be told to stop.
    EXPECT_TRUE(PostThreadMessage(thread, WM_QUIT));
    go.set_value();
    busy.join();
    // The quit lets everything posted before it through first, and the refused post is not among
    // it. The plain int can be read because join() has ended the thread that counts.
    EXPECT_EQ(delivered, static_cast<int>(detail::ThreadQueue::kMaxPosted));
    block.reset();
    EXPECT_EQ(freed, 1);
}

// A thread with its own queue and a hidden window, as the communication thread has.
TEST(MessageLoop, ThreadQueueReceivesThreadAndWindowMessagesUntilQuit) {
    MessageLog log;
    std::atomic<int> freed = 0;
    std::promise<std::pair<ThreadId, HWND>> started;
    // Filled by the other thread without a lock and read here only after join().
    std::vector<UINT> threadMessages;
    std::thread comm([&] {
        RecordingReceiver hidden(log);
        started.set_value({GetMessageThreadId(), hidden.GetSafeHwnd()});
        // Called for messages posted to the thread itself; those for the hidden window go to its
        // OnMessage and so to the log.
        const int code = RunMessageLoop([&](UINT message, WPARAM, LPARAM, MessageBlockPtr block) {
            threadMessages.push_back(message);
            // The 3 becomes the return value of RunMessageLoop, which is checked after the loop.
            if (message == WM_APP + 1358)
                PostQuitMessage(3);
            EXPECT_TRUE(block == nullptr || BlockAs<CountedBlock>(block) != nullptr);
        });
        EXPECT_EQ(code, 3);
    });
    const auto [thread, hidden] = started.get_future().get();
    EXPECT_EQ(GetWindowThreadId(hidden), thread);
    EXPECT_NE(thread, GetMessageThreadId());

    EXPECT_TRUE(PostThreadMessage(thread, WM_USER + 1001, 0, 0, std::make_unique<CountedBlock>(freed)));
    // Returns only after the other thread has handled it, so 8 is logged before 7 is even posted.
    EXPECT_EQ(SendMessage(hidden, WM_USER + 8), 0);
    EXPECT_TRUE(PostMessage(hidden, WM_USER + 7));
    EXPECT_TRUE(PostThreadMessage(thread, WM_APP + 1358));
    comm.join();

    EXPECT_EQ(threadMessages, (std::vector<UINT>{WM_USER + 1001, WM_APP + 1358}));
    EXPECT_EQ(MessagesOf(log.For(hidden)), (std::vector<UINT>{WM_USER + 8, WM_USER + 7}));
    EXPECT_EQ(freed, 1);

    // The thread is gone: its id no longer takes posts, and the sender keeps the block.
    MessageBlockPtr block = std::make_unique<CountedBlock>(freed);
    EXPECT_FALSE(PostThreadMessage(thread, WM_USER + 1001, 0, 0, std::move(block)));
    EXPECT_NE(block, nullptr);
    EXPECT_FALSE(IsWindow(hidden));

    // A window whose thread ends without destroying it goes with the thread.
    std::unique_ptr<RecordingReceiver> leftBehind;
    HWND orphan{};
    // The object outlives its thread because the pointer belongs to the test; its handle still
    // dies with the thread.
    std::thread brief([&] {
        leftBehind = std::make_unique<RecordingReceiver>(log);
        orphan = leftBehind->GetSafeHwnd();
    });
    brief.join();
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_FALSE(PostMessage(orphan, WM_USER));
}

} // namespace
