#include "platform/qt/qt_main_queue.hpp"

#include <QMetaObject>
#include <QTimerEvent>
#include <algorithm>
#include <climits>
#include <utility>

namespace clicktrove::platform {

QtMainQueue::QtMainQueue(QObject* parent) : QObject(parent) {}

// The object's timers end with it; the tasks still waiting are dropped, as cancelled.
QtMainQueue::~QtMainQueue() = default;

void QtMainQueue::post(Task task) {
    // Queued invocation on this object: runs on its thread's loop even when called from the engine thread.
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

MainQueue::TaskId QtMainQueue::postAfter(std::chrono::nanoseconds delay, Task task) {
    const TaskId id = nextId_++;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    // Precise: coarse timers may fire up to 5 % late, which would drift one-second countdowns and playback.
    const int timer = startTimer(static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX)), Qt::PreciseTimer);
    if (timer == 0) return id;
    delayed_.emplace(timer, Delayed{id, std::move(task)});
    timerOf_.emplace(id, timer);
    return id;
}

void QtMainQueue::cancel(TaskId id) {
    const auto it = timerOf_.find(id);
    if (it == timerOf_.end()) return;
    killTimer(it->second);
    delayed_.erase(it->second);
    timerOf_.erase(it);
}

void QtMainQueue::timerEvent(QTimerEvent* event) {
    const auto it = delayed_.find(event->timerId());
    if (it == delayed_.end()) {
        QObject::timerEvent(event);
        return;
    }
    killTimer(it->first);
    // Out of the tables before it runs: the task may post or cancel others.
    Delayed due = std::move(it->second);
    delayed_.erase(it);
    timerOf_.erase(due.id);
    due.task();
}

}  // namespace clicktrove::platform
