#include "Simulator/Machine/FixedQueue.h"

#include <gtest/gtest.h>

#include <memory>

// Elements come out in the order they went in, however often the queue wraps around its slots,
// and a popped slot lets go of what it held.
TEST(FixedQueue, KeepsOrderAcrossWrapsAndReleasesWhatItPops)
{
    Sim::FixedQueue<std::shared_ptr<int>, 3> queue;
    auto watched = std::make_shared<int>(-1);
    queue.push_back(watched);
    EXPECT_EQ(*queue.pop_front(), -1);
    EXPECT_EQ(watched.use_count(), 1);
    int next = 0;
    for (int round = 0; round < 5; ++round) {
        queue.push_back(std::make_shared<int>(next++));
        queue.push_back(std::make_shared<int>(next++));
        EXPECT_EQ(*queue.front(), next - 2);
        EXPECT_EQ(*queue.pop_front(), next - 2);
        EXPECT_EQ(*queue.pop_front(), next - 1);
    }
    EXPECT_TRUE(queue.empty());
}

TEST(FixedQueue, ClearEmptiesIt)
{
    Sim::FixedQueue<int, 2> queue;
    queue.push_back(1);
    queue.push_back(2);
    queue.clear();
    EXPECT_TRUE(queue.empty());
    queue.push_back(3);
    EXPECT_EQ(queue.front(), 3);
    EXPECT_EQ(queue.size(), 1u);
}

// A push past the bound is the simulator's own fault: the run stops, naming it.
TEST(FixedQueueDeathTest, APushPastItsCapacityStopsTheRun)
{
    Sim::FixedQueue<int, 2> queue;
    queue.push_back(1);
    queue.push_back(2);
    EXPECT_EXIT(queue.push_back(3), testing::ExitedWithCode(71), "a fixed queue of 2 elements is full");
}
