// The machine's event queue: time order, and schedule order among events at the same time.
#include "Simulator/Machine/EventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace Sim {
namespace {

void RunAllDue(EventQueue& queue, Ticks now)
{
    EventAction action;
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

// A slot freed by an event that ran or was cancelled is reused: the old id must not reach the new event.
TEST(EventQueueTest, AnOldIdCancelsNothingOnceItsSlotHoldsAnotherEvent)
{
    EventQueue queue;
    std::string order;
    EventId ran = queue.Schedule(10, [&] { order += "a"; });
    RunAllDue(queue, 10);
    EventId cancelled = queue.Schedule(20, [&] { order += "x"; });
    queue.Cancel(cancelled);
    queue.Schedule(30, [&] { order += "b"; });
    queue.Cancel(ran);
    queue.Cancel(cancelled);
    RunAllDue(queue, 100);
    EXPECT_EQ(order, "ab");
}

// Many events at few distinct times, a third of them cancelled, some from the middle of the heap:
// what runs is exactly the rest, in time order and schedule order within a time.
TEST(EventQueueTest, RunsTheEventsLeftAfterCancellingInTimeAndScheduleOrder)
{
    EventQueue queue;
    std::mt19937 random(12);
    struct Expected {
        Ticks At;
        int Number;
    };
    std::vector<Expected> expected;
    std::vector<EventId> ids;
    std::vector<int> ran;
    for (int number = 0; number < 3000; ++number) {
        Ticks at = static_cast<Ticks>(random() % 50);
        ids.push_back(queue.Schedule(at, [&ran, number] { ran.push_back(number); }));
        expected.push_back({at, number});
    }
    std::vector<bool> cancelled(ids.size());
    for (size_t i = 0; i < ids.size(); i += 1 + random() % 5) {
        queue.Cancel(ids[i]);
        cancelled[i] = true;
    }
    std::erase_if(expected, [&](const Expected& e) { return cancelled[size_t(e.Number)]; });
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.At < b.At; });
    EXPECT_EQ(queue.Size(), expected.size());
    RunAllDue(queue, 100);
    std::vector<int> order;
    for (const Expected& e : expected)
        order.push_back(e.Number);
    EXPECT_EQ(ran, order);
}

// The capacity counts events pending at once, not events ever scheduled.
TEST(EventQueueTest, AQueueEmptiedTakesAsManyEventsAgain)
{
    EventQueue queue;
    int ran = 0;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < EventQueue::Capacity; ++i)
            queue.Schedule(static_cast<Ticks>(i % 7), [&ran] { ++ran; });
        RunAllDue(queue, 10);
    }
    EXPECT_EQ(ran, 2 * static_cast<int>(EventQueue::Capacity));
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
