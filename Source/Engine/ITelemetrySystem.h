#pragma once
// Engine::ITelemetrySystem: how the transform, combat and health components report what happens
// while the program records telemetry (started with "-telemetry"); the input reaches the same
// recorder through Input::ITelemetryRecorder. The telemetry system, above this layer, installs
// itself; until it does, and in tests that install nothing, GetTelemetrySystem() answers with a
// recorder that is never enabled and keeps nothing. Main thread only.

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Engine
{
    class ITelemetrySystem
    {
    public:
        virtual ~ITelemetrySystem();

        // True when the command line holds "-telemetry"; every operation below asks it first.
        virtual bool IsEnabled() = 0;
        // A position sample of a live object (sampled at most every t_heatmap_interval seconds).
        virtual void RecordPosition(const std::uint64_t& objectId, const glm::vec2& position) = 0;
        // An attack of a combo started by a live object.
        virtual void RecordCombo(const std::uint64_t& objectId, std::string_view comboName,
                                 std::int32_t attackNumber) = 0;
        // A live object took damage; the attacker may be gone already.
        virtual void RecordDamage(const std::uint64_t& objectId, const std::uint64_t& attackerId, float damage) = 0;
        // Write the recorded data; false when the file could not be written (the data stays).
        virtual bool WriteFile(const std::filesystem::path& path) = 0;
        virtual bool WriteDefaultFile() = 0;
        virtual void Clear() = 0;
    };

    ITelemetrySystem& GetTelemetrySystem();
    // Null restores the recorder that keeps nothing. The system must outlive its installation.
    void SetTelemetrySystem(ITelemetrySystem* system);
} // namespace Engine
