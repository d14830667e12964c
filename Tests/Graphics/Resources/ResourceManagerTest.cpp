/*
 * Exercises the generic resource manager through a test subclass whose load can be held at a gate,
 * counts finished loads and records the thread that ran the last one. Each test makes handles
 * through the manager's static create function, then drives loads, expiry, the replace modes,
 * unloads and shutdown, and reads the results through snapshots or the shared data's atom. The
 * fixture owns one manager, and its destructor resets the expiration ConVar to 10 and removes any
 * fake clock so no test inherits them. Gated tests call Close before Make so loads block,
 * AwaitEntered to know a load is really running, and Open before waiting for the load.
 */
#include "Graphics/Resources/ResourceManager.h"

#include "Common/LogCapture.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace Graphics;
using State = ResourceLoadState;
using Mode = ResourceCreateMode;

namespace
{
    // Only Value and the base fields take part in equality, so two configurations that differ only
    // in Fail or Gated compare equal; Fail makes the load report failure after creating its data.
    struct TestConfig : BaseResourceConfig
    {
        int Value = 0;
        bool Fail = false;
        bool Gated = true; // waits at the manager's gate while it is closed

        bool Equals(const BaseResourceConfig& other) const override
        {
            // The dynamic_cast makes a configuration of any other type unequal instead of
            // misreading it.
            const auto* same = dynamic_cast<const TestConfig*>(&other);
            return same && same->Value == Value && BaseResourceConfig::Equals(other);
        }
        std::shared_ptr<BaseResourceConfig> CloneResourceConfig() const override
        {
            // The copy carries Fail and Gated as well, so a cloned configuration loads the same
            // way.
            return std::make_shared<TestConfig>(*this);
        }
    };

    struct TestData : BaseResourceData
    {
        explicit TestData(int value) : Value(value) {}
        int Value;
    };

    using TestHandle = Resource<TestConfig, TestData>;

    // Returns a const pointer, so tests that need Fail or Gated const_pointer_cast it before
    // handing it over; lazy sets LazyLoad and expire sets AllowExpiration.
    std::shared_ptr<const TestConfig> Config(std::string_view name, int value = 0, bool lazy = false,
                                             bool expire = true)
    {
        auto config = std::make_shared<TestConfig>();
        config->Name = Utility::PooledString(name);
        config->Value = value;
        config->LazyLoad = lazy;
        config->AllowExpiration = expire;
        return config;
    }

    // Loads record their thread and can be held at a gate.
    class TestManager : public ResourceManager<TestConfig, TestData>
    {
    public:
        // Loads call into the manager, also cancelled ones still running: stop them all first,
        // as the engine's shut-down does.
        ~TestManager() override
        {
            // The gate opens first: a gated load still waiting would never return, and a shutdown
            // waiting for it would hang.
            Open();
            if (ShutdownOnDestroy)
                ShutdownAll();
        }
        // Cleared by a test whose manager has nothing loading, so its resources keep their state.
        bool ShutdownOnDestroy = true;
        void Init() override {}

        // A gated load counts itself in Entered and notifies under the mutex, so AwaitEntered
        // wakes, then blocks until Open. The data is created even when Fail is set, so a failed
        // resource still carries it.
        bool CreateResourceData(const TestConfig& config, std::shared_ptr<TestData>& data) override
        {
            {
                std::unique_lock lock(m_GateMutex);
                if (config.Gated)
                {
                    ++Entered;
                    m_GateChanged.notify_all();
                    m_GateChanged.wait(lock, [this] { return m_GateOpen; });
                }
            }
            // Set after the gate, so it names the thread that finished the load.
            LastLoadThread = std::this_thread::get_id();
            ++Loads;
            data = std::make_shared<TestData>(config.Value);
            return !config.Fail;
        }

        // No notify is needed: nothing waits for the gate to close.
        void Close()
        {
            std::lock_guard lock(m_GateMutex);
            m_GateOpen = false;
        }
        void Open()
        {
            std::lock_guard lock(m_GateMutex);
            m_GateOpen = true;
            m_GateChanged.notify_all();
        }
        // Waits until `count` loads have reached the gate.
        void AwaitEntered(int count)
        {
            std::unique_lock lock(m_GateMutex);
            // Entered is a plain int, read and written only under m_GateMutex.
            m_GateChanged.wait(lock, [&] { return Entered >= count; });
        }

        // s_CreateFunction is a std::function, and a later test shows that calling it once a
        // manager of this type is destroyed throws std::bad_function_call.
        TestHandle Make(std::shared_ptr<const TestConfig> config, Mode mode = Mode::GetOrCreate)
        {
            return TestHandle(s_CreateFunction(std::move(config), mode));
        }

        // Atomic because loads run on worker threads while the test thread reads them.
        std::atomic<int> Loads{0};
        int Entered = 0;
        std::atomic<std::thread::id> LastLoadThread;

    private:
        std::mutex m_GateMutex;
        std::condition_variable m_GateChanged;
        bool m_GateOpen = true;
    };

    class ResourceManagerTest : public testing::Test
    {
    protected:
        ~ResourceManagerTest() override
        {
            // Restores a 10-second expiry and the real clock for the next test.
            Utility::FindConVar("resource_expiration_time")->Set("10");
            BaseResource::SharedResourceData::SetClock(nullptr);
        }
        // The value is in seconds: with "0" every unheld resource is due on the next expiry pass.
        void ExpireAfter(std::string_view seconds) { Utility::FindConVar("resource_expiration_time")->Set(seconds); }

        TestManager manager;
    };

    // Read by FakeClock once it is installed with SetClock; the expiry test shows it counts
    // nanoseconds.
    std::int64_t s_FakeNow = 0;
    std::int64_t FakeClock() { return s_FakeNow; }
} // namespace

TEST_F(ResourceManagerTest, HandlesAndTouching)
{
    // A default handle has no shared data, so its snapshot is Uninitialized with neither config
    // nor data.
    const TestHandle empty;
    const ResourceSnapshot none = empty.GetSnapshot();
    EXPECT_EQ(none.State, State::Uninitialized);
    EXPECT_FALSE(none.Config);
    EXPECT_FALSE(none.Data);

    BaseResource::SharedResourceData::SetClock(&FakeClock);
    s_FakeNow = 1000;
    // Lazy, so no load runs and only the last-used time is observed.
    const TestHandle handle = manager.Make(Config("touch", 0, true));
    EXPECT_EQ(handle.GetSharedData()->GetLastUsed(), 1000);
    handle.GetSharedData()->GetAtom(false);
    s_FakeNow = 500; // an older clock reading never lowers the time
    // A Shutdown record keeps the config without data, so the later snapshots don't schedule a
    // lazy load; touching at 500 leaves last-used at 1000.
    handle.GetSharedData()->StoreAtom(handle.GetSharedData()->GetAtom(false)->Config, nullptr, State::Shutdown);
    handle.GetSnapshot();
    EXPECT_EQ(handle.GetSharedData()->GetLastUsed(), 1000);
    s_FakeNow = 2000;
    EXPECT_EQ(handle.GetSnapshot().State, State::Shutdown) << "touching a shut-down resource changes only the time";
    EXPECT_EQ(handle.GetSharedData()->GetLastUsed(), 2000);

    // Equal names are equal configurations for the base comparison, whatever else differs.
    BaseResourceConfig a, b;
    // a and b differ only in AllowExpiration, which the base comparison ignores.
    a.Name = b.Name = "same";
    b.AllowExpiration = true;
    EXPECT_TRUE(a.Equals(b));
}

TEST_F(ResourceManagerTest, LoadsPublishLoadedOrFailed)
{
    const TestHandle handle = manager.Make(Config("first", 7));
    const TestHandle copy = handle; // copied before the load finishes
    // A non-lazy resource is scheduled at once, so it never starts out Expired.
    EXPECT_NE(handle.GetSnapshot().State, State::Expired);
    manager.WaitForLoad(handle.GetSharedData());
    const auto loaded = copy.GetTypedSnapshot();
    EXPECT_EQ(loaded.State, State::Loaded);
    ASSERT_TRUE(loaded.Data);
    EXPECT_EQ(loaded.Data->Value, 7);
    EXPECT_EQ(BaseResourceManager::GetLoadingCount(), 0u);

    // GetOrCreate of a known name returns it unchanged, whatever the configuration.
    const TestHandle again = manager.Make(Config("first", 99));
    EXPECT_TRUE(again == handle);
    EXPECT_EQ(again.GetTypedSnapshot().Config->Value, 7);
    EXPECT_EQ(manager.Loads, 1);

    TestSupport::LogCapture log;
    auto failing = std::const_pointer_cast<TestConfig>(Config("broken", 3));
    failing->Fail = true;
    const TestHandle broken = manager.Make(failing);
    manager.WaitForAllLoads();
    const auto failed = broken.GetTypedSnapshot();
    EXPECT_EQ(failed.State, State::Failed);
    // The data created before the load returned false is published with the Failed state.
    ASSERT_TRUE(failed.Data) << "the data handed back is kept";
    EXPECT_TRUE(log.Contains(Utility::LogLevelError,
                             "Graphics::BaseResourceManager::AsyncFunc(): Failed to create resource data for broken"));
    EXPECT_EQ(broken.GetSnapshot().State, State::Failed) << "touching a failed resource changes nothing";
}

TEST_F(ResourceManagerTest, LazyResourcesLoadWhenFirstTouched)
{
    // A lazy Make registers the name but schedules nothing: Expired, no data, no load counted.
    const TestHandle lazy = manager.Make(Config("lazy", 1, true));
    EXPECT_EQ(BaseResourceManager::GetLoadingCount(), 0u);
    EXPECT_EQ(lazy.GetSharedData()->GetAtom(false)->State, State::Expired);
    EXPECT_FALSE(lazy.GetSharedData()->GetAtom(false)->Data);
    EXPECT_EQ(manager.FindResource("lazy"), lazy.GetSharedData());

    // With the gate closed, the load scheduled by the touch stays in Pending and not yet in
    // Completed.
    manager.Close();
    EXPECT_EQ(lazy.GetSnapshot().State, State::Reloading) << "the first snapshot schedules the load";
    EXPECT_EQ(manager.GetPending().count("lazy"), 1u);
    EXPECT_EQ(manager.GetCompleted().count("lazy"), 0u);
    manager.Open();
    manager.WaitForLoad(lazy.GetSharedData());
    EXPECT_EQ(lazy.GetSnapshot().State, State::Loaded);
    EXPECT_EQ(manager.Loads, 1);
}

TEST_F(ResourceManagerTest, ExpiryAndReloadOnTouch)
{
    // kept forbids expiry, expiring allows it; both load at once.
    const TestHandle kept = manager.Make(Config("kept", 1, false, false));
    const TestHandle expiring = manager.Make(Config("expiring", 2));
    manager.WaitForAllLoads();
    ExpireAfter("0");

    TestSupport::LogCapture log;
    {
        // The held snapshot adds a reference to both config and data, hence "2 config refs, 2 data
        // refs"; two passes skip it but the log line appears once.
        const ResourceSnapshot held = expiring.GetSnapshot();
        manager.ExpireUnusedResources();
        manager.ExpireUnusedResources();
        EXPECT_EQ(expiring.GetSharedData()->GetAtom(false)->State, State::Loaded) << "a held snapshot keeps the data";
    }
    int skipped = 0;
    for (const auto& line : log.Lines())
        skipped +=
            line.text.find("Skipping expiration of \"expiring\": 2 config refs, 2 data refs") != std::string::npos;
    EXPECT_EQ(skipped, 1) << "reported once while it stays held";

    // With the snapshot gone the third pass expires it: state Expired and data dropped.
    manager.ExpireUnusedResources();
    EXPECT_EQ(expiring.GetSharedData()->GetAtom(false)->State, State::Expired);
    EXPECT_FALSE(expiring.GetSharedData()->GetAtom(false)->Data);
    EXPECT_EQ(kept.GetSharedData()->GetAtom(false)->State, State::Loaded) << "expiry not allowed";

    // A touch schedules exactly one reload.
    manager.Close();
    EXPECT_EQ(expiring.GetSnapshot().State, State::Reloading);
    EXPECT_EQ(expiring.GetSnapshot().State, State::Reloading);
    manager.ExpireUnusedResources(); // a pending resource never expires
    manager.Open();
    manager.WaitForAllLoads();
    // 3 = kept, the first load of expiring, and its single reload.
    EXPECT_EQ(manager.Loads, 3);
    EXPECT_EQ(expiring.GetSnapshot().State, State::Loaded);

    // Due exactly now expires; due one nanosecond later does not.
    BaseResource::SharedResourceData::SetClock(&FakeClock);
    ExpireAfter("1");
    s_FakeNow = expiring.GetSharedData()->GetLastUsed() + 999'999'999;
    manager.ExpireUnusedResources();
    EXPECT_EQ(expiring.GetSharedData()->GetAtom(false)->State, State::Loaded);
    s_FakeNow += 1;
    manager.ExpireUnusedResources();
    EXPECT_EQ(expiring.GetSharedData()->GetAtom(false)->State, State::Expired);
}

TEST_F(ResourceManagerTest, ReplaceCancelsTheOlderLoad)
{
    TestSupport::LogCapture log;
    manager.Close();
    const TestHandle handle = manager.Make(Config("swap", 1));
    // Waiting for Entered ensures the first load is inside CreateResourceData, not still queued,
    // when Replace arrives.
    manager.AwaitEntered(1); // the first load is running, held at the gate
    const TestHandle replaced = manager.Make(Config("swap", 2), Mode::Replace);
    // The running load with Value 1 finishes after Open, but only the newer load's result is
    // published, without a failed compare-and-swap.
    EXPECT_TRUE(replaced == handle) << "the shared data stays";
    EXPECT_EQ(handle.GetSnapshot().State, State::Reloading);
    manager.Open();
    manager.WaitForAllLoads();
    const auto snapshot = handle.GetTypedSnapshot();
    EXPECT_EQ(snapshot.State, State::Loaded);
    EXPECT_EQ(snapshot.Data->Value, 2);
    EXPECT_EQ(snapshot.Config->Value, 2);
    EXPECT_FALSE(log.Contains(Utility::LogLevelWarning, "Compare-and-swap failed"));

    // Replace of a loaded resource drops its data at once.
    manager.Close();
    // The old data is cleared at once, so the snapshot is Reloading with no data while the gate is
    // closed.
    manager.Make(Config("swap", 3), Mode::Replace);
    const ResourceSnapshot reloading = handle.GetSnapshot();
    EXPECT_EQ(reloading.State, State::Reloading);
    EXPECT_FALSE(reloading.Data);
    manager.Open();
    manager.WaitForAllLoads();
    EXPECT_EQ(handle.GetTypedSnapshot().Data->Value, 3);
}

TEST_F(ResourceManagerTest, ReplaceIfDifferentKeepsEqualConfigurations)
{
    const TestHandle handle = manager.Make(Config("same", 5, false, true));
    manager.WaitForAllLoads();
    {
        const auto before = handle.GetTypedSnapshot();
        // Equal: same resource, same data, only the flags taken over (in a newly published record).
        const TestHandle kept = manager.Make(Config("same", 5, false, false), Mode::ReplaceIfDifferent);
        const auto after = kept.GetTypedSnapshot();
        EXPECT_TRUE(kept == handle);
        EXPECT_EQ(after.Data, before.Data);
        EXPECT_EQ(after.State, State::Loaded);
        EXPECT_FALSE(after.Config->AllowExpiration);
        EXPECT_TRUE(before.Config->AllowExpiration) << "the shared record is never written";
        EXPECT_EQ(manager.Loads, 1);
    }

    // An expired resource comes back when the equal configuration is not lazy.
    manager.Make(Config("same", 5, false, true), Mode::ReplaceIfDifferent);
    ExpireAfter("0");
    {
        ResourceSnapshot drop = handle.GetSnapshot();
    }
    manager.ExpireUnusedResources();
    ASSERT_EQ(handle.GetSharedData()->GetAtom(false)->State, State::Expired);
    // The configuration is equal but the resource is Expired and not lazy, so a load is scheduled;
    // Loads becomes 2.
    manager.Make(Config("same", 5, false, true), Mode::ReplaceIfDifferent);
    manager.WaitForAllLoads();
    EXPECT_EQ(handle.GetSharedData()->GetAtom(false)->State, State::Loaded);
    EXPECT_EQ(manager.Loads, 2);

    // Different: behaves as Replace.
    manager.Make(Config("same", 6), Mode::ReplaceIfDifferent);
    manager.WaitForAllLoads();
    EXPECT_EQ(handle.GetTypedSnapshot().Data->Value, 6);
}

TEST_F(ResourceManagerTest, WaitForLoadRunsAQueuedLoadOnTheWaitingThread)
{
    // Hold every worker at the gate so the last load stays queued.
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    manager.Close();
    std::vector<TestHandle> blockers;
    for (int i = 0; i < workers; ++i)
        blockers.push_back(manager.Make(Config("blocker" + std::to_string(i))));
    // Waiting for every blocker to enter occupies those loads at the gate, so the next load stays
    // queued.
    manager.AwaitEntered(workers);
    auto ungated = std::const_pointer_cast<TestConfig>(Config("queued", 4));
    // Ungated so that, run on this thread, the load does not block at the closed gate.
    ungated->Gated = false;
    const TestHandle queued = manager.Make(ungated);
    manager.WaitForLoad(queued.GetSharedData());
    // The recorded thread is the test thread, showing WaitForLoad ran the queued load itself.
    EXPECT_EQ(manager.LastLoadThread.load(), std::this_thread::get_id());
    EXPECT_EQ(queued.GetSnapshot().State, State::Loaded);

    manager.Open();
    manager.WaitForAllLoads();
    for (const TestHandle& blocker : blockers)
        EXPECT_EQ(blocker.GetSnapshot().State, State::Loaded);
    // Waiting for a loaded resource, or one without a scheduled load, returns at once.
    manager.WaitForLoad(queued.GetSharedData());
    manager.WaitForLoad(manager.Make(Config("idle", 1, true)).GetSharedData());
}

TEST_F(ResourceManagerTest, UnloadReloadAndShutdown)
{
    const TestHandle a = manager.Make(Config("a", 1));
    manager.WaitForAllLoads();
    // Without forget the name stays registered: state Shutdown, and GetOrCreate returns the same
    // handle without loading.
    manager.UnloadResource("a", false);
    EXPECT_EQ(a.GetSnapshot().State, State::Shutdown);
    EXPECT_TRUE(manager.Make(Config("a", 9)) == a) << "the shut-down resource is still known";

    // Unloading with a stand-in configuration lets the old one go without a load; Replace loads
    // the resource again.
    const TestHandle held = manager.Make(Config("held", 5));
    manager.WaitForAllLoads();
    std::weak_ptr<const BaseResourceConfig> oldConfig = held.GetSharedData()->GetAtom(false)->Config;
    const int loadsBefore = manager.Loads;
    // The given configuration replaces the old one, which is freed (the weak pointer expires); the
    // state is Shutdown and no load runs.
    manager.UnloadResource("held", Config("held", 6));
    EXPECT_TRUE(oldConfig.expired());
    EXPECT_EQ(held.GetSnapshot().State, State::Shutdown);
    EXPECT_EQ(held.GetTypedSnapshot().Config->Value, 6);
    EXPECT_EQ(manager.Loads, loadsBefore);
    manager.UnloadResource("nobody", Config("nobody")); // changes nothing
    EXPECT_EQ(manager.FindResource("nobody"), nullptr);
    // Replace loads a shut-down resource again, here with Value 7.
    EXPECT_TRUE(manager.Make(Config("held", 7), Mode::Replace) == held);
    manager.WaitForAllLoads();
    EXPECT_EQ(held.GetTypedSnapshot().Data->Value, 7);

    // A pending load is discarded by an unload.
    manager.Close();
    const TestHandle b = manager.Make(Config("b", 2));
    manager.UnloadResource("b", false);
    manager.Open();
    manager.WaitForAllLoads();
    EXPECT_EQ(b.GetSnapshot().State, State::Shutdown);

    // Reload brings back every completed resource, whatever its state.
    auto failing = std::const_pointer_cast<TestConfig>(Config("c", 3));
    failing->Fail = true;
    const TestHandle c = manager.Make(failing);
    const TestHandle lazy = manager.Make(Config("d", 4, true));
    manager.WaitForAllLoads();
    manager.Close();
    // Run through the console command while the gate is closed: a and b (shut down), c (failed)
    // and d (lazy, never touched) all become Reloading.
    Utility::FindConCommand("resource_reload_all")->Invoke(Utility::CmdString(std::string("resource_reload_all")));
    EXPECT_TRUE(manager.GetCompleted().empty());
    for (const TestHandle* h : {&a, &b, &c, &lazy})
        EXPECT_EQ(h->GetSharedData()->GetAtom(false)->State, State::Reloading);
    manager.Open();
    manager.WaitForAllLoads();
    EXPECT_EQ(a.GetSnapshot().State, State::Loaded);
    EXPECT_EQ(lazy.GetSnapshot().State, State::Loaded);

    // With forget the name is new again; old handles keep the shut-down resource.
    manager.UnloadResource("a", true);
    EXPECT_EQ(manager.FindResource("a"), nullptr);
    const TestHandle fresh = manager.Make(Config("a", 10, true));
    EXPECT_FALSE(fresh == a);
    EXPECT_EQ(a.GetSnapshot().State, State::Shutdown);
    manager.UnloadResource("nobody", true); // changes nothing

    // ShutdownAll stops the loading pool, empties Completed and leaves live resources Shutdown.
    manager.ShutdownAll();
    EXPECT_FALSE(BaseResourceManager::IsLoadingPoolRunning());
    EXPECT_TRUE(manager.GetCompleted().empty());
    EXPECT_EQ(fresh.GetSnapshot().State, State::Shutdown);
    // After shutdown a non-lazy Make aborts with this message, while a lazy one schedules nothing
    // and returns.
    EXPECT_DEATH(manager.Make(Config("late", 1)), "cannot load late after the loading pool has been shut down");
    EXPECT_NO_THROW(manager.Make(Config("late lazy", 1, true)));
}

TEST_F(ResourceManagerTest, HandlesOutliveTheirManager)
{
    TestHandle orphan;
    {
        TestManager own;
        // The lazy resource is never touched, so it stays Expired.
        own.ShutdownOnDestroy = false; // nothing is loading: its resources stay Expired
        orphan = own.Make(Config("orphan", 1, true));
    }
    EXPECT_EQ(orphan.GetSnapshot().State, State::Expired) << "touching no longer reaches the manager";
    // Destroying own left the static create function empty even though the fixture's manager of
    // the same type still lives.
    EXPECT_THROW(TestHandle(ResourceManager<TestConfig, TestData>::s_CreateFunction(Config("x"), Mode::GetOrCreate)),
                 std::bad_function_call);
}

TEST_F(ResourceManagerTest, ManyThreadsCreateTouchAndExpire)
{
    ExpireAfter("0");
    TestSupport::LogCapture log;
    constexpr int Names = 64;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Six threads create and touch random names, some lazy, and sometimes wait, while this thread
    // keeps expiring and now and then reloads everything.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Seeded by the thread index, so each thread's sequence of names repeats across
                // runs; only the scheduling varies.
                std::mt19937 random(t);
                while (!stop)
                {
                    const std::string name = "stress" + std::to_string(random() % Names);
                    const TestHandle handle(manager.GetOrCreate(Config(name, t, random() % 2 == 0)));
                    const ResourceSnapshot snapshot = handle.GetSnapshot();
                    if (snapshot.Data)
                    {
                        // Invariant under contention: data is seen only with the Loaded or Failed
                        // state.
                        EXPECT_TRUE(snapshot.State == State::Loaded || snapshot.State == State::Failed);
                    }
                    if (random() % 8 == 0)
                        manager.WaitForLoad(handle.GetSharedData());
                }
            });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until)
    {
        manager.ExpireUnusedResources();
        if (random() % 64 == 0)
            manager.ReloadAll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    // After all threads stop: nothing is loading, no publication or completion lookup failed, and
    // more than 32 loads ran.
    manager.WaitForAllLoads();
    EXPECT_EQ(BaseResourceManager::GetLoadingCount(), 0u);
    EXPECT_FALSE(log.Contains(Utility::LogLevelWarning, "Compare-and-swap failed"));
    EXPECT_FALSE(log.Contains(Utility::LogLevelWarning, "Failed to find completed resource"));
    EXPECT_GT(manager.Loads, Names / 2);
}
