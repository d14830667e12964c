/*
 * Checks how level settings are read over nine built-in defaults, from either a "Settings" object
 * or the old top-level layout, how Get and IsTrue treat missing keys and truth texts, and which
 * audio calls StartLevelMusic makes when one level's music gives way to the next. The music tests
 * use a fixture that installs a recording audio object through SetLevelAudio. The tests then
 * compare the recorded call strings in order.
 */
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LevelFixture.h"
#include "Game/Level/LevelMusic.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    using Serialization::LevelSettings;

    // A settings case: the JSON to read, the values expected to differ from the defaults, and how
    // many old-layout warnings it should log.
    struct SettingsCase
    {
        const char* Name;
        const char* Json;
        std::vector<std::pair<std::string, std::string>> Expected; // beside the defaults
        // How many times "Old level settings detected" should be logged for this case: 1 for
        // top-level keys, 0 when a "Settings" object is used.
        int OldLayoutWarnings;
    };

    TEST(LevelSettings, ReadsOverTheNineDefaults)
    {
        // Old layout: the top-level keys are read and Pausable's boolean becomes the text "false",
        // but NextLevel is not taken. Repeated LevelNumber keys give "3", the last one. BandName's
        // number is skipped, so its default stays. A "Settings" array is not an object, so reading
        // falls back to the top level and warns.
        const SettingsCase cases[] = {
            {"old layout",
             R"({"Music": "Boss", "Pausable": false, "NextLevel": "ignored.json"})",
             {{"Music", "Boss"}, {"Pausable", "false"}},
             1},
            {"only music", R"({"Settings": {"Music": "Boss"}})", {{"Music", "Boss"}}, 0},
            {"extra key, last of a repeated key wins, non-text skipped",
             R"({"Settings": {"Custom": "x", "LevelNumber": "2", "LevelNumber": "3", "BandName": 7}})",
             {{"Custom", "x"}, {"LevelNumber", "3"}},
             0},
            {"settings that are not an object", R"({"Settings": [1], "Music": "Boss"})", {{"Music", "Boss"}}, 1},
        };
        for (const SettingsCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            rapidjson::Document document;
            document.Parse(c.Json);
            LevelSettings settings;
            // Set before reading to show that reading starts from the defaults. In the third case
            // Music comes out as the default, not "Leftover".
            settings.Set("Music", "Leftover");
            TestSupport::LogCapture log;
            Serialization::DeserializeLevelSettings(document, settings);

            LevelSettings::Map expected = LevelSettings::BuiltInDefaults();
            for (const auto& [key, text] : c.Expected)
                expected[key] = text;
            EXPECT_EQ(settings.GetValues(), expected);
            // "Custom" joins the values but not the defaults, which stay at nine.
            EXPECT_EQ(settings.GetDefaults().size(), 9u);
            EXPECT_EQ(log.Count("Old level settings detected, you should re-save this level"), c.OldLayoutWarnings);
        }
    }

    TEST(LevelSettings, OnlyTheExactTextTrueCountsAndMissingKeysAreEmpty)
    {
        LevelSettings settings;
        EXPECT_EQ(settings.Get("Music"), "Stage");
        EXPECT_EQ(settings.Get("NextLevel"), "Level_1.json");
        // The default ambient colour is stored as text, not as numbers.
        EXPECT_EQ(settings.Get("AmbientLightColor"), "(1.000000, 1.000000, 1.000000)");
        EXPECT_EQ(settings.Get("NoSuchSetting"), "");
        EXPECT_FALSE(settings.IsTrue("NoSuchSetting"));
        // Every variant here differs from "true" in case, form or spacing, and each one counts as
        // false.
        for (const char* text : {"True", "TRUE", "1", "true ", ""})
        {
            settings.Set("PersistOldMusic", text);
            EXPECT_FALSE(settings.IsTrue("PersistOldMusic")) << text;
        }
        settings.Set("PersistOldMusic", "true");
        EXPECT_TRUE(settings.IsTrue("PersistOldMusic"));
    }

    // Installs the recording audio in SetUp and removes it in TearDown. Library calls then cannot
    // reach the member after the fixture is destroyed.
    class LevelMusic : public ::testing::Test
    {
    protected:
        void SetUp() override { Serialization::SetLevelAudio(&Audio); }
        void TearDown() override { Serialization::SetLevelAudio(nullptr); }
        TestSupport::RecordingLevelAudio Audio;
    };

    // "before" keeps the default music "Stage", and "after" plays "Menu".
    TEST_F(LevelMusic, NewMusicStopsTheOldAndStartsInThisOrder)
    {
        LevelSettings before;
        LevelSettings after;
        after.Set("Music", "Menu");
        TestSupport::LogCapture log;
        // The expected calls stop the unpaused music bus, then stop the old music and a fixed list
        // of events, before the new music's volume, unpause, fade in and play.
        Serialization::StartLevelMusic(before, after);
        const std::vector<std::string> expected = {
            "StopAllBusEvents bus:/Unpaused/Music 1",
            "StopEvent Stage",
            "StopEvent Crowd",
            "StopEvent Firework",
            "StopEvent Crowd",
            "StopEvent Crowd_Victory",
            "StopEvent Crowd_Failure",
            "StopEvent Failure",
            "StopEvent Victory",
            "StopEvent Band_Danger",
            "SetEventVolume Menu 1",
            "SetEventPaused Menu 0",
            "FadeEvent Menu in 5000 0",
            "PlayEvent Menu 1",
        };
        EXPECT_EQ(Audio.Calls, expected);
        // With PersistOldMusic at its default, which is not "true", the reason is logged at level
        // 0.
        EXPECT_TRUE(log.Contains(0, "Not persisting old music: new level has \"PersistOldMusic\" = false"));
    }

    // The old level's music stops wherever it is routed ("Menu" plays on bus:/Paused/Music, which
    // the stop of the Unpaused music bus does not reach), unless the new level persists it.
    TEST_F(LevelMusic, TheOldMusicStopsOnAnyBusUnlessItPersists)
    {
        // Only the last case keeps the old music: the same event name and "true". Changing music
        // stops the old event even with persist set.
        const struct
        {
            const char* OldMusic;
            const char* NewMusic;
            const char* Persist;
            bool Stopped;
        } cases[] = {{"Menu", "Stage", "false", true},
                     {"Menu", "Stage", "true", true},
                     {"Menu", "Menu", "false", true},
                     {"Menu", "Menu", "true", false}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.OldMusic) + " to " + c.NewMusic + ", persist " + c.Persist);
            LevelSettings before;
            before.Set("Music", c.OldMusic);
            LevelSettings after;
            after.Set("Music", c.NewMusic);
            after.Set("PersistOldMusic", c.Persist);
            Audio.Calls.clear();
            Serialization::StartLevelMusic(before, after);
            EXPECT_EQ(std::count(Audio.Calls.begin(), Audio.Calls.end(), std::string("StopEvent ") + c.OldMusic),
                      c.Stopped ? 1 : 0);
        }
        // An empty old music name stops no event with an empty name.
        LevelSettings silent;
        silent.Set("Music", "");
        Audio.Calls.clear();
        Serialization::StartLevelMusic(silent, LevelSettings());
        EXPECT_EQ(std::count(Audio.Calls.begin(), Audio.Calls.end(), std::string("StopEvent ")), 0);
    }

    // Both levels play the default "Stage" and the new one persists it, so no audio call is made
    // at all.
    TEST_F(LevelMusic, PersistingMusicIsLeftAloneAndADifferentOneIsSaidWhy)
    {
        LevelSettings before;
        LevelSettings after;
        after.Set("PersistOldMusic", "true");
        Serialization::StartLevelMusic(before, after);
        EXPECT_TRUE(Audio.Calls.empty());

        // Quotes and a backslash check that the message escapes the new name as shown.
        after.Set("Music", "Say \"hi\"\\");
        TestSupport::LogCapture log;
        // The names differ, so persisting is refused and the reason is logged as a level-1
        // message.
        EXPECT_FALSE(Serialization::ShouldPersistOldMusic(before, after, true));
        EXPECT_TRUE(log.Contains(1, "Not persisting old music: old level music \"Stage\" does not match new level "
                                    "music \"Say \\\"hi\\\"\\\\\""));
    }
} // namespace
