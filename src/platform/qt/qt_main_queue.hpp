#pragma once

#include "platform/main_queue.hpp"

#include <QObject>
#include <unordered_map>

class QTimerEvent;

namespace clicktrove::platform {

// The main queue on the Qt event loop of the thread that created it (the GUI thread).
class QtMainQueue final : public QObject, public MainQueue {
    Q_OBJECT
public:
    explicit QtMainQueue(QObject* parent = nullptr);
    ~QtMainQueue() override;

    void post(Task task) override;
    TaskId postAfter(std::chrono::nanoseconds delay, Task task) override;
    void cancel(TaskId id) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // A delayed task is a timer of this object's own, not a QTimer: the chart's second and the countdowns post one
    // at every step, and a QTimer each time (made, connected, deleted later) cost more than the task.
    struct Delayed {
        TaskId id = 0;
        Task task;
    };
    std::unordered_map<int, Delayed> delayed_;  // by timer
    std::unordered_map<TaskId, int> timerOf_;
    TaskId nextId_ = 1;
};

}  // namespace clicktrove::platform
