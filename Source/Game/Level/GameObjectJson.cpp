#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/GameObjectJson.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/ComponentJson.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ScoreText.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/ReflectTypeInfo.h"
#include "Utility/ScopeTimer.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <array>
#include <exception>

namespace Serialization
{
    namespace
    {
        using WriteFunction = void (*)(const Engine::Component& component, JsonOut& out);
        using ReadFunction = std::int64_t (*)(const JsonValue& value, const ReadContext& context);

        // One component type of the object form: its key, how it is written and how it is read.
        struct Row
        {
            std::string_view Key;
            std::uint64_t (*TypeId)();
            WriteFunction Write;
            ReadFunction Read;
            // Hand-written readers need an object; the reflected and the content-free rows take
            // any value (the reflection reports what it cannot take).
            bool NeedsObject = true;
        };

        template <class T, void (*F)(const T&, JsonOut&)> void WriteAs(const Engine::Component& component, JsonOut& out)
        {
            F(static_cast<const T&>(component), out);
        }

        template <class T> std::int64_t ReadDefault(const JsonValue&, const ReadContext&)
        {
            return static_cast<std::int64_t>(Engine::ComponentPool<T>::Create());
        }

        void ReportGenericFailure(std::string_view function, const ReadContext& context)
        {
            Utility::LogError() << "Failure in " << function << "()"
                                << " reading \"" << context.Component << "\" of GameObject \"" << context.ObjectName
                                << "\"" << std::endl;
        }

        // The reflected read of a new component (prepared by prepare): 0 keeps it, 1 keeps what
        // was read (reported unless quiet), 2 drops it (-1, reported unless quiet).
        template <class T>
        std::int64_t ReadReflected(const JsonValue& value, const ReadContext& context, std::string_view function,
                                   bool quiet, void (*prepare)(T&) = nullptr)
        {
            NewComponent<T> component;
            if (prepare)
                prepare(*component);
            const Value tree(value);
            const int result = Utility::TypeInfoOf<T>().GetTypeData().Deserialize(&*component, tree);
            if (result != 0 && !quiet)
                ReportGenericFailure(function, context);
            if (result == 2)
            {
                if (quiet)
                    JsonIn::Fail(context.Component, "is not in the reflected form of its type");
                return -1;
            }
            return component.Keep();
        }

        template <class T> std::int64_t ReadGeneric(const JsonValue& value, const ReadContext& context)
        {
            return ReadReflected<T>(value, context, "Serialization::DeserializeGeneric", false);
        }

        // Types whose partial reads are attached silently; a value that is not even an object is
        // still refused with an error.
        template <class T> std::int64_t ReadGenericQuiet(const JsonValue& value, const ReadContext& context)
        {
            return ReadReflected<T>(value, context, "Serialization::DeserializeGeneric", true);
        }

        std::int64_t ReadCharacterInput(const JsonValue& value, const ReadContext& context)
        {
            return ReadReflected<Engine::CharacterInput>(value, context, "Serialization::DeserializeCharacterInput",
                                                         false,
                                                         [](Engine::CharacterInput& input)
                                                         {
                                                             // The lists in the file replace the
                                                             // defaults; a list left out stays empty.
                                                             input.AnalogMappings.clear();
                                                             input.AnalogToDigitalMappings.clear();
                                                             input.JoystickDigitalMappings.clear();
                                                             input.ComputerKeyDigitalMappings.clear();
                                                         });
        }

        template <class T> std::uint64_t TypeIdOf() { return Engine::ComponentPool<T>::TypeId(); }

#define RC_JSON_HAND(Type, Key, Writer, Reader)                                                                        \
    Row { Key, &TypeIdOf<Type>, &WriteAs<Type, &Writer>, &Reader }
#define RC_JSON_GENERIC(Type, Name, Reader)                                                                            \
    Row                                                                                                                \
    {                                                                                                                  \
        Name, &TypeIdOf<Type>,                                                                                         \
            [](const Engine::Component& component, JsonOut& out)                                                       \
        { out.GenericMember(Name, Utility::TypeInfoOf<Type>(), static_cast<const Type*>(&component)); },               \
            &Reader<Type>, false                                                                                       \
    }
#define RC_JSON_EMPTY(Type, Name)                                                                                      \
    Row                                                                                                                \
    {                                                                                                                  \
        Name, &TypeIdOf<Type>,                                                                                         \
            [](const Engine::Component&, JsonOut& out)                                                                 \
        {                                                                                                              \
            out.Key(Name);                                                                                             \
            out.StartObject();                                                                                         \
            out.EndObject();                                                                                           \
        },                                                                                                             \
            &ReadDefault<Type>, false                                                                                  \
    }

        // The object form's component members, in writing order.
        const std::array<Row, 42>& Rows()
        {
            using namespace Engine;
            static const std::array<Row, 42> rows = {
                RC_JSON_HAND(Transform, "Transform", SerializeTransform, DeserializeTransform),
                RC_JSON_EMPTY(CameraTarget, "CameraTarget"),
                RC_JSON_HAND(CameraPathController, "CameraPathController", SerializeCameraPathController,
                             DeserializeCameraPathController),
                RC_JSON_HAND(Renderable, "Renderable", SerializeRenderable, DeserializeRenderable),
                RC_JSON_HAND(Physics::RigidBody, "RigidBody", SerializeRigidBody, DeserializeRigidBody),
                RC_JSON_HAND(Physics::ColliderCircle, "ColliderCircle", SerializeColliderCircle,
                             DeserializeColliderCircle),
                RC_JSON_HAND(Physics::ColliderPolygon, "ColliderPolygon", SerializeColliderPolygon,
                             DeserializeColliderPolygon),
                RC_JSON_HAND(Physics::ColliderLine, "ColliderLine", SerializeColliderLine, DeserializeColliderLine),
                RC_JSON_HAND(Speaker, "Speaker", SerializeSpeaker, DeserializeSpeaker),
                RC_JSON_HAND(Listener, "Listener", SerializeListener, DeserializeListener),
                RC_JSON_HAND(::CharacterMovementController, "CharacterMovementController",
                             SerializeCharacterMovementController, DeserializeCharacterMovementController),
                Row{"CharacterInput", &TypeIdOf<CharacterInput>,
                    [](const Component& component, JsonOut& out)
                    {
                        out.GenericMember("CharacterInput", Utility::TypeInfoOf<CharacterInput>(),
                                          static_cast<const CharacterInput*>(&component));
                    },
                    &ReadCharacterInput, false},
                RC_JSON_HAND(Health, "Health", SerializeHealth, DeserializeHealth),
                RC_JSON_HAND(SpineAnimator, "SpineAnimator", SerializeSpineAnimator, DeserializeSpineAnimator),
                RC_JSON_HAND(ParticleSystem, "ParticleSystem", SerializeParticleSystem, DeserializeParticleSystem),
                RC_JSON_HAND(Parallax, "Parallax", SerializeParallax, DeserializeParallax),
                RC_JSON_HAND(AI, "AI", SerializeAI, DeserializeAI),
                RC_JSON_HAND(Combat, "Combat", SerializeCombat, DeserializeCombat),
                RC_JSON_HAND(UI::UIComponent, "UIComponent", SerializeUIComponent, DeserializeUIComponent),
                RC_JSON_HAND(Spawner, "Spawner", SerializeSpawner, DeserializeSpawner),
                RC_JSON_GENERIC(ControlIcon, "ControlIcon", ReadGenericQuiet),
                RC_JSON_HAND(ShadowCaster, "ShadowCaster", SerializeShadowCaster, DeserializeShadowCaster),
                RC_JSON_HAND(MonkeyAI, "MonkeyAI", SerializeMonkeyAI, DeserializeMonkeyAI),
                RC_JSON_HAND(MotionBlurEffect, "MotionBlurEffect", SerializeMotionBlurEffect,
                             DeserializeMotionBlurEffect),
                Row{"Movement", &TypeIdOf<MovementC>,
                    [](const Component& component, JsonOut& out) {
                        out.GenericMember("Movement", Utility::TypeInfoOf<MovementC>(),
                                          static_cast<const MovementC*>(&component));
                    },
                    &DeserializeMovement},
                RC_JSON_GENERIC(AudioBump, "AudioBump", ReadGenericQuiet),
                RC_JSON_GENERIC(Bomb, "Bomb", ReadGenericQuiet),
                RC_JSON_GENERIC(UtiliMove, "UtiliMove", ReadGenericQuiet),
                RC_JSON_EMPTY(Overtime, "OverTime"),
                RC_JSON_HAND(Laser, "Laser", SerializeLaser, DeserializeLaser),
                RC_JSON_GENERIC(Explosion, "Explosion", ReadGenericQuiet),
                RC_JSON_HAND(NodeMap, "NodeMap", SerializeNodeMap, DeserializeNodeMap),
                RC_JSON_HAND(VFXEmitter, "VFXEmitter", SerializeVFXEmitter, DeserializeVFXEmitter),
                RC_JSON_GENERIC(Light, "Light", ReadGeneric),
                RC_JSON_GENERIC(RotateTowards, "RotateTowards", ReadGeneric),
                RC_JSON_GENERIC(LoadingScreen, "LoadingScreen", ReadGeneric),
                RC_JSON_GENERIC(Follow, "Follow", ReadGeneric),
                RC_JSON_GENERIC(ScoreText, "ScoreText", ReadGeneric),
                RC_JSON_GENERIC(ClickCheck, "ClickCheck", ReadGeneric),
                RC_JSON_GENERIC(UI::ImageToggler, "ImageToggler", ReadGeneric),
                RC_JSON_GENERIC(ReviveEffect, "ReviveEffect", ReadGeneric),
                RC_JSON_GENERIC(SplashScreenAnimator, "SplashScreenAnimator", ReadGeneric),
            };
            return rows;
        }
#undef RC_JSON_HAND
#undef RC_JSON_GENERIC
#undef RC_JSON_EMPTY

        const Row* FindRow(std::string_view key)
        {
            for (const Row& row : Rows())
                if (row.Key == key)
                    return &row;
            return nullptr;
        }

        // Reads one component member inside its own guard and attaches what was read.
        void ReadComponent(Engine::GameObject& object, const Row& row, const JsonValue& value)
        {
            const ReadContext context{object.GetName(), row.Key};
            std::int64_t index = -1;
            try
            {
                if (row.NeedsObject)
                    JsonIn::AsObject(value, row.Key);
                index = row.Read(value, context);
            }
            catch (const std::exception& error)
            {
                Utility::LogError() << "Serialization::DeserializeGameObject"
                                    << "(): GameObject \"" << object.GetName() << "\": component \"" << row.Key
                                    << "\" skipped: " << error.what() << std::endl;
                return;
            }
            catch (...)
            {
                Utility::LogError() << "Serialization::DeserializeGameObject"
                                    << "(): GameObject \"" << object.GetName() << "\": component \"" << row.Key
                                    << "\" skipped: its reader failed" << std::endl;
                return;
            }
            object.SetComponent(row.TypeId(), index);
        }

        template <class Writer> void SerializeWith(std::string_view name, std::uint64_t id, Writer& writer)
        {
            const std::unique_ptr<JsonOut> out = JsonOut::Over(writer);
            SerializeGameObject(name, id, *out);
        }
    } // namespace

    void SerializeGameObject(std::string_view name, std::uint64_t id, JsonOut& out)
    {
        const std::string_view shownName = name.substr(0, name.find('\0'));
        out.SetContext(shownName, "Name");
        out.StartObject();
        out.MemberString("Name", shownName);
        out.Key("Properties");
        out.StartObject();
        out.EndObject();
        const auto& registry = Engine::GetComponentRegistry();
        // Writers only read: the object found once stays valid for the whole object.
        const Engine::GameObject& object = Engine::GetGameObject(id);
        std::size_t written = 0;
        for (const Row& row : Rows())
        {
            const std::uint64_t typeId = row.TypeId();
            const std::int64_t index = object.GetComponentIndex(typeId);
            if (index < 0 || typeId >= registry.size())
                continue;
            const Engine::Component* component = registry[typeId].Get(static_cast<std::uint64_t>(index));
            if (!component)
                continue;
            out.SetContext(shownName, row.Key);
            row.Write(*component, out);
            ++written;
        }
        if (written != object.GetComponentCount())
            Utility::LogError() << "ERROR: GameObject Failed to Serialize\n" << object << std::flush;
        out.EndObject();
    }

    void SerializeGameObject(std::string_view name, std::uint64_t id, MemoryJsonWriter& writer)
    {
        SerializeWith(name, id, writer);
    }
    void SerializeGameObject(std::string_view name, std::uint64_t id, FileJsonWriter& writer)
    {
        SerializeWith(name, id, writer);
    }

    std::uint64_t DeserializeGameObject(const rapidjson::Value& entry)
    {
        Utility::ScopeTimer timer("Serialization::DeserializeGameObject");
        timer.threshold = 16'666'700;
        RC_FAIL_COND_V_MSG(
            !entry.IsObject(), 0,
            "Serialization::DeserializeGameObject(): A GameObject entry must be a JSON object; the entry is skipped");
        const std::uint64_t id = Engine::CreateGameObject();
        Engine::GameObject& object = Engine::GetGameObject(id);
        const JsonValue* name = JsonIn::Find(entry, "Name");
        if (name && name->IsString())
            object.SetName(JsonIn::String(*name, "Name"));
        else
            Utility::LogError() << "Serialization::DeserializeGameObject"
                                << "(): A GameObject entry without a text \"Name\" is named \"" << object.GetName()
                                << "\"" << std::endl;

        if (const JsonValue* properties = JsonIn::Find(entry, "Properties"))
            if (properties->IsObject() && JsonIn::Has(*properties, "CameraTarget"))
                object.SetComponent(Engine::ComponentPool<Engine::CameraTarget>::TypeId(),
                                    static_cast<std::int64_t>(Engine::ComponentPool<Engine::CameraTarget>::Create()));

        for (const auto& member : entry.GetObject())
        {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            if (key == "Name" || key == "Properties")
                continue;
            const Row* row = FindRow(key);
            if (!row)
            {
                Utility::LogError() << "ERROR: Component cannot be Deserialized! - " << key << std::endl;
                continue;
            }
            ReadComponent(object, *row, member.value);
        }
        return id;
    }

    std::string WriteGameObjectsToString(const std::vector<std::uint64_t>& ids)
    {
        rapidjson::StringBuffer buffer;
        MemoryJsonWriter writer(buffer);
        ConfigureJsonWriter(writer);
        const std::unique_ptr<JsonOut> out = JsonOut::Over(writer);
        out->StartObject();
        out->Key("GameObjects");
        out->StartArray();
        for (const std::uint64_t id : ids)
            SerializeGameObject(Engine::GetGameObject(id).GetName(), id, *out);
        out->EndArray();
        out->EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }

    std::vector<std::uint64_t> ReadGameObjectsFromString(std::string_view text, std::string_view source)
    {
        std::vector<std::uint64_t> ids;
        // The iterative parse keeps its state on the heap, so no text can exhaust the stack here;
        // the readers below are safe at any depth too (the UI tree is capped, every other form
        // has a fixed shape, and generic values convert without recursion).
        rapidjson::Document document;
        document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
        RC_FAIL_COND_V_MSG(document.HasParseError(), ids,
                           "Cannot parse " << source << ": " << rapidjson::GetParseError_En(document.GetParseError())
                                           << " (at byte offset " << document.GetErrorOffset() << ")");
        const JsonValue* objects = document.IsObject() ? JsonIn::Find(document, "GameObjects") : nullptr;
        RC_FAIL_COND_V_MSG(!objects || !objects->IsArray(), ids, source << " has no \"GameObjects\" array");
        ids.reserve(objects->Size());
        for (const JsonValue& entry : objects->GetArray())
            if (const std::uint64_t id = DeserializeGameObject(entry))
                ids.push_back(id);
        return ids;
    }
    std::vector<std::string_view> ComponentJsonNames()
    {
        std::vector<std::string_view> names;
        for (const Row& row : Rows())
            names.push_back(row.Key);
        return names;
    }
} // namespace Serialization
