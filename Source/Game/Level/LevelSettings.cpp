/*
 * Holds a level's named text settings and reads them from a parsed level document. One default
 * table is built on first use and shared; each LevelSettings copies it as its own defaults and
 * starts its working values from that copy. Get falls back to a shared empty string for absent
 * keys, and Set overwrites an existing key or inserts a new one. DeserializeLevelSettings always
 * resets first, then reads either the "Settings" object or, for older files, the root's "Music"
 * and "Pausable" members.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelSettings.h"

#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace Serialization
{
    namespace
    {
        // The ambient colour goes through %f, so it becomes "(1.000000, 1.000000, 1.000000)", well
        // inside the 96-byte buffer; every other default is a literal text.
        LevelSettings::Map MakeDefaults()
        {
            char ambient[96];
            std::snprintf(ambient, sizeof(ambient), "(%f, %f, %f)", 1.0, 1.0, 1.0);
            return {
                {"Music", "Stage"},
                {"Pausable", "true"},
                {"NextLevel", "Level_1.json"},
                {"PersistOldMusic", "false"},
                {"BandName", "Band"},
                {"AmbientLightColor", ambient},
                {"LoadingScreenEnabled", "true"},
                {"WaitForTextureLoad_Local", "false"},
                {"LevelNumber", "1"},
            };
        }

        // Get returns a reference, so an absent key needs a string that outlives the call; this
        // one lives as long as the program.
        const std::string s_Empty;
    } // namespace

    const LevelSettings::Map& LevelSettings::BuiltInDefaults()
    {
        // A function-local static, so the table is built on the first call and the language makes
        // that initialisation thread-safe.
        static const Map defaults = MakeDefaults();
        return defaults;
    }

    // m_Defaults is declared before m_Values, so it is built first and can seed m_Values; swapping
    // the declarations would copy from an unbuilt map.
    LevelSettings::LevelSettings() : m_Defaults(BuiltInDefaults()), m_Values(m_Defaults) {}

    const std::string& LevelSettings::Get(std::string_view key) const
    {
        // The std::less<> comparator lets a string_view key be looked up without building a
        // std::string.
        const auto it = m_Values.find(key);
        return it == m_Values.end() ? s_Empty : it->second;
    }

    void LevelSettings::Set(std::string_view key, std::string_view text)
    {
        const auto it = m_Values.find(key);
        // Unknown keys are added rather than rejected, so a document can carry settings beyond the
        // nine defaults.
        if (it == m_Values.end())
            m_Values.emplace(std::string(key), std::string(text));
        else
            it->second.assign(text);
    }

    LevelSettings& CurrentLevelSettings()
    {
        static LevelSettings settings;
        return settings;
    }

    void DeserializeLevelSettings(const rapidjson::Value& document, LevelSettings& settings)
    {
        // The reset comes before any check, so keys from an earlier level never survive, even when
        // the document is not an object.
        settings.Reset();
        if (!document.IsObject())
            return;
        const auto settingsMember = document.FindMember("Settings");
        if (settingsMember != document.MemberEnd() && settingsMember->value.IsObject())
        {
            for (const auto& member : settingsMember->value.GetObject())
            {
                const std::string_view key(member.name.GetString(), member.name.GetStringLength());
                RC_FAIL_COND_CONTINUE_TEXT(!member.value.IsString(), "Serialization::DeserializeLevelSettings"
                                                                         << "(): Setting \"" << key
                                                                         << "\" is not a text and is skipped");
                const std::string_view text(member.value.GetString(), member.value.GetStringLength());
                // The text is cut at its first embedded NUL; with none, find gives npos and substr
                // keeps it whole, so "Stage" stays "Stage".
                settings.Set(key, text.substr(0, text.find('\0')));
            }
            // Returning here keeps files that have a "Settings" object from reaching the legacy
            // warning.
            return;
        }

        Utility::LogWarn() << "Serialization::DeserializeLevelSettings"
                           << "(): Old level settings detected, you should re-save this level" << std::endl;
        const auto music = document.FindMember("Music");
        if (music != document.MemberEnd() && music->value.IsString())
        {
            const std::string_view text(music->value.GetString(), music->value.GetStringLength());
            settings.Set("Music", text.substr(0, text.find('\0')));
        }
        const auto pausable = document.FindMember("Pausable");
        if (pausable != document.MemberEnd() && pausable->value.IsBool())
            settings.Set("Pausable", pausable->value.GetBool() ? "true" : "false");
    }
} // namespace Serialization
