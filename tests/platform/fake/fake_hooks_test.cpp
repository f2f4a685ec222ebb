// The fakes' hooks that let a test act at a point a real thread may be held up: between a tick's decision to post
// and its events' arrival, and between a timer's deadline being taken and its handler running.
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/fake_mouse_input.hpp"
#include "platform/fake/manual_work_queue.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using clicktrove::platform::FakeClock;
using clicktrove::platform::FakeMouseInput;
using clicktrove::platform::ManualWorkQueue;
using clicktrove::platform::MouseButton;
using clicktrove::platform::MouseEvent;

// The hook sees the operation before any of it is recorded, may use the fake itself, and what it does to the
// clock shows in the time the events are recorded at.
TEST(FakeMouseInputBeforePost, RunsAheadOfTheRecordingOfEachOperation) {
    FakeClock clock;
    FakeMouseInput input(clock);
    const auto start = clock.monotonicNow();
    std::vector<std::size_t> recordedWhenCalled;
    input.setBeforePost([&](std::span<const MouseEvent> events) {
        recordedWhenCalled.push_back(input.events().size());
        EXPECT_EQ(events.size(), 2u);
        clock.advance(5ms);
    });
    const MouseEvent click[] = {MouseEvent::down(MouseButton::left, {1, 2}), MouseEvent::up(MouseButton::left, {1, 2})};
    input.post(click);
    input.post(click);
    EXPECT_EQ(recordedWhenCalled, (std::vector<std::size_t>{0, 2}));
    const auto recorded = input.recorded();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].time - start, 5ms);
    EXPECT_EQ(recorded[2].time - start, 10ms);
}

// Once, at the next firing, with the clock at the deadline and before the handler; a timer the hook re-arms
// still runs the handler for the deadline already taken, and again at its new one.
TEST(ManualWorkQueueTimerTaken, RunsOnceBetweenTheTakenDeadlineAndItsHandler) {
    FakeClock clock;
    ManualWorkQueue queue(clock);
    const auto start = clock.monotonicNow();
    std::string order;
    auto timer = queue.createTimer([&] { order += "h"; });
    queue.setTimerTakenHook([&] {
        order += "t";
        EXPECT_EQ(clock.monotonicNow() - start, 100ms);
        timer->schedule(clock.monotonicNow() + 50ms);
    });
    timer->schedule(start + 100ms);
    queue.advance(100ms);
    EXPECT_EQ(order, "th");
    queue.advance(50ms);
    EXPECT_EQ(order, "thh") << "the hook ran once only";
}
