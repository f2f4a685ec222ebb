// The main queue's delayed tasks on the Qt event loop: each runs once, after its delay and in the order of the
// deadlines; a cancelled one never runs, also when a task cancels it; tasks post and cancel from inside a task;
// and a queue that goes away drops what is still waiting.
#include "platform/qt/qt_main_queue.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using clicktrove::platform::QtMainQueue;

namespace {

// Runs the event loop until `done` holds or two seconds have passed.
template <class Done>
void runUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

TEST(QtMainQueue, DelayedTasksRunOnceInTheOrderOfTheirDeadlinesAndACancelledOneNever) {
    QtMainQueue queue;
    std::vector<std::string> ran;
    QElapsedTimer clock;
    clock.start();
    qint64 lateRanAt = -1;
    queue.postAfter(60ms, [&] {
        lateRanAt = clock.elapsed();
        ran.push_back("60 ms");
    });
    queue.postAfter(0ms, [&] { ran.push_back("at once"); });
    const auto cancelled = queue.postAfter(20ms, [&] { ran.push_back("cancelled"); });
    queue.postAfter(30ms, [&] { ran.push_back("30 ms"); });
    queue.cancel(cancelled);
    queue.cancel(cancelled);  // twice: nothing more happens
    runUntil([&] { return ran.size() >= 3; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "30 ms", "60 ms"}));
    EXPECT_GE(lateRanAt, 60);
}

TEST(QtMainQueue, ATaskPostsAndCancelsOthers) {
    QtMainQueue queue;
    std::vector<std::string> ran;
    QtMainQueue::TaskId victim = 0;
    queue.postAfter(5ms, [&] {
        ran.push_back("first");
        queue.cancel(victim);
        queue.postAfter(5ms, [&] { ran.push_back("posted by the first"); });
    });
    victim = queue.postAfter(40ms, [&] { ran.push_back("cancelled by the first"); });
    runUntil([&] { return ran.size() >= 2; });
    QElapsedTimer settle;
    settle.start();
    runUntil([&] { return settle.elapsed() >= 80; });
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by the first"}));
}

TEST(QtMainQueue, WhatStillWaitsWhenTheQueueGoesAwayNeverRuns) {
    bool ran = false;
    {
        QtMainQueue queue;
        queue.postAfter(10ms, [&] { ran = true; });
    }
    QElapsedTimer settle;
    settle.start();
    runUntil([&] { return settle.elapsed() >= 50; });
    EXPECT_FALSE(ran);
}

}  // namespace
