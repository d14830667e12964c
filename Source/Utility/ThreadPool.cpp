/*
 * Implements the pool. AddTask marks the new id Waiting and queues it under m_Mutex. Workers wait
 * on m_Condition, pop the front task, mark it Running, run it without the lock, then record its
 * final status and release the semaphore once per waiting caller. WaitForTask either takes a
 * still-queued task and runs it on the calling thread, or polls the semaphore until a worker
 * records a final status. The queue, the status table (indexed by id - 1), m_Waiters and
 * m_Foreground are all shared under the one recursive mutex.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ThreadPool.h"

#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"

#include <chrono>
#include <exception>
#include <future>
#include <stdexcept>

namespace Utility
{
    namespace
    {
        // Shared by every pool, so one pool's ids can have gaps; SetStatus fills those gaps with
        // Invalid.
        std::atomic<ThreadPool::TaskId> s_NextTaskId{1};

        // The conventional code of a C++ exception crossing a structured-exception guard.
        constexpr unsigned CppExceptionCode = 0xE06D7363u;

        // Results a task may end with; anything else from a task is treated as Failed so that
        // no finished task is left looking queued or running.
        ThreadPoolTaskResult FinalStatus(ThreadPoolTaskResult result)
        {
            // For example, a task returning Waiting or Running is recorded as Failed.
            switch (result)
            {
            case ThreadPoolTaskResult::Cancelled:
            case ThreadPoolTaskResult::Success:
            case ThreadPoolTaskResult::Failed:
                return result;
            default:
                return ThreadPoolTaskResult::Failed;
            }
        }
    } // namespace

    const char* ToString(ThreadPoolTaskResult result)
    {
        switch (result)
        {
        case ThreadPoolTaskResult::Invalid:
            return "Invalid";
        case ThreadPoolTaskResult::Cancelled:
            return "Cancelled";
        case ThreadPoolTaskResult::Waiting:
            return "Waiting";
        case ThreadPoolTaskResult::Running:
            return "Running";
        case ThreadPoolTaskResult::Success:
            return "Success";
        case ThreadPoolTaskResult::Failed:
            return "Failed";
        }
        // Reached only for a value outside the enumerators.
        return "Invalid";
    }

    ThreadPool::ThreadPool(std::string name, bool background, int workerCount)
        : m_Name(std::move(name)), m_Background(background)
    {
        // Made before any worker starts, because workers release it.
        m_Semaphore.Reset(Win32::CreateSemaphoreA(0, 2147483647));
        // For example, 0 on a machine with 8 hardware threads gives 8 workers; if
        // hardware_concurrency reports 0, there is still 1 worker.
        if (workerCount < 1)
            workerCount = std::max(1, int(std::thread::hardware_concurrency()));
        m_Workers.reserve(std::size_t(workerCount));
        for (int i = 0; i < workerCount; ++i)
        {
            std::promise<void> started;
            std::future<void> running = started.get_future();
            m_Workers.emplace_back(
                [this, i, &started]
                {
                    started.set_value();
                    WorkerMain(i);
                });
            // Waiting here makes the constructor return only after each worker is running. It also
            // keeps the local promise, which the lambda captures by reference, alive until
            // set_value has run.
            running.wait();
        }
    }

    ThreadPool::~ThreadPool()
    {
        // The workers' wait predicate reads m_Stop, so notify_all wakes idle workers at once. A
        // busy worker stops after its current task.
        m_Stop.store(true, std::memory_order_release);
        m_Condition.notify_all();
        for (std::thread& worker : m_Workers)
            worker.join();
    }

    ThreadPool::TaskId ThreadPool::AddTask(Task task)
    {
        // The id is drawn before the task is checked, so a rejected task still uses up a number.
        const TaskId id = s_NextTaskId.fetch_add(1, std::memory_order_relaxed);
        if (!task)
            throw std::runtime_error("Invalid argument: task function must be specified");
        {
            std::lock_guard lock(m_Mutex);
            // The status is set in the same locked step as the push, so a worker never pops a task
            // that has no status entry.
            SetStatus(id, ThreadPoolTaskResult::Waiting);
            m_Queue.push_back({id, std::move(task)});
        }
        // An idle worker starts it now rather than at its next look at the queue.
        m_Condition.notify_one();
        return id;
    }

    void ThreadPool::SetStatus(TaskId id, ThreadPoolTaskResult status)
    {
        // Id 1 maps to slot 0. Growing the table fills the skipped slots with Invalid.
        const std::size_t index = std::size_t(id - 1);
        if (index >= m_Status.size())
            m_Status.resize(index + 1, ThreadPoolTaskResult::Invalid);
        m_Status[index] = status;
    }

    ThreadPool::ForegroundScope::ForegroundScope(ThreadPool& pool) : m_Pool(pool)
    {
        std::lock_guard lock(m_Pool.m_Mutex);
        // Only the change from 0 to 1 live scopes alters priority; nested scopes just count.
        if (m_Pool.m_Foreground++ == 0)
            m_Pool.SetWorkersBackground(false);
    }

    ThreadPool::ForegroundScope::~ForegroundScope()
    {
        std::lock_guard lock(m_Pool.m_Mutex);
        // Only the last scope to end puts the workers back to idle priority.
        if (--m_Pool.m_Foreground == 0)
            m_Pool.SetWorkersBackground(true);
    }

    void ThreadPool::SetWorkersBackground(bool background)
    {
        // Has no effect on pools created without background.
        if (m_Background)
            for (std::thread& worker : m_Workers)
                Win32::SetThreadBackgroundMode(worker.native_handle(), background);
    }

    ThreadPoolTaskResult ThreadPool::GetStatus(TaskId id) const
    {
        std::lock_guard lock(m_Mutex);
        // Ids below 1, including NoTask, give Invalid.
        if (id < 1 || std::size_t(id - 1) >= m_Status.size())
            return ThreadPoolTaskResult::Invalid;
        return m_Status[std::size_t(id - 1)];
    }

    ThreadPoolTaskResult ThreadPool::WaitForTask(TaskId id)
    {
        if (id == NoTask)
            return ThreadPoolTaskResult::Invalid;

        // The mutex is recursive, so GetStatus and SetStatus may lock it again inside this lock.
        std::unique_lock lock(m_Mutex);
        const ThreadPoolTaskResult status = GetStatus(id);
        if (status == ThreadPoolTaskResult::Waiting)
        {
            Task task;
            // Removing the task from the queue while the lock is held means no worker can also run
            // it.
            for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it)
            {
                if (it->id == id)
                {
                    task = std::move(it->task);
                    m_Queue.erase(it);
                    break;
                }
            }
            if (!task)
                return ThreadPoolTaskResult::Waiting;
            SetStatus(id, ThreadPoolTaskResult::Running);
            // The task runs unlocked, so it may add or wait for other tasks, and workers keep
            // going meanwhile.
            lock.unlock();

            // Inline runs have no guard: the caller sees the task's exception.
            ThreadPoolTaskResult result = ThreadPoolTaskResult::Failed;
            try
            {
                result = FinalStatus(task());
            }
            catch (...)
            {
                // The lock is taken again before writing the status; rethrowing then passes the
                // exception to the caller.
                lock.lock();
                SetStatus(id, ThreadPoolTaskResult::Failed);
                throw;
            }
            lock.lock();
            SetStatus(id, result);
            return result;
        }
        // Invalid or a final status is returned at once.
        if (status != ThreadPoolTaskResult::Running)
            return status;

        // Finishing workers release the semaphore once per waiting caller.
        const ForegroundScope foreground(*this);
        // Counted before unlocking, so a worker that finishes after this point releases the
        // semaphore for this caller.
        ++m_Waiters;
        lock.unlock();
        for (;;)
        {
            // The 100 ms timeout makes the loop recheck the status even when no release arrives.
            const Win32::DWORD wait = Win32::WaitForSingleObject(m_Semaphore.Get(), 100);
            lock.lock();
            // Any other wait result undoes the count. On the way out, the unique_lock and the
            // ForegroundScope undo themselves.
            if (wait != Win32::WAIT_OBJECT_0 && wait != Win32::WAIT_TIMEOUT)
            {
                --m_Waiters;
                throw std::runtime_error("Failed to wait for semaphore (timed)");
            }
            const ThreadPoolTaskResult now = GetStatus(id);
            // Leaves on Success, Failed, Cancelled or Invalid; otherwise waits again.
            if (now != ThreadPoolTaskResult::Waiting && now != ThreadPoolTaskResult::Running)
            {
                --m_Waiters;
                return now;
            }
            lock.unlock();
        }
    }

    void ThreadPool::WorkerMain(int index)
    {
        {
            // A caller may already be waiting: then the worker starts at normal priority.
            std::lock_guard lock(m_Mutex);
            // Checked under the lock, so a scope created before this point keeps the worker at
            // normal priority.
            if (m_Background && m_Foreground == 0)
                Win32::SetThreadBackgroundMode(true);
        }
        Win32::SetThreadDescription("\"" + m_Name + "\" thread pool - #" + std::to_string(index));

        while (!m_Stop.load(std::memory_order_acquire))
        {
            std::unique_lock lock(m_Mutex);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            // On timeout with an empty queue the loop goes round again and rechecks m_Stop.
            if (!m_Condition.wait_until(lock, deadline,
                                        [this] { return !m_Queue.empty() || m_Stop.load(std::memory_order_acquire); }))
                continue;
            // The predicate can be true because of m_Stop alone, with nothing queued.
            if (m_Queue.empty())
                continue;
            QueuedTask queued = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Marked Running before unlocking, so WaitForTask never sees Waiting for a task that
            // has already been popped.
            SetStatus(queued.id, ThreadPoolTaskResult::Running);
            lock.unlock();

            ThreadPoolTaskResult result = ThreadPoolTaskResult::Failed;
            if (Win32::IsDebuggerPresent())
            {
                // Unguarded so that the debugger stops where the task throws.
                result = FinalStatus(queued.task());
            }
            else
            {
                try
                {
                    result = FinalStatus(queued.task());
                }
                catch (...)
                {
                    LogError() << "Unhandled exception on managed thread #" << index
                               << ".\n    Exception address: " << static_cast<const void*>(nullptr)
                               << "\n    Exception code: " << CppExceptionCode << "." << std::endl;
                    result = ThreadPoolTaskResult::Failed;
                }
            }
            // Destroys the callable and its captures before relocking, so their destructors run
            // outside the lock.
            queued.task = nullptr;
            lock.lock();
            SetStatus(queued.id, result);
            // Releases once per waiting caller, not per task. Each woken caller rechecks its own
            // task and waits again if that task is unfinished.
            if (m_Waiters > 0)
                Win32::ReleaseSemaphore(m_Semaphore.Get(), m_Waiters);
        }
    }
} // namespace Utility
