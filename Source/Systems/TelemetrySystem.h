#pragma once
// TelemetrySystem: records, while the program runs with "-telemetry", where every game object
// went (the heatmap), which combo attacks started, who damaged whom, and every keyboard, mouse and
// controller input, and writes it all as one JSON document per level into the "telemetry" folder
// of the per-user data folder. It is the engine system of static storage duration behind
// Engine::ITelemetrySystem, and installs itself there and as the input's telemetry recorder.
//
// File name: <level>_<user>_<YYYY-MM-DD_HH-MM-SS>.json with the stem of the level last loaded
// (UNKNOWNLEVEL before any) and the login name (UNKNOWNUSER when unknown). A level unload writes
// the file and clears the data only when the write succeeded; otherwise the data stays and goes
// out with the next level's. Console: t_heatmap_interval, t_write [path inside the telemetry
// folder], t_clear. Main thread only.
#include "Engine/ISystem.h"
#include "Engine/ITelemetrySystem.h"
#include "Input/InputTelemetry.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TelemetrySystem final : public Engine::BaseSystem<TelemetrySystem>, public Engine::ITelemetrySystem
{
public:
    // Every record is stamped with the engine's total time in seconds when it is made.
    struct BaseEvent
    {
        BaseEvent();
        float m_Time;
    };

    struct PositionData
    {
        struct Entry : BaseEvent
        {
            std::uint64_t m_Count = 1; // samples this entry stands for
            glm::vec2 m_Position{0.0f};
        };
        std::vector<Entry> m_Entries; // oldest first
    };

    struct ComboData
    {
        struct Attack : BaseEvent
        {
            std::string m_Name;
            std::int32_t m_AttackNumber = 0;
            // Not-a-number when the object had no Transform (written as null).
            glm::vec2 m_Position{std::numeric_limits<float>::quiet_NaN()};
        };
        std::vector<Attack> m_Attacks;
    };

    struct DamageData
    {
        struct Event : BaseEvent
        {
            float m_Damage = 0.0f;
            std::string m_AttackerName; // "(null)" when the attacker was gone
        };
        std::vector<Event> m_Events;
    };

    struct GameObjectData
    {
        std::string m_Name; // when the entry was made; later renames are not followed
        PositionData m_Positions;
        ComboData m_Combos;
        DamageData m_Damage; // damage this object took
    };

    struct InputData
    {
        struct JoystickAxisEvent : BaseEvent
        {
            float m_Value = 0.0f;
            std::uint64_t m_Count = 1; // consecutive reports of this value
        };
        struct ButtonEvent : BaseEvent
        {
            Input::Status m_Status = Input::Status::Release;
        };
        struct MouseButtonEvent : ButtonEvent
        {
            glm::vec2 m_Position{0.0f}; // world position
        };

        using AxisEvents = std::unordered_map<Input::JoystickAxis, std::vector<JoystickAxisEvent>>;
        using PadButtonEvents = std::unordered_map<Input::JoystickButton, std::vector<ButtonEvent>>;

        std::unordered_map<Input::Joystick, AxisEvents> m_JoyAxes;
        std::unordered_map<Input::Joystick, PadButtonEvents> m_JoyButtons;
        std::unordered_map<Input::ComputerKey, std::vector<ButtonEvent>> m_KBButtons;
        std::unordered_map<Input::MouseButton, std::vector<MouseButtonEvent>> m_MouseButtons;
    };

    using ObjectDataMap = std::unordered_map<std::uint64_t, GameObjectData>;

    // The one instance.
    static TelemetrySystem& Get();
    ~TelemetrySystem() override;

    // Engine::ITelemetrySystem.
    bool IsEnabled() override;
    void RecordPosition(const std::uint64_t& objectId, const glm::vec2& position) override;
    void RecordCombo(const std::uint64_t& objectId, std::string_view comboName, std::int32_t attackNumber) override;
    void RecordDamage(const std::uint64_t& objectId, const std::uint64_t& attackerId, float damage) override;
    // The input, as Input::RecordTelemetry reports it through the system's input recorder.
    void RecordJoystickAxis(Input::Joystick pad, Input::JoystickAxis axis, float value);
    void RecordJoystickButton(Input::Joystick pad, Input::JoystickButton button, Input::Status status);
    void RecordKey(Input::ComputerKey key, Input::Status status);
    void RecordMouseButton(Input::MouseButton button, Input::Status status, const glm::vec2& worldPosition);
    // Replaces the file at path with the document. Logs "Writing telemetry data to ..." and
    // "Finished writing telemetry data to ..."; a failed write logs why and returns false. True
    // without writing while not enabled.
    bool WriteFile(const std::filesystem::path& path) override;
    // Creates the telemetry folder (also while not enabled; false with an error line when that
    // fails), then writes the default file there while enabled.
    bool WriteDefaultFile() override;
    void Clear() override;

    // Engine::ISystem: the level's path names the next default file; an unload writes it.
    void Init() override {}
    void Shutdown() override {}
    void OnLevelLoad(std::string_view levelPath) override;
    void OnLevelUnload(std::string_view levelPath) override;
    void OnEvent(const Engine::Event&) override {}
    std::int32_t HandleEvent(const Engine::Event&) override { return 0; }

    const ObjectDataMap& GetObjectData() const { return m_Objects; }
    const InputData& GetInputData() const { return m_Input; }

    // The document: {"PerObjectData": [...], "InputData": {...}}, written as the file holds it.
    std::string WriteDocument() const;

    // The sub-folder "telemetry" of the per-user data folder (not created here).
    static std::filesystem::path Folder();
    // "<level stem>_<user>_<%F_%H-%M-%S>.json"; an empty level path gives UNKNOWNLEVEL, an empty
    // user UNKNOWNUSER. Path separators and control characters are dropped from the user name.
    static std::string DefaultFileName(std::string_view levelPath, std::string_view userName, const std::tm& time);
    // The login name, or empty when the system cannot say.
    static std::string UserName();

    // For tests: the next IsEnabled reads the command line again.
    void ForgetEnabled() { m_Enabled.reset(); }

private:
    TelemetrySystem();

    // Forwards the input's frame record to this system.
    class InputRecorder final : public Input::ITelemetryRecorder
    {
    public:
        explicit InputRecorder(TelemetrySystem& system) : m_System(system) {}
        bool IsRecording() const override { return m_System.IsEnabled(); }
        void RecordKey(Input::ComputerKey key, Input::Status state) override { m_System.RecordKey(key, state); }
        void RecordMouseButton(Input::MouseButton button, Input::Status state, glm::vec2 world) override
        {
            m_System.RecordMouseButton(button, state, world);
        }
        void RecordJoystickAxis(std::int32_t controller, Input::JoystickAxis axis, float value) override
        {
            m_System.RecordJoystickAxis(Input::Joystick(controller), axis, value);
        }
        void RecordJoystickButton(std::int32_t controller, Input::JoystickButton button, Input::Status state) override
        {
            m_System.RecordJoystickButton(Input::Joystick(controller), button, state);
        }

    private:
        TelemetrySystem& m_System;
    };

    // The object's entry, made (with the object's current name) on first use; an id without a
    // game object raises Engine::GetGameObject's error.
    GameObjectData& ObjectEntry(std::uint64_t objectId);

    static TelemetrySystem s_Instance;

    std::optional<bool> m_Enabled;
    ObjectDataMap m_Objects;
    InputData m_Input;
    std::string m_LevelPath; // of the level last loaded: the level the recorded data belongs to
    InputRecorder m_InputRecorder{*this};
};

UTILITY_REFLECT_DECLARE(TelemetrySystem::BaseEvent)
UTILITY_REFLECT_DECLARE(TelemetrySystem::PositionData::Entry)
UTILITY_REFLECT_DECLARE(TelemetrySystem::PositionData)
UTILITY_REFLECT_DECLARE(TelemetrySystem::ComboData::Attack)
UTILITY_REFLECT_DECLARE(TelemetrySystem::ComboData)
UTILITY_REFLECT_DECLARE(TelemetrySystem::DamageData::Event)
UTILITY_REFLECT_DECLARE(TelemetrySystem::DamageData)
UTILITY_REFLECT_DECLARE(TelemetrySystem::GameObjectData)
UTILITY_REFLECT_DECLARE(TelemetrySystem::InputData::JoystickAxisEvent)
UTILITY_REFLECT_DECLARE(TelemetrySystem::InputData::ButtonEvent)
UTILITY_REFLECT_DECLARE(TelemetrySystem::InputData::MouseButtonEvent)
UTILITY_REFLECT_DECLARE(TelemetrySystem::InputData)
