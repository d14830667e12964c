#pragma once
// Engine::ScoreTracker: the statistics of the level being played, one engine system of static
// storage duration. Gameplay adds to the six counters while the level runs, the score screen
// reads them, and every level unload (a full level switch, the engine's shut-down) sets them
// back to 0; adding objects to a running level does not. StatsType names the counters and is
// stored in files by name ("KILLS_CRASH"); NONE counts nothing. Main thread only.
#include "Engine/ISystem.h"
#include "Utility/ReflectTypeInfo.h"

#include <array>
#include <cstdint>

namespace Engine
{
    class ScoreTracker final : public BaseSystem<ScoreTracker>
    {
    public:
        enum StatsType : std::int32_t
        {
            NONE = -1,
            DAMAGE_DEALT = 0,
            DEATHS = 1,
            REVIVES = 2,
            KILLS_CRASH = 3,
            KILLS_MINICRASH = 4,
            KILLS_HIHAT = 5,
        };
        static constexpr std::int32_t k_CounterCount = 6;

        // The one instance.
        static ScoreTracker& Get();

        // Adds to the counter the stat names; a stat outside 0..5 (NONE) adds nothing.
        void Add(StatsType stat, std::int32_t amount);
        // Damage counts in whole points: the fraction is dropped (12.9 adds 12). A NaN adds
        // nothing and amounts beyond the counter's range saturate.
        void AddDamage(StatsType stat, float damage);

        void Init() override {}
        void Shutdown() override {}
        void OnLevelLoad(std::string_view) override {}
        // Every counter back to 0.
        void OnLevelUnload(std::string_view levelPath) override;
        void OnEvent(const Event&) override {}
        std::int32_t HandleEvent(const Event&) override { return 0; }

        // Indexed by StatsType 0..5; read and written directly.
        std::array<std::int32_t, k_CounterCount> Counters{};

    private:
        ScoreTracker() : BaseSystem(SystemOrder::ScoreTracker) {}
        static ScoreTracker s_Instance;
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ScoreTracker::StatsType)
