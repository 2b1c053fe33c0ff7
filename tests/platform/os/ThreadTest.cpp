/*
 * Checks Thread: Start runs a body and refuses a second start or an empty body, Join waits and may
 * repeat, and destruction joins.
 */
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

using ostrel::os::Thread;

TEST(Thread, RunsBodyAndJoins) {
    std::atomic<bool> ran{false};
    Thread thread;
    ASSERT_TRUE(thread.Start([&] { ran = true; }));
    EXPECT_FALSE(thread.Start([] {})) << "a running thread cannot be started twice";
    thread.Join();
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(thread.IsRunning());
    thread.Join();  // joining again is harmless
}

TEST(Thread, DestructorJoins) {
    std::atomic<int> count{0};
    {
        Thread thread;
        ASSERT_TRUE(thread.Start([&] { count.fetch_add(1); }));
    }
    // The count is 1 here only because the destructor waited for the body.
    EXPECT_EQ(count.load(), 1);
}

TEST(Thread, EmptyBodyIsRefused) {
    Thread thread;
    EXPECT_FALSE(thread.Start(nullptr));
}
