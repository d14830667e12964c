/*
 * Gives callers a telemetry recorder without a null check: the installed one when set, otherwise a
 * built-in one that is never enabled. SetTelemetrySystem only swaps the pointer, so whoever
 * installs a recorder keeps owning it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ITelemetrySystem.h"

namespace Engine
{
    namespace
    {
        class DisabledTelemetry final : public ITelemetrySystem
        {
        public:
            // Reporting false lets callers skip computing what they would record.
            bool IsEnabled() override { return false; }
            void RecordPosition(const std::uint64_t&, const glm::vec2&) override {}
            void RecordCombo(const std::uint64_t&, std::string_view, std::int32_t) override {}
            void RecordDamage(const std::uint64_t&, const std::uint64_t&, float) override {}
            // With nothing kept there is nothing to write, so writing counts as a success.
            bool WriteFile(const std::filesystem::path&) override { return true; }
            bool WriteDefaultFile() override { return true; }
            void Clear() override {}
        };

        // Constant-initialised, so a system installing itself during static initialisation finds
        // the pointer already in place.
        constinit ITelemetrySystem* s_Installed = nullptr;

        // A function-local static is built on first use, whenever that first lookup happens.
        ITelemetrySystem& Disabled()
        {
            static DisabledTelemetry disabled;
            return disabled;
        }
    } // namespace

    ITelemetrySystem::~ITelemetrySystem() = default;

    ITelemetrySystem& GetTelemetrySystem() { return s_Installed ? *s_Installed : Disabled(); }

    void SetTelemetrySystem(ITelemetrySystem* system) { s_Installed = system; }
} // namespace Engine
