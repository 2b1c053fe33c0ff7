/*
 * Checks an auto-reset event: a Set with no waiter is kept until one wait consumes it, repeated
 * Sets merge into one signal, and each Set wakes just one of several blocked waiters.
 */
#include "platform/os/AutoResetEvent.h"
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;
using ostrel::os::AutoResetEvent;
using ostrel::os::Thread;

TEST(AutoResetEvent, SetWithoutWaiterIsRememberedAndConsumedOnce) {
    AutoResetEvent event;
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(0ms));
}

TEST(AutoResetEvent, SeveralSetsCollapseIntoOne) {
    AutoResetEvent event;
    event.Set();
    event.Set();
    event.Set();
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_FALSE(event.WaitFor(0ms));
}

TEST(AutoResetEvent, EachSetReleasesOneOfTwoWaiters) {
    AutoResetEvent event;
    AutoResetEvent released;
    std::atomic<int> woken{0};
    Thread first;
    Thread second;
    auto waiter = [&] {
        event.Wait();
        woken.fetch_add(1);
        released.Set();
    };
    ASSERT_TRUE(first.Start(waiter));
    ASSERT_TRUE(second.Start(waiter));

    event.Set();
    // Waiting on released before reading the counter makes 1 meaningful: the other waiter must
    // still be blocked, since only one Set was made.
    released.Wait();
    EXPECT_EQ(woken.load(), 1);

    event.Set();
    released.Wait();
    first.Join();
    second.Join();
    EXPECT_EQ(woken.load(), 2);
}
