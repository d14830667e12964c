#pragma once
// Measures the time a scope takes and reports it when the scope ends, unless it is left by an
// exception or took less than the threshold. Belongs to the thread that created it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace Utility
{
    class ScopeTimer
    {
    public:
        enum Target : std::int32_t
        {
            Automatic = 0, // warning stream on the main thread, information stream elsewhere
            Debugger = 1,
            Info = 2,
            Warning = 3,
            Error = 4,
        };
        using ReportFunction = std::function<void(std::string_view name, std::int32_t target, float seconds)>;

        explicit ScopeTimer(std::string name);
        explicit ScopeTimer(const char* name);
        ~ScopeTimer();
        // Reports the time since start as leaving the scope would, and starts the next lap
        // there: a loop that times each of its steps reads the clock once per step.
        void Lap();
        ScopeTimer(const ScopeTimer&) = delete;
        ScopeTimer& operator=(const ScopeTimer&) = delete;

        static void DefaultPrint(std::string_view name, std::int32_t target, float seconds);

        bool active = true;
        std::int64_t start = 0;
        std::int64_t threshold = 0;
        std::int32_t target = Automatic;
        std::variant<std::string, const char*> name;
        ReportFunction report = &ScopeTimer::DefaultPrint;

    private:
        std::string_view NameView() const;
        // Reports the time from start to now when it reaches the threshold.
        void ReportUntil(std::int64_t now) const;
    };
} // namespace Utility
