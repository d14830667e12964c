/*
 * Keeps gameplay and input telemetry in memory and writes it out as one JSON document. The
 * reflection blocks below give SerializeGeneric the members of each record, and derived records
 * register their base first. Every Record call first asks IsEnabled, then either appends an entry
 * stamped with the current time or merges into the last entry. WriteDocument turns the maps into
 * JSON and WriteFile replaces the target file in one step. A level unload writes the default file
 * and clears the data only after a successful write.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Systems/TelemetrySystem.h"

#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Platform/Win32/Win32Files.h"
#include "Serialization/JsonWriter.h"
#include "Serialization/SerializeGeneric.h"
#include "Utility/Assert.h"
#include "Utility/CmdString.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/FileWriter.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Text.h"
#include "Utility/UserFolders.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

UTILITY_REFLECT_CLASS(TelemetrySystem::BaseEvent, "TelemetrySystem::BaseEvent", "struct TelemetrySystem::BaseEvent")
{
    UTILITY_REFLECT_MEMBER("m_Time", m_Time);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::PositionData::Entry, "TelemetrySystem::PositionData::Entry",
                      "struct TelemetrySystem::PositionData::Entry")
{
    // The inherited m_Time is reflected through BaseEvent rather than listed again here.
    builder.Base<TelemetrySystem::BaseEvent>();
    UTILITY_REFLECT_MEMBER("m_Count", m_Count);
    UTILITY_REFLECT_MEMBER("m_Position", m_Position);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::PositionData, "TelemetrySystem::PositionData",
                      "struct TelemetrySystem::PositionData")
{
    UTILITY_REFLECT_MEMBER("m_Entries", m_Entries);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::ComboData::Attack, "TelemetrySystem::ComboData::Attack",
                      "struct TelemetrySystem::ComboData::Attack")
{
    builder.Base<TelemetrySystem::BaseEvent>();
    UTILITY_REFLECT_MEMBER("m_Name", m_Name);
    UTILITY_REFLECT_MEMBER("m_AttackNumber", m_AttackNumber);
    UTILITY_REFLECT_MEMBER("m_Position", m_Position);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::ComboData, "TelemetrySystem::ComboData", "struct TelemetrySystem::ComboData")
{
    UTILITY_REFLECT_MEMBER("m_Attacks", m_Attacks);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::DamageData::Event, "TelemetrySystem::DamageData::Event",
                      "struct TelemetrySystem::DamageData::Event")
{
    builder.Base<TelemetrySystem::BaseEvent>();
    UTILITY_REFLECT_MEMBER("m_Damage", m_Damage);
    UTILITY_REFLECT_MEMBER("m_AttackerName", m_AttackerName);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::DamageData, "TelemetrySystem::DamageData", "struct TelemetrySystem::DamageData")
{
    UTILITY_REFLECT_MEMBER("m_Events", m_Events);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::GameObjectData, "TelemetrySystem::GameObjectData",
                      "struct TelemetrySystem::GameObjectData")
{
    UTILITY_REFLECT_MEMBER("m_Name", m_Name);
    UTILITY_REFLECT_MEMBER("m_Positions", m_Positions);
    UTILITY_REFLECT_MEMBER("m_Combos", m_Combos);
    UTILITY_REFLECT_MEMBER("m_Damage", m_Damage);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::InputData::JoystickAxisEvent, "TelemetrySystem::InputData::JoystickAxisEvent",
                      "struct TelemetrySystem::InputData::JoystickAxisEvent")
{
    builder.Base<TelemetrySystem::BaseEvent>();
    UTILITY_REFLECT_MEMBER("m_Value", m_Value);
    UTILITY_REFLECT_MEMBER("m_Count", m_Count);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::InputData::ButtonEvent, "TelemetrySystem::InputData::ButtonEvent",
                      "struct TelemetrySystem::InputData::ButtonEvent")
{
    builder.Base<TelemetrySystem::BaseEvent>();
    UTILITY_REFLECT_MEMBER("m_Status", m_Status);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::InputData::MouseButtonEvent, "TelemetrySystem::InputData::MouseButtonEvent",
                      "struct TelemetrySystem::InputData::MouseButtonEvent")
{
    // ButtonEvent brings in BaseEvent itself, so this one line gives the record both m_Status and
    // m_Time.
    builder.Base<TelemetrySystem::InputData::ButtonEvent>();
    UTILITY_REFLECT_MEMBER("m_Position", m_Position);
}
UTILITY_REFLECT_CLASS(TelemetrySystem::InputData, "TelemetrySystem::InputData", "struct TelemetrySystem::InputData")
{
    UTILITY_REFLECT_MEMBER("m_JoyAxes", m_JoyAxes);
    UTILITY_REFLECT_MEMBER("m_JoyButtons", m_JoyButtons);
    UTILITY_REFLECT_MEMBER("m_KBButtons", m_KBButtons);
    UTILITY_REFLECT_MEMBER("m_MouseButtons", m_MouseButtons);
}

namespace
{
    // Read on every RecordPosition call, so a console change applies from the next sample. It is
    // compared with differences of NowSeconds, in seconds.
    Utility::ConVar t_heatmap_interval("t_heatmap_interval", "0.05",
                                       "Telemetry: Seconds between heatmap data points for continuously changing "
                                       "values.");

    // The engine's total time in seconds, as every record is stamped.
    float NowSeconds() { return float(Engine::TotalTime) / 1e9f; }

    // The telemetry folder, created with its missing parents; empty (after the error line) when
    // it cannot be made.
    std::optional<fs::path> MakeFolder()
    {
        // This fallback is only used in the error message, for the case where Folder itself throws
        // before the assignment.
        fs::path folder = "telemetry";
        try
        {
            folder = TelemetrySystem::Folder();
            Utility::CreatePrivateDirectories(folder);
            return folder;
        }
        catch (const fs::filesystem_error& error)
        {
            Utility::LogError() << "Failed to create " << Utility::Quoted(folder.string()) << ": "
                                << error.code().message() << std::endl;
            return std::nullopt;
        }
    }

    // t_write [path]: the path stays inside the telemetry folder.
    void WriteCommand(const Utility::CmdString& line)
    {
        TelemetrySystem& telemetry = TelemetrySystem::Get();
        // Without a path argument (line[1]), the default file is written, and WriteDefaultFile
        // does its own enabled check.
        if (line.size() < 2)
        {
            telemetry.WriteDefaultFile();
            return;
        }
        // Checked before MakeFolder, so a disabled run creates no folder for an explicit path,
        // unlike the default path above.
        if (!telemetry.IsEnabled())
            return;
        const std::optional<fs::path> folder = MakeFolder();
        if (!folder)
            return;
        const Utility::DataPath target = Utility::ResolveDataPath(line[1], *folder);
        RC_FAIL_COND_MSG(target.Refused(), "t_write: " << target.error);
        telemetry.WriteFile(target.path);
    }

    Utility::ConCommand t_write("t_write", Utility::ConCommand::CmdStringHandler(&WriteCommand),
                                "Writes the heatmap for the current state to a file.");

    Utility::ConCommand t_clear("t_clear",
                                Utility::ConCommand::NoArgsHandler(
                                    []
                                    {
                                        // Runs whether or not telemetry is enabled; with nothing
                                        // recorded it only logs.
                                        TelemetrySystem::Get().Clear();
                                        Utility::LogWarn() << "Cleared all heatmap data." << std::endl;
                                    }),
                                "Clears all recorded heatmap data.");
} // namespace

// Joins the system list during static initialisation, at its fixed place.
TelemetrySystem TelemetrySystem::s_Instance;

// Default-constructing any record stamps it, so each emplace_back() in the Record methods gives
// the new entry the current time.
TelemetrySystem::BaseEvent::BaseEvent() : m_Time(NowSeconds()) {}

TelemetrySystem::TelemetrySystem() : BaseSystem(Engine::SystemOrder::Telemetry)
{
    // Both hooks point at this object from static initialisation onward, and the destructor
    // removes them.
    Engine::SetTelemetrySystem(this);
    Input::SetTelemetryRecorder(&m_InputRecorder);
}

TelemetrySystem::~TelemetrySystem()
{
    // The engine's pointer is cleared only while it still points here, so a system installed later
    // is not removed.
    if (&Engine::GetTelemetrySystem() == this)
        Engine::SetTelemetrySystem(nullptr);
    Input::SetTelemetryRecorder(nullptr);
}

TelemetrySystem& TelemetrySystem::Get() { return s_Instance; }

bool TelemetrySystem::IsEnabled()
{
    // The command line is read only on the first call; later calls return the cached answer.
    if (!m_Enabled)
        m_Enabled = Utility::CommandLine::HasSwitch("-telemetry");
    return *m_Enabled;
}

TelemetrySystem::GameObjectData& TelemetrySystem::ObjectEntry(std::uint64_t objectId)
{
    auto found = m_Objects.find(objectId);
    if (found == m_Objects.end())
    {
        // Asked before inserting, so an unknown id leaves no empty entry behind.
        std::string name = Engine::GetGameObject(objectId).GetName();
        found = m_Objects.emplace(objectId, GameObjectData{}).first;
        found->second.m_Name = std::move(name);
    }
    return found->second;
}

void TelemetrySystem::RecordPosition(const std::uint64_t& objectId, const glm::vec2& position)
{
    if (!IsEnabled())
        return;
    const float now = NowSeconds();
    std::vector<PositionData::Entry>& entries = ObjectEntry(objectId).m_Positions.m_Entries;
    // Example with the default interval of 0.05: a sample at 1.00 s after an entry stamped 0.97 s
    // is dropped. At 1.06 s at the same position, the count becomes 2 and the time stays 0.97 s,
    // so later samples are measured from the entry's start. A new position appends an entry with a
    // count of 1.
    if (!entries.empty())
    {
        PositionData::Entry& last = entries.back();
        // Written as interval > elapsed, so a sample exactly one interval later is kept.
        if (t_heatmap_interval.GetFloat() > now - last.m_Time)
            return;
        if (last.m_Position == position)
        {
            ++last.m_Count;
            return;
        }
    }
    PositionData::Entry& entry = entries.emplace_back();
    entry.m_Time = now;
    entry.m_Position = position;
}

void TelemetrySystem::RecordCombo(const std::uint64_t& objectId, std::string_view comboName, std::int32_t attackNumber)
{
    if (!IsEnabled())
        return;
    // Every call appends; repeated combos are never merged.
    ComboData::Attack& attack = ObjectEntry(objectId).m_Combos.m_Attacks.emplace_back();
    attack.m_Name = comboName;
    attack.m_AttackNumber = attackNumber;
    // The position is taken at the moment of the call from the object's combined transform values.
    if (const Engine::Transform* transform = Engine::GetGameObject(objectId).GetComponent<Engine::Transform>())
        attack.m_Position = glm::vec2(transform->GetCombinedValues().Position);
}

void TelemetrySystem::RecordDamage(const std::uint64_t& objectId, const std::uint64_t& attackerId, float damage)
{
    if (!IsEnabled())
        return;
    // Unlike the damaged object, the attacker is checked with GameObjectExists first, so a missing
    // attacker never raises ObjectEntry's error.
    DamageData::Event& event = ObjectEntry(objectId).m_Damage.m_Events.emplace_back();
    event.m_Damage = damage;
    event.m_AttackerName =
        Engine::GameObjectExists(attackerId) ? Engine::GetGameObject(attackerId).GetName() : "(null)";
}

void TelemetrySystem::RecordJoystickAxis(Input::Joystick pad, Input::JoystickAxis axis, float value)
{
    if (!IsEnabled())
        return;
    // operator[] creates the pad's map and the axis list on the first report. Example: the values
    // 0.5, 0.5, 0.5, 0.2 give two events, 0.5 with a count of 3 and then 0.2 with a count of 1.
    // The time stays that of the first 0.5.
    std::vector<InputData::JoystickAxisEvent>& events = m_Input.m_JoyAxes[pad][axis];
    if (!events.empty() && events.back().m_Value == value)
    {
        ++events.back().m_Count;
        return;
    }
    events.emplace_back().m_Value = value;
}

void TelemetrySystem::RecordJoystickButton(Input::Joystick pad, Input::JoystickButton button, Input::Status status)
{
    if (!IsEnabled())
        return;
    // Button records are never merged: every call appends one.
    m_Input.m_JoyButtons[pad][button].emplace_back().m_Status = status;
}

void TelemetrySystem::RecordKey(Input::ComputerKey key, Input::Status status)
{
    if (!IsEnabled())
        return;
    m_Input.m_KBButtons[key].emplace_back().m_Status = status;
}

void TelemetrySystem::RecordMouseButton(Input::MouseButton button, Input::Status status, const glm::vec2& worldPosition)
{
    if (!IsEnabled())
        return;
    InputData::MouseButtonEvent& event = m_Input.m_MouseButtons[button].emplace_back();
    event.m_Status = status;
    event.m_Position = worldPosition;
}

void TelemetrySystem::Clear()
{
    m_Objects.clear();
    // Assigning a fresh InputData drops all four maps at once.
    m_Input = InputData{};
}

std::string TelemetrySystem::WriteDocument() const
{
    // Each record becomes a value tree before any of it is written, so a record that cannot be
    // converted is left out whole and a number JSON cannot hold becomes null: the text stays
    // well-formed JSON whatever was recorded.
    rapidjson::StringBuffer buffer;
    Serialization::MemoryJsonWriter writer(buffer);
    Serialization::ConfigureJsonWriter(writer);
    writer.StartObject();
    writer.Key("PerObjectData");
    writer.StartArray();
    // m_Objects is unordered, so the order of the array can differ between runs. Each element
    // carries the object's name but not its id.
    for (const auto& entry : m_Objects)
        Serialization::SerializeGeneric(entry.second, writer);
    writer.EndArray();
    // Adds the "InputData" key and its value to the open top-level object.
    Serialization::SerializeGeneric("InputData", m_Input, writer);
    writer.EndObject();
    // The size is passed explicitly, so the copy does not depend on a terminating zero.
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool TelemetrySystem::WriteFile(const fs::path& path)
{
    // Returning true while disabled lets OnLevelUnload clear even though nothing was written.
    if (!IsEnabled())
        return true;
    const std::string shown = path.string();
    Utility::LogInfo() << "Writing telemetry data to " << Utility::Quoted(shown) << "..." << std::endl;
    std::string error;
    // The whole document is built before the write starts. On failure, error holds the reason and
    // false is returned, which makes OnLevelUnload keep the data.
    RC_FAIL_COND_V_MSG(!Utility::WriteFileAtomically(path, WriteDocument(), &error), false,
                       "Failed to write telemetry data to " << Utility::Quoted(shown) << ": " << error);
    Utility::LogInfo() << "Finished writing telemetry data to " << Utility::Quoted(shown) << "." << std::endl;
    return true;
}

bool TelemetrySystem::WriteDefaultFile()
{
    // The folder is made before the enabled check, so a failure here returns false even in a
    // disabled run.
    const std::optional<fs::path> folder = MakeFolder();
    if (!folder)
        return false;
    if (!IsEnabled())
        return true;
    std::tm local{};
    // When local time cannot be read, a zeroed std::tm is used instead of failing the write.
    if (!Win32::GetLocalTime(std::time(nullptr), local))
        local = std::tm{};
    return WriteFile(*folder / DefaultFileName(m_LevelPath, UserName(), local));
}

void TelemetrySystem::OnLevelLoad(std::string_view levelPath) { m_LevelPath = levelPath; }

void TelemetrySystem::OnLevelUnload(std::string_view)
{
    // At a full switch the path given here is already the next level's; the data belongs to the
    // level loaded last, whose path OnLevelLoad kept.
    if (WriteDefaultFile())
        Clear();
}

fs::path TelemetrySystem::Folder() { return Utility::UserDataFolder() / "telemetry"; }

std::string TelemetrySystem::DefaultFileName(std::string_view levelPath, std::string_view userName, const std::tm& time)
{
    // Both separators count: level paths written on Windows use backslashes.
    const std::size_t slash = levelPath.find_last_of("/\\");
    // For example, "Levels\Arena.json" gives "Arena". Only the last extension is dropped, so
    // "a.b.json" gives "a.b". A path ending in a separator leaves an empty stem, which becomes
    // UNKNOWNLEVEL.
    const std::string stem =
        fs::path(std::string(slash == std::string_view::npos ? levelPath : levelPath.substr(slash + 1)))
            .stem()
            .string();

    std::string user;
    for (const char c : userName)
        if (c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            user += c;

    char stamp[64];
    // strftime returns 0 when the text does not fit in the buffer. The stamp is then empty, giving
    // "<stem>_<user>_.json".
    if (std::strftime(stamp, sizeof(stamp), "%F_%H-%M-%S", &time) == 0)
        stamp[0] = '\0';

    return (stem.empty() ? std::string("UNKNOWNLEVEL") : stem) + "_" +
           (user.empty() ? std::string("UNKNOWNUSER") : user) + "_" + stamp + ".json";
}

std::string TelemetrySystem::UserName()
{
    // The name as the system's 260-character buffer would hold it: a longer one is unknown.
    std::string name;
    if (!Win32::GetUserName(name) || name.size() >= 260)
        return {};
    return name;
}
