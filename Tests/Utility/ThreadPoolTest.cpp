/*
 * Exercises the thread pool through its task ids: worker count, id numbering shared by all pools,
 * refusal of empty tasks, running a queued task inline on the thread that waits for it, final
 * statuses for thrown, cancelled and non-final results, a worker carrying on after a throw,
 * shutdown leaving queued tasks unrun, and the scheduling priority of background workers. Several
 * tests keep a one-worker pool busy with BlockedWorker so later tasks stay queued until a caller
 * waits for them. Statuses are read with GetStatus while tasks are pending or running and with
 * WaitForTask once they end.
 */
#include "Utility/ThreadPool.h"

#include "Utility/ThreadedFileLogger.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

using Utility::ThreadPool;
using Result = Utility::ThreadPoolTaskResult;

namespace
{
    // Occupies the pool's single worker until released, so later tasks stay queued.
    struct BlockedWorker
    {
        // Fulfilled once, by the destructor or by a test, to let the blocking task finish; its
        // shared future is what the task waits on.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Set by the task as it starts, so the constructor returns only once the worker is really
        // occupied.
        std::promise<void> started;
        ThreadPool::TaskId id;

        explicit BlockedWorker(ThreadPool& pool)
        {
            std::future<void> running = started.get_future();
            // The future is copied: the task may still wait after this object is gone.
            id = pool.AddTask(
                [this, released = released]
                {
                    started.set_value();
                    released.wait();
                    return Result::Success;
                });
            running.wait();
        }
        ~BlockedWorker()
        {
            // A test may already have released the worker; setting the promise again throws
            // future_error, which is ignored here.
            try
            {
                release.set_value();
            }
            catch (const std::future_error&)
            {
            }
        }
    };

    // The calling thread's scheduling policy (SCHED_IDLE for a background worker).
    int Policy()
    {
        // Stays -1 if the query fails.
        int policy = -1;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        return policy;
    }

    // Runs a task on the single worker (never inline) and returns the policy it ran with.
    int PolicyOfNextTask(ThreadPool& pool)
    {
        std::atomic<int> seen{-1};
        const auto id = pool.AddTask(
            [&seen]
            {
                seen = Policy();
                return Result::Success;
            });
        // Polls for about ten seconds at most; if the task never finishes the result stays -1,
        // which fails the caller's comparison.
        for (int i = 0; i < 10000 && pool.GetStatus(id) != Result::Success; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return seen;
    }
} // namespace

TEST(ThreadPoolTest, WorkerCountBelowOneMeansHardwareThreads)
{
    // hardware_concurrency may report 0, so the expected count is at least 1.
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    for (int count : {0, -3})
    {
        ThreadPool pool("Sized", false, count);
        EXPECT_EQ(pool.WorkerCount(), hardware) << count;
    }
    ThreadPool two("Two", true, 2);
    EXPECT_EQ(two.WorkerCount(), 2u);
}

TEST(ThreadPoolTest, IdsIncreaseAcrossPoolsAndUnknownIdsAreInvalid)
{
    ThreadPool a("A", false, 1);
    ThreadPool b("B", false, 1);
    const auto first = a.AddTask([] { return Result::Success; });
    const auto second = b.AddTask([] { return Result::Success; });
    // Ids start at 1 and come from a counter shared by both pools, so b's id lies above a's.
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first);
    EXPECT_EQ(a.WaitForTask(ThreadPool::NoTask), Result::Invalid);
    // Ids never handed out, such as NoTask or one far past the last, read as Invalid instead of
    // blocking.
    EXPECT_EQ(a.WaitForTask(second + 1000), Result::Invalid);
    EXPECT_EQ(a.GetStatus(0), Result::Invalid);
    // An id of the other pool is unknown here, unless the table grew past it: its slot is Invalid.
    EXPECT_EQ(a.GetStatus(second), Result::Invalid);
    EXPECT_EQ(a.WaitForTask(first), Result::Success);
    EXPECT_EQ(b.WaitForTask(second), Result::Success);
}

TEST(ThreadPoolTest, EmptyTaskIsRefused)
{
    ThreadPool pool("Empty", false, 1);
    try
    {
        pool.AddTask(ThreadPool::Task());
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Invalid argument: task function must be specified");
    }
}

TEST(ThreadPoolTest, WaitingForQueuedTaskRunsItInlineMarkedRunning)
{
    ThreadPool pool("Inline", false, 1);
    BlockedWorker blocker(pool);

    std::thread::id ranOn;
    Result statusWhileRunning = Result::Invalid;
    // Assigned before the task can run, since the busy worker leaves it queued until WaitForTask;
    // the lambda reads it by reference.
    ThreadPool::TaskId id = 0;
    id = pool.AddTask(
        [&]
        {
            ranOn = std::this_thread::get_id();
            statusWhileRunning = pool.GetStatus(id);
            return Result::Success;
        });
    EXPECT_EQ(pool.GetStatus(id), Result::Waiting);
    // The only worker is busy, so WaitForTask takes the queued task and runs it on this thread,
    // where the task sees its own status as Running.
    EXPECT_EQ(pool.WaitForTask(id), Result::Success);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(statusWhileRunning, Result::Running);
    EXPECT_EQ(pool.GetStatus(id), Result::Success);
    // It left the queue: waiting again only reads the final status.
    EXPECT_EQ(pool.WaitForTask(id), Result::Success);
}

TEST(ThreadPoolTest, InlineTaskEndsWithFinalStatus)
{
    ThreadPool pool("InlineFail", false, 1);
    BlockedWorker blocker(pool);

    // Run inline, the exception reaches the waiting caller, and the task is still recorded as
    // Failed.
    const auto throws = pool.AddTask([]() -> Result { throw std::runtime_error("boom"); });
    EXPECT_THROW(pool.WaitForTask(throws), std::runtime_error);
    EXPECT_EQ(pool.GetStatus(throws), Result::Failed);

    const auto cancelled = pool.AddTask([] { return Result::Cancelled; });
    EXPECT_EQ(pool.WaitForTask(cancelled), Result::Cancelled);
    EXPECT_EQ(pool.GetStatus(cancelled), Result::Cancelled);

    // A task answering a non-final status would otherwise look queued forever.
    const auto odd = pool.AddTask([] { return Result::Waiting; });
    EXPECT_EQ(pool.WaitForTask(odd), Result::Failed);
    EXPECT_EQ(pool.GetStatus(odd), Result::Failed);
}

TEST(ThreadPoolTest, WaitingForRunningTaskReturnsItsResultAfterItEnds)
{
    ThreadPool pool("Running", false, 1);
    std::promise<void> started;
    std::atomic<bool> finished{false};
    const auto id = pool.AddTask(
        [&]
        {
            started.set_value();
            // Long enough that WaitForTask is called while the task still runs and has to block
            // for its result.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            finished = true;
            return Result::Failed;
        });
    started.get_future().wait();
    EXPECT_EQ(pool.GetStatus(id), Result::Running);
    EXPECT_EQ(pool.WaitForTask(id), Result::Failed);
    EXPECT_TRUE(finished);
}

TEST(ThreadPoolTest, WorkerReportsThrowingTaskAndGoesOn)
{
    ThreadPool pool("Throwing", false, 1);
    std::promise<void> thrown;
    const auto bad = pool.AddTask(
        [&]() -> Result
        {
            thrown.set_value();
            throw std::logic_error("task failed");
        });
    thrown.get_future().wait();
    std::promise<void> ran;
    const auto good = pool.AddTask(
        [&]
        {
            ran.set_value();
            return Result::Success;
        });
    ran.get_future().wait();
    // The worker recorded the throw as Failed, logged it and went on to run the next task.
    EXPECT_EQ(pool.WaitForTask(bad), Result::Failed);
    EXPECT_EQ(pool.WaitForTask(good), Result::Success);

    // Log lines are written on the logger's own thread; waiting first makes the text complete
    // before it is searched.
    ThreadedFileLogger::Get().WaitUntilWritten();
    const std::string log = ThreadedFileLogger::Get().GetLogText();
    EXPECT_NE(log.find("Unhandled exception on managed thread #0.\n    Exception address: "), std::string::npos);
    EXPECT_NE(log.find("\n    Exception code: "), std::string::npos);
}

TEST(ThreadPoolTest, ConcurrentAddsGetTheirOwnEntriesAndQueuedTasksNeverRunAfterDestruction)
{
    std::atomic<int> ran{0};
    std::vector<ThreadPool::TaskId> ids(200);
    auto pool = std::make_unique<ThreadPool>("Adders", false, 1);
    BlockedWorker blocker(*pool);
    auto add = [&](std::size_t from)
    {
        // The two threads fill even and odd indices, so no element of ids is written by both.
        for (std::size_t i = from; i < ids.size(); i += 2)
            ids[i] = pool->AddTask(
                [&]
                {
                    ++ran;
                    return Result::Success;
                });
    };
    std::thread other(add, 1);
    add(0);
    other.join();
    for (const auto id : ids)
        EXPECT_EQ(pool->GetStatus(id), Result::Waiting) << id;

    // The worker is released only while the pool is being destroyed: it finishes its task,
    // sees the stop flag and never starts the queued ones.
    std::thread releaser(
        [&]
        {
            // The delay lets pool.reset() begin first, so the stop flag is already set when the
            // worker is freed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            blocker.release.set_value();
        });
    pool.reset();
    releaser.join();
    EXPECT_EQ(ran.load(), 0);
}

TEST(ThreadPoolTest, BackgroundWorkersRunAtNormalPriorityWhileSomeoneWaitsForThem)
{
    ThreadPool pool("Foreground", true, 1);
    // A background pool's worker runs at SCHED_IDLE unless something raises it.
    EXPECT_EQ(PolicyOfNextTask(pool), SCHED_IDLE);
    {
        const ThreadPool::ForegroundScope foreground(pool);
        EXPECT_EQ(PolicyOfNextTask(pool), SCHED_OTHER);
        {
            // Ending a nested scope leaves the outer one in force, so priority stays raised.
            const ThreadPool::ForegroundScope nested(pool);
        }
        EXPECT_EQ(PolicyOfNextTask(pool), SCHED_OTHER);
    }
    EXPECT_EQ(PolicyOfNextTask(pool), SCHED_IDLE);

    // A task already running at idle priority is raised once a caller waits for it.
    std::promise<void> started;
    std::atomic<int> before{-1}, after{-1};
    const auto id = pool.AddTask(
        [&]
        {
            before = Policy();
            started.set_value();
            // Polls until the pool raises this thread's policy, which the WaitForTask below brings
            // about.
            for (int i = 0; i < 10000 && Policy() != SCHED_OTHER; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            after = Policy();
            return Result::Success;
        });
    started.get_future().wait();
    EXPECT_EQ(pool.WaitForTask(id), Result::Success);
    EXPECT_EQ(before, SCHED_IDLE);
    EXPECT_EQ(after, SCHED_OTHER);
    // Once nobody waits any more, the worker drops back to idle priority.
    EXPECT_EQ(PolicyOfNextTask(pool), SCHED_IDLE);

    ThreadPool foregroundPool("Normal", false, 1);
    const ThreadPool::ForegroundScope foreground(foregroundPool);
    // A scope on a pool without background workers keeps them at normal priority.
    EXPECT_EQ(PolicyOfNextTask(foregroundPool), SCHED_OTHER);
}
