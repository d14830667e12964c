#pragma once
// Serialization::LevelSettings: a level's named text settings (music, pausing, next level,
// loading screen, ...) over nine built-in defaults, and the one record of the current level.
// Main thread only.
#include <rapidjson/fwd.h>

#include <map>
#include <string>
#include <string_view>

namespace Serialization
{
    class LevelSettings
    {
    public:
        using Map = std::map<std::string, std::string, std::less<>>;

        // Both maps start with the nine defaults.
        LevelSettings();

        // The text in force, or the empty text when the key is absent.
        const std::string& Get(std::string_view key) const;
        void Set(std::string_view key, std::string_view text);
        // True only for the exact text "true"; an absent key is false.
        bool IsTrue(std::string_view key) const { return Get(key) == "true"; }

        const Map& GetDefaults() const { return m_Defaults; }
        const Map& GetValues() const { return m_Values; }
        // Back to the defaults.
        void Reset() { m_Values = m_Defaults; }

        static const Map& BuiltInDefaults();

    private:
        Map m_Defaults;
        Map m_Values;
    };

    // The current level's settings: the defaults until the first full level switch.
    LevelSettings& CurrentLevelSettings();

    // Reads a parsed level document's settings into `settings` (reset to its defaults first).
    // Without a "Settings" object (older files) the root's "Music" text and "Pausable" boolean are
    // taken, with one warning. A setting whose value is not a string is reported and skipped.
    void DeserializeLevelSettings(const rapidjson::Value& document, LevelSettings& settings);
} // namespace Serialization
