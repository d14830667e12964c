#pragma once
// A fixed set of named worker threads running queued tasks, with a status per task id.
//
// Task ids come from one process-wide counter shared by every pool (the first id is 1; -1
// means "no task"). A status moves Waiting -> Running -> final result, where the final result
// is Cancelled, Success or Failed; it stays in the pool's table for the life of the pool.
// Any thread may add and wait for tasks; tasks run outside the pool's lock.
//
// Exceptions: a C++ exception out of a task on a worker is reported on the error stream
// ("Unhandled exception on managed thread #<index>." with address 0 and the conventional C++
// exception code) and the task ends Failed; with a debugger attached it is not caught. Hardware
// faults in a task are not caught here: they end the process through the crash handler.
//
// Latency: adding a task wakes an idle worker, and a worker that finishes a task wakes the
// callers waiting for running tasks; besides, an idle worker looks at the queue every 250 ms and
// a waiting caller at its task every 100 ms.
#include "Utility/SpinLock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Utility
{
    // Its names are also its text form in messages ("ThreadPool::ThreadPoolTaskResult::Failed").
    enum class ThreadPoolTaskResult : std::uint8_t
    {
        Invalid = 0,   // an id the pool has no entry for, or no task
        Cancelled = 1, // the task gave up
        Waiting = 2,   // queued, not started
        Running = 3,   // running on a worker or inline in WaitForTask
        Success = 4,
        Failed = 5, // finished with failure, or stopped by an exception
    };

    const char* ToString(ThreadPoolTaskResult result);

    class ThreadPool
    {
    public:
        using TaskId = std::int32_t;
        using Task = std::function<ThreadPoolTaskResult()>;
        static constexpr TaskId NoTask = -1;

        // workerCount below 1 means one worker per hardware thread (at least 1). Workers are
        // described as '"name" thread pool - #index' and, with background set, run at idle
        // priority, except while a caller waits for them (below). Returns once every worker runs.
        ThreadPool(std::string name, bool background, int workerCount);
        // Joins every worker (each finishes its current task); queued tasks never run and
        // keep the status Waiting.
        ~ThreadPool();
        ThreadPool(const ThreadPool&) = delete;
        ThreadPool& operator=(const ThreadPool&) = delete;

        // Queues the task and returns its id. An empty callable raises std::runtime_error
        // "Invalid argument: task function must be specified" (its drawn id is lost).
        TaskId AddTask(Task task);

        // Returns the task's final status. A task still queued runs here on the calling thread
        // (status Running meanwhile); its exception passes to the caller with the status
        // Failed. A task a worker runs is polled until it ends. Unknown ids give Invalid.
        ThreadPoolTaskResult WaitForTask(TaskId id);

        ThreadPoolTaskResult GetStatus(TaskId id) const;

        // While one exists, background workers run at normal priority: a caller that waits for
        // their work makes it foreground work, and on a busy machine idle-priority workers would
        // hardly run. WaitForTask holds one while it waits for a running task.
        class ForegroundScope
        {
        public:
            explicit ForegroundScope(ThreadPool& pool);
            ~ForegroundScope();
            ForegroundScope(const ForegroundScope&) = delete;
            ForegroundScope& operator=(const ForegroundScope&) = delete;

        private:
            ThreadPool& m_Pool;
        };

        std::size_t WorkerCount() const { return m_Workers.size(); }
        const std::string& Name() const { return m_Name; }

    private:
        struct QueuedTask
        {
            TaskId id;
            Task task;
        };

        void WorkerMain(int index);
        // Call with m_Mutex held.
        void SetStatus(TaskId id, ThreadPoolTaskResult status);
        void SetWorkersBackground(bool background);

        std::vector<std::thread> m_Workers;
        mutable std::recursive_mutex m_Mutex;
        std::condition_variable_any m_Condition;
        std::deque<QueuedTask> m_Queue;
        std::vector<ThreadPoolTaskResult> m_Status;
        SemaphoreHandle m_Semaphore;
        int m_Waiters = 0;    // callers of WaitForTask waiting for a running task (under m_Mutex)
        int m_Foreground = 0; // live ForegroundScopes (under m_Mutex)
        std::atomic<bool> m_Stop{false};
        std::string m_Name;
        bool m_Background;
    };
} // namespace Utility
