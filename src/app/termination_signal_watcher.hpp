#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace clicktrove {

// Turns SIGTERM, SIGINT, SIGHUP and every other signal whose default would end the process without a fault of
// its own (SIGQUIT, SIGUSR1, SIGALRM, ...) into a Qt signal on the main thread: a session logout or `kill` then
// quits through the event loop like the tray's Quit does, so the run ends and is recorded, its buttons are let go
// of and the analytics cache is written before the process ends.
// The handler only writes a byte to a pipe (all a signal handler may safely do); a thread of the watcher's own
// reads it, runs the at-signal hook there and then tells the main thread, which may be busy for a while yet.
class TerminationSignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalWatcher(QObject* parent = nullptr);
    ~TerminationSignalWatcher() override;

    // Runs on the watcher's thread as soon as a signal has arrived, before terminationRequested: for what must end
    // at once whatever the main thread is doing (a macro's posting). Any thread.
    void setAtSignal(std::function<void()> hook);

signals:
    // Emitted from the watcher's thread: a connection to an object of the main thread is queued there.
    void terminationRequested();

private:
    void watch(std::stop_token stop);

    std::mutex hookLock_;
    std::function<void()> atSignal_;
    // Wakes the thread for its end.
    int wakeFd_ = -1;
    std::jthread thread_;
};

}  // namespace clicktrove
