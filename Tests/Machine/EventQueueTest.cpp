// The machine's event queue: time order, and schedule order among events at the same time.
#include "Simulator/Machine/EventQueue.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

void RunAllDue(EventQueue& queue, Ticks now)
{
    std::function<void()> action;
    while (queue.TakeDue(now, action))
        action();
}

TEST(EventQueueTest, RunsEventsInTimeOrderAndEqualTimesInScheduleOrder)
{
    EventQueue queue;
    std::string order;
    queue.Schedule(30, [&] { order += "c"; });
    queue.Schedule(10, [&] { order += "a"; });
    queue.Schedule(20, [&] { order += "b"; });
    queue.Schedule(10, [&] { order += "A"; });
    EXPECT_EQ(queue.NextTime(), 10);
    RunAllDue(queue, 25);
    EXPECT_EQ(order, "aAb");
    EXPECT_EQ(queue.NextTime(), 30);
    RunAllDue(queue, 30);
    EXPECT_EQ(order, "aAbc");
    EXPECT_EQ(queue.NextTime(), Never);
}

TEST(EventQueueTest, ACancelledEventNeverRunsAndCancellingTwiceIsHarmless)
{
    EventQueue queue;
    std::string order;
    EventId first = queue.Schedule(10, [&] { order += "a"; });
    queue.Schedule(20, [&] { order += "b"; });
    queue.Cancel(first);
    queue.Cancel(first);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.NextTime(), 20);
    RunAllDue(queue, 100);
    EXPECT_EQ(order, "b");
}

TEST(EventQueueTest, AnEventMayScheduleAnotherForTheSameInstant)
{
    EventQueue queue;
    std::string order;
    queue.Schedule(10, [&] {
        order += "a";
        queue.Schedule(10, [&] { order += "b"; });
    });
    queue.Schedule(10, [&] { order += "c"; });
    RunAllDue(queue, 10);
    EXPECT_EQ(order, "acb");
}

TEST(EventQueueDeathTest, AFullQueueStopsTheRun)
{
    EXPECT_EXIT(
        {
            EventQueue queue;
            for (size_t i = 0; i <= EventQueue::Capacity; ++i)
                queue.Schedule(static_cast<Ticks>(i), [] {});
        },
        testing::ExitedWithCode(69), "event queue is full");
}

} // namespace
} // namespace Sim
