/*
 * Checks the telemetry singleton end to end: nothing is recorded or written unless the command
 * line carries "-telemetry", positions are sampled by interval, axis runs merge while button
 * events append, and the records are written as a JSON document. Files are written on level
 * unload, by the t_write console command and by WriteFile, and are named from the level, the user
 * and the time. The fixture re-enables the switch, clears the data, resets the loaded level and
 * deletes the output folder before each test, and undoes this afterwards, because the singleton's
 * state outlives each test. Time stamps come from Engine::TotalTime, which tests set in seconds
 * through SetSeconds.
 */
#include "Systems/TelemetrySystem.h"

#include "Common/ComponentFixture.h"
#include "Common/FileText.h"
#include "Common/LogCapture.h"
#include "Engine/FrameClock.h"
#include "Utility/CmdString.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"

#include <gmock/gmock.h>
#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;
using Input::Status;

namespace
{
    // Splits the line into words, looks the command up by its first word and invokes it with all
    // the words. The ASSERT only leaves this helper, so an unknown command fails the test while
    // the caller carries on.
    void RunCommand(const std::string& line)
    {
        const Utility::CmdString command(line);
        Utility::ConCommand* found = Utility::FindConCommand(command[0]);
        ASSERT_NE(found, nullptr) << line;
        found->Invoke(command);
    }

    // TotalTime is in nanoseconds; llround rather than truncation keeps float error in seconds *
    // 1e9 from dropping a nanosecond off values such as 12.345.
    void SetSeconds(double seconds) { Engine::TotalTime = std::int64_t(std::llround(seconds * 1e9)); }

    // A missing folder gives an empty list, so tests can expect "no files" whether or not the
    // folder was made.
    std::vector<fs::path> FilesIn(const fs::path& folder)
    {
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                files.push_back(entry.path());
        return files;
    }
} // namespace

class TelemetryTest : public TestSupport::ComponentFixture
{
protected:
    // One instance is shared by every test, which is why SetUp and TearDown reset its data.
    TelemetrySystem& telemetry = TelemetrySystem::Get();

    void SetUp() override
    {
        // The switch is set before Clear and OnLevelLoad, so the reset runs on an enabled system.
        Enable(true);
        telemetry.Clear();
        // An empty level name keeps a level loaded by an earlier test out of file names written
        // here.
        telemetry.OnLevelLoad("");
        fs::remove_all(TelemetrySystem::Folder());
        Engine::TotalTime = 0;
    }

    void TearDown() override
    {
        telemetry.Clear();
        Enable(false);
        fs::remove_all(TelemetrySystem::Folder());
        // Puts the sampling interval variable back to the default the last test checks, in case a
        // test changed it.
        Utility::FindConVar("t_heatmap_interval")->Set("0.05");
        Engine::TotalTime = 0;
        ComponentFixture::TearDown();
    }

    void Enable(bool on)
    {
        const char* with[] = {"rattlecage", "-telemetry"};
        Utility::CommandLine::Clear();
        // With on == false only the program name is parsed, so the switch is absent; ForgetEnabled
        // follows so the system does not keep its earlier answer about the switch.
        Utility::CommandLine::Parse(on ? 2 : 1, with);
        telemetry.ForgetEnabled();
    }

    static std::uint64_t MakeNamed(const std::string& name, bool withTransform, glm::vec3 at = {})
    {
        // Objects without a transform come from plain CreateGameObject; the damage and combo test
        // uses one to get a non-finite position.
        const std::uint64_t id = withTransform ? MakeObjectAt(at) : Engine::CreateGameObject();
        Engine::GetGameObject(id).SetName(name);
        return id;
    }

    // at() throws for an object without a record, so a missing record fails loudly instead of
    // reading an empty default.
    const TelemetrySystem::GameObjectData& DataOf(std::uint64_t id) { return telemetry.GetObjectData().at(id); }
};

TEST_F(TelemetryTest, WithoutSwitchNothingIsRecordedOrWrittenButTheFolderIsMade)
{
    Enable(false);
    const std::uint64_t id = MakeNamed("Hero", true);
    telemetry.RecordPosition(id, {1, 2});
    telemetry.RecordCombo(id, "Jab", 0);
    telemetry.RecordDamage(id, id, 3.0f);
    telemetry.RecordKey(Input::ComputerKey::W, Status::Press);
    telemetry.RecordJoystickAxis(Input::Joystick::Joystick0, Input::JoystickAxis::LeftStickX, 0.5f);
    telemetry.RecordMouseButton(Input::MouseButton::Left, Status::Press, {0, 0});
    EXPECT_TRUE(telemetry.GetObjectData().empty());
    EXPECT_TRUE(telemetry.GetInputData().m_KBButtons.empty());
    EXPECT_TRUE(telemetry.GetInputData().m_JoyAxes.empty());

    TestSupport::LogCapture log;
    RunCommand("t_write anything.json");
    // With the switch off WriteFile reports success although, as the next line checks, no file is
    // made.
    EXPECT_TRUE(telemetry.WriteFile(TelemetrySystem::Folder().parent_path() / "never.json"));
    EXPECT_FALSE(fs::exists(TelemetrySystem::Folder().parent_path() / "never.json"));
    EXPECT_EQ(log.All(), "");

    // Unloading still makes the output folder, but writes nothing into it.
    telemetry.OnLevelUnload("levels/Level_1.json");
    EXPECT_TRUE(fs::is_directory(TelemetrySystem::Folder()));
    EXPECT_TRUE(FilesIn(TelemetrySystem::Folder()).empty());
}

TEST_F(TelemetryTest, PositionsAreSampledByIntervalAndStillObjectsOnlyCount)
{
    const std::uint64_t id = MakeNamed("Walker", true);
    struct Step
    {
        double seconds;
        glm::vec2 position;
    };
    // First sample, too soon (same and moved), then still for three calls, then a move that
    // starts a new entry, too soon after it, and a move once the interval has passed again.
    const Step steps[] = {{1.00, {0, 0}}, {1.02, {0, 0}}, {1.04, {9, 9}}, {1.06, {0, 0}}, {1.07, {0, 0}},
                          {1.50, {0, 0}}, {1.60, {5, 0}}, {1.62, {6, 0}}, {1.70, {7, 0}}};
    // With the default interval of 0.05 s: 1.00 makes the first entry; 1.02 and 1.04 come too soon
    // and are dropped even though 1.04 moved; 1.06, 1.07 and 1.50 stay in place and raise the
    // count to 4; 1.60 moves and starts entry two; 1.62 comes too soon; 1.70 moves and starts
    // entry three.
    for (const Step& step : steps)
    {
        SetSeconds(step.seconds);
        telemetry.RecordPosition(id, step.position);
    }
    const auto& entries = DataOf(id).m_Positions.m_Entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_Position, glm::vec2(0, 0));
    EXPECT_EQ(entries[0].m_Count, 4u);
    EXPECT_FLOAT_EQ(entries[0].m_Time, 1.0f);
    EXPECT_EQ(entries[1].m_Position, glm::vec2(5, 0));
    EXPECT_EQ(entries[1].m_Count, 1u);
    EXPECT_FLOAT_EQ(entries[1].m_Time, 1.6f);
    EXPECT_EQ(entries[2].m_Position, glm::vec2(7, 0));
    // Only the third entry's position is checked; its count and time follow the same rule as the
    // second's.
    EXPECT_EQ(DataOf(id).m_Name, "Walker");

    // The name is taken once, when the entry is made.
    Engine::GetGameObject(id).SetName("Renamed");
    // TotalTime is still 1.70, so this sample comes too soon after the last entry and is dropped;
    // only the name is checked.
    telemetry.RecordPosition(id, {8, 0});
    EXPECT_EQ(DataOf(id).m_Name, "Walker");
}

TEST_F(TelemetryTest, AxisRunsMergeButtonsAppendEveryEvent)
{
    // A hundred equal values in a row make one event with a count of 100; the change to 0.0 opens
    // a second event.
    for (int frame = 0; frame < 100; ++frame)
        telemetry.RecordJoystickAxis(Input::Joystick::Joystick1, Input::JoystickAxis::LeftTrigger, 0.5f);
    for (int frame = 0; frame < 3; ++frame)
        telemetry.RecordJoystickAxis(Input::Joystick::Joystick1, Input::JoystickAxis::LeftTrigger, 0.0f);
    // at() throws if the joystick or the axis has no events.
    const auto& events =
        telemetry.GetInputData().m_JoyAxes.at(Input::Joystick::Joystick1).at(Input::JoystickAxis::LeftTrigger);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_Value, 0.5f);
    EXPECT_EQ(events[0].m_Count, 100u);
    EXPECT_EQ(events[1].m_Value, 0.0f);
    EXPECT_EQ(events[1].m_Count, 3u);

    telemetry.RecordKey(Input::ComputerKey::Space, Status::Press);
    telemetry.RecordKey(Input::ComputerKey::Space, Status::Press);
    telemetry.RecordJoystickButton(Input::Joystick::Joystick0, Input::JoystickButton::A, Status::Release);
    telemetry.RecordJoystickButton(Input::Joystick::Joystick0, Input::JoystickButton::A, Status::Release);
    // Button and key events are not merged: two identical presses give two events.
    EXPECT_EQ(telemetry.GetInputData().m_KBButtons.at(Input::ComputerKey::Space).size(), 2u);
    EXPECT_EQ(telemetry.GetInputData().m_JoyButtons.at(Input::Joystick::Joystick0).at(Input::JoystickButton::A).size(),
              2u);
}

TEST_F(TelemetryTest, DamageNamesTheAttackerOrNullAndCombosWithoutTransformStayWellFormed)
{
    const std::uint64_t victim = MakeNamed("Victim", false);
    const std::uint64_t attacker = MakeNamed("Brute", true);
    telemetry.RecordDamage(victim, attacker, 2.5f);
    // The attacker is erased straight from the store, so its id no longer resolves when the second
    // damage is recorded.
    Engine::GetGameObjectStore().erase(attacker);
    telemetry.RecordDamage(victim, attacker, 4.0f);
    const auto& events = DataOf(victim).m_Damage.m_Events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_AttackerName, "Brute");
    // The attacker's name is looked up at record time; an id that no longer resolves is recorded
    // as "(null)".
    EXPECT_EQ(events[1].m_AttackerName, "(null)");
    EXPECT_EQ(events[1].m_Damage, 4.0f);

    telemetry.RecordCombo(victim, "Flail", 3);
    // The victim has no transform, so the combo's position is NaN; the position sample holds NaN
    // and infinity.
    telemetry.RecordPosition(victim, {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()});
    EXPECT_TRUE(std::isnan(DataOf(victim).m_Combos.m_Attacks.at(0).m_Position.x));

    // Numbers JSON cannot hold become null, and the document still parses.
    TestSupport::LogCapture log;
    const std::string text = telemetry.WriteDocument();
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError()) << text;
    // Only the victim has records, so it is the first and only object in the document.
    const auto& record = document["PerObjectData"][0];
    EXPECT_TRUE(record["m_Combos"]["m_Attacks"][0]["m_Position"][0].IsNull());
    EXPECT_TRUE(record["m_Positions"]["m_Entries"][0]["m_Position"][1].IsNull());
    EXPECT_EQ(record["m_Combos"]["m_Attacks"][0]["m_AttackNumber"].GetInt(), 3);
    // Each non-finite number is written as null and reported as an error, yet the document stays
    // valid JSON.
    EXPECT_TRUE(log.Contains(2, "RapidJSON serialization of \"m_Position\" failed"));
}

TEST_F(TelemetryTest, EmptyDocument)
{
    // Right after the fixture's reset every collection is empty, yet all four input maps are still
    // written.
    EXPECT_EQ(telemetry.WriteDocument(), "{\n"
                                         "  \"PerObjectData\": [],\n"
                                         "  \"InputData\": {\n"
                                         "    \"m_JoyAxes\": {},\n"
                                         "    \"m_JoyButtons\": {},\n"
                                         "    \"m_KBButtons\": {},\n"
                                         "    \"m_MouseButtons\": {}\n"
                                         "  }\n"
                                         "}");
}

TEST_F(TelemetryTest, GoldenDocument)
{
    // The transform's position (3, 4) is what the combo records, without z, as the golden
    // "m_Position": [3.0, 4.0] shows.
    const std::uint64_t hero = MakeNamed("Hero", true, {3, 4, 0});
    SetSeconds(12.345);
    telemetry.RecordPosition(hero, {1.5f, -2.0f});
    telemetry.RecordCombo(hero, "Jab \"1\"", 2);
    // No object has id 999999, so the damage event names "(null)".
    telemetry.RecordDamage(hero, 999999, 1.0f);
    telemetry.RecordKey(Input::ComputerKey::W, Status::Press);
    telemetry.RecordKey(Input::ComputerKey::Esc, Status::Release);
    telemetry.RecordMouseButton(Input::MouseButton::Left, Status::Release, {5, 6});
    // Two equal axis values make one event with "m_Count": 2.
    telemetry.RecordJoystickAxis(Input::Joystick::Joystick0, Input::JoystickAxis::RightStickY, 0.1f);
    telemetry.RecordJoystickAxis(Input::Joystick::Joystick0, Input::JoystickAxis::RightStickY, 0.1f);
    telemetry.RecordJoystickButton(Input::Joystick::Joystick1, Input::JoystickButton::DPadUp, Status::Press);

    const fs::path file = TelemetrySystem::Folder() / "golden.json";
    // WriteFile does not create missing parent folders (see FailedWriteReportsAndKeepsTheData), so
    // the folder is made here.
    fs::create_directories(file.parent_path());
    TestSupport::LogCapture log;
    ASSERT_TRUE(telemetry.WriteFile(file));
    // Level 0 receives exactly one line before the write and one after it.
    EXPECT_EQ(log.Texts(0),
              (std::vector<std::string>{"Writing telemetry data to \"" + file.string() + "\"...",
                                        "Finished writing telemetry data to \"" + file.string() + "\"."}));
    // Within each object member names come out in alphabetical order (Esc before W, m_Combos
    // before m_Damage), floats keep a decimal point (1.0), and quotes in names are escaped.
    const std::string golden = R"json({
  "PerObjectData": [{
      "m_Combos": {
        "m_Attacks": [{
            "m_AttackNumber": 2,
            "m_Name": "Jab \"1\"",
            "m_Position": [3.0, 4.0],
            "m_Time": 12.345
          }]
      },
      "m_Damage": {
        "m_Events": [{
            "m_AttackerName": "(null)",
            "m_Damage": 1.0,
            "m_Time": 12.345
          }]
      },
      "m_Name": "Hero",
      "m_Positions": {
        "m_Entries": [{
            "m_Count": 1,
            "m_Position": [1.5, -2.0],
            "m_Time": 12.345
          }]
      }
    }],
  "InputData": {
    "m_JoyAxes": {
      "Joystick0": {
        "RightStickY": [{
            "m_Count": 2,
            "m_Time": 12.345,
            "m_Value": 0.1
          }]
      }
    },
    "m_JoyButtons": {
      "Joystick1": {
        "DPadUp": [{
            "m_Status": "Press",
            "m_Time": 12.345
          }]
      }
    },
    "m_KBButtons": {
      "Esc": [{
          "m_Status": "Release",
          "m_Time": 12.345
        }],
      "W": [{
          "m_Status": "Press",
          "m_Time": 12.345
        }]
    },
    "m_MouseButtons": {
      "Left": [{
          "m_Position": [5.0, 6.0],
          "m_Status": "Release",
          "m_Time": 12.345
        }]
    }
  }
})json";
    EXPECT_EQ(TestSupport::ReadFileText(file), golden);
}

TEST_F(TelemetryTest, UnloadWritesTheLoadedLevelsFileAndClearsOnlyAfterSuccess)
{
    const std::uint64_t id = MakeNamed("Hero", true);
    telemetry.OnLevelLoad("levels/Level_1.json");
    telemetry.RecordPosition(id, {1, 1});

    // The folder cannot be made (a file stands in its place): reported, nothing cleared.
    fs::create_directories(TelemetrySystem::Folder().parent_path());
    // A plain file at the folder's path makes creating the folder fail.
    std::ofstream(TelemetrySystem::Folder()) << "in the way";
    {
        TestSupport::LogCapture log;
        telemetry.OnLevelUnload("levels/mainmenu.json");
        EXPECT_TRUE(log.Contains(2, "Failed to create \"" + TelemetrySystem::Folder().string() + "\": "));
    }
    // The failed write leaves the recorded data in place.
    EXPECT_EQ(telemetry.GetObjectData().size(), 1u);
    fs::remove(TelemetrySystem::Folder());

    // At a switch the loader passes the next level's path; the file is named after the level
    // the data belongs to.
    telemetry.OnLevelUnload("levels/mainmenu.json");
    EXPECT_TRUE(telemetry.GetObjectData().empty());
    const std::vector<fs::path> files = FilesIn(TelemetrySystem::Folder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0].filename().string(),
                testing::MatchesRegex("Level_1_.+_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.json"));
    EXPECT_NE(TestSupport::ReadFileText(files[0]).find("\"m_Name\": \"Hero\""), std::string::npos);
}

TEST_F(TelemetryTest, FailedWriteReportsAndKeepsTheData)
{
    const std::uint64_t id = MakeNamed("Hero", true);
    telemetry.RecordPosition(id, {1, 1});
    const fs::path blocked = TelemetrySystem::Folder() / "taken";
    fs::create_directories(blocked / "inside");
    TestSupport::LogCapture log;
    // The target is an existing folder, so the write fails and the folder and its contents stay
    // untouched.
    EXPECT_FALSE(telemetry.WriteFile(blocked));
    // The missing "missing" folder is not created, so this write fails as well.
    EXPECT_FALSE(telemetry.WriteFile(TelemetrySystem::Folder() / "missing" / "x.json"));
    EXPECT_EQ(log.Count("Failed to write telemetry data to \""), 2);
    EXPECT_EQ(log.Count("Finished writing"), 0);
    EXPECT_EQ(telemetry.GetObjectData().size(), 1u);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

TEST_F(TelemetryTest, WriteCommandStaysInsideTheFolderAndKeepsTheData)
{
    const std::uint64_t id = MakeNamed("Hero", true);
    telemetry.RecordPosition(id, {1, 1});
    const fs::path outside = TelemetrySystem::Folder().parent_path() / "outside.json";
    TestSupport::LogCapture log;
    // A climb out with "..", an absolute path, and a path that leaves the folder only once
    // normalized: each is refused and logged.
    for (const std::string& refused :
         {std::string("../outside.json"), outside.string(), std::string("a/../../outside.json")})
        RunCommand("t_write " + refused);
    EXPECT_EQ(log.Count("t_write: Path '"), 3);
    EXPECT_FALSE(fs::exists(outside));

    RunCommand("t_write mine.json");
    EXPECT_NE(TestSupport::ReadFileText(TelemetrySystem::Folder() / "mine.json").find("\"Hero\""), std::string::npos);
    // Without an argument a default-named file is written, which makes two files together with
    // mine.json.
    RunCommand("t_write");
    EXPECT_EQ(FilesIn(TelemetrySystem::Folder()).size(), 2u);
    EXPECT_EQ(telemetry.GetObjectData().size(), 1u);

    log.Clear();
    // t_clear logs at level 1 each time, even when there is nothing left to clear.
    RunCommand("t_clear");
    EXPECT_TRUE(telemetry.GetObjectData().empty());
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Cleared all heatmap data."});
    RunCommand("t_clear");
    EXPECT_EQ(log.Count("Cleared all heatmap data."), 2);
}

TEST(TelemetryFileName, LevelUserAndTime)
{
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from zero, so 5 prints as 06.
    time.tm_year = 2019 - 1900;
    time.tm_mon = 5;
    time.tm_mday = 29;
    time.tm_hour = 12;
    time.tm_min = 1;
    time.tm_sec = 47;
    struct Case
    {
        std::string level;
        std::string user;
        std::string expected;
    };
    // The level's last path part is kept, with '/' or '\' as separators and only the final
    // extension removed (Level_1.v2). Empty values become UNKNOWNLEVEL and UNKNOWNUSER. Slashes,
    // backslashes and newlines are dropped from the user, so "//" leaves nothing and falls back to
    // UNKNOWNUSER.
    const Case cases[] = {
        {"levels/mainmenu.json", "player1", "mainmenu_player1_2019-06-29_12-01-47.json"},
        {"levels\\sub\\Level_1.v2.json", "ann", "Level_1.v2_ann_2019-06-29_12-01-47.json"},
        {"", "", "UNKNOWNLEVEL_UNKNOWNUSER_2019-06-29_12-01-47.json"},
        {"plain", "../../evil/\\x\n", "plain_....evilx_2019-06-29_12-01-47.json"},
        {"a/b", "//", "b_UNKNOWNUSER_2019-06-29_12-01-47.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TelemetrySystem::DefaultFileName(c.level, c.user, time), c.expected) << c.level << " " << c.user;
}

TEST(TelemetryFileName, UserNameComesFromThePasswordDatabase)
{
    // Not from the environment: a changed $USER does not change it.
    const std::string before = TelemetrySystem::UserName();
    ASSERT_FALSE(before.empty());
    const char* old = std::getenv("USER");
    const std::string kept = old ? old : "";
    // POSIX setenv; USER is restored afterwards, or removed if it was unset, so later tests see
    // the environment they started with.
    setenv("USER", "someone_else", 1);
    EXPECT_EQ(TelemetrySystem::UserName(), before);
    if (old)
        setenv("USER", kept.c_str(), 1);
    else
        unsetenv("USER");
}

TEST(TelemetryInstance, IsTheInstalledTelemetrySystemAndAnEngineSystem)
{
    // Compared as interface pointers, because the engine holds the system through ITelemetrySystem
    // and ISystem.
    EXPECT_EQ(&Engine::GetTelemetrySystem(), static_cast<Engine::ITelemetrySystem*>(&TelemetrySystem::Get()));
    const auto& systems = Engine::GetSystems();
    EXPECT_NE(std::find(systems.begin(), systems.end(), static_cast<Engine::ISystem*>(&TelemetrySystem::Get())),
              systems.end());
    EXPECT_EQ(Utility::FindConVar("t_heatmap_interval")->GetDefault(), "0.05");
}
