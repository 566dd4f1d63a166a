// A deliberate data race: a std::thread writes a plain int that a QTimer handler on the event loop reads,
// with nothing ordering the two. The read is reached only through Qt's own frames (the timer event, the
// slot call), which is where too wide a suppression would hide it.

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

struct Shared {
    int value = 0;
    // Relaxed: tells the handler that the write is done without ordering it, so the sanitizer still sees
    // two unordered accesses, and the read always comes second (its stack is the one through Qt).
    std::atomic<bool> written{false};
};

[[gnu::noinline]] int ReadInTimerHandler(const Shared& shared) {
    while (!shared.written.load(std::memory_order_relaxed))
        std::this_thread::yield();
    return shared.value;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Shared shared;
    std::thread writer([&shared] {
        shared.value = 42;
        shared.written.store(true, std::memory_order_relaxed);
    });
    int seen = 0;
    QTimer::singleShot(0, &app, [&] {
        seen = ReadInTimerHandler(shared);
        app.quit();
    });
    app.exec();
    writer.join();
    std::printf("read %d\n", seen);
    return 0;
}
