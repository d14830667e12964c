#pragma once
// The rows of the game-object form (GameObjectJson.cpp): for each component type its member key,
// its writer and its reader. The rows of a domain are made in a unit of their own
// (Game/<Domain>/<Domain>JsonRows.cpp; the engine's and the physics' rows in GameObjectJson.cpp)
// so that no unit includes every type; GameObjectJson.cpp puts them in writing order.
#include "Engine/ComponentPool.h"
#include "Game/Level/ComponentJson.h"
#include "Utility/ReflectTypeInfo.h"
#include "Utility/Value.h"

#include <cstdint>
#include <string_view>

namespace Serialization
{
    using WriteFunction = void (*)(const Engine::Component& component, JsonOut& out);
    using ReadFunction = std::int64_t (*)(const JsonValue& value, const ReadContext& context);

    // One component type of the object form: its key, how it is written and how it is read.
    struct ComponentRow
    {
        std::string_view Key;
        std::uint64_t (*TypeId)();
        WriteFunction Write;
        ReadFunction Read;
        // Hand-written readers need an object; the reflected and the content-free rows take any
        // value (the reflection reports what it cannot take).
        bool NeedsObject = true;
    };

    namespace ComponentRows
    {
        ComponentRow Transform();
        ComponentRow CameraTarget();
        ComponentRow CameraPathController();
        ComponentRow Renderable();
        ComponentRow RigidBody();
        ComponentRow ColliderCircle();
        ComponentRow ColliderPolygon();
        ComponentRow ColliderLine();
        ComponentRow Speaker();
        ComponentRow Listener();
        ComponentRow CharacterMovementController();
        ComponentRow CharacterInput();
        ComponentRow Health();
        ComponentRow SpineAnimator();
        ComponentRow ParticleSystem();
        ComponentRow Parallax();
        ComponentRow AI();
        ComponentRow Combat();
        ComponentRow UIComponent();
        ComponentRow Spawner();
        ComponentRow ControlIcon();
        ComponentRow ShadowCaster();
        ComponentRow MonkeyAI();
        ComponentRow MotionBlurEffect();
        ComponentRow MovementC();
        ComponentRow AudioBump();
        ComponentRow Bomb();
        ComponentRow UtiliMove();
        ComponentRow Overtime();
        ComponentRow Laser();
        ComponentRow Explosion();
        ComponentRow NodeMap();
        ComponentRow VFXEmitter();
        ComponentRow Light();
        ComponentRow RotateTowards();
        ComponentRow LoadingScreen();
        ComponentRow Follow();
        ComponentRow ScoreText();
        ComponentRow ClickCheck();
        ComponentRow ImageToggler();
        ComponentRow ReviveEffect();
        ComponentRow SplashScreenAnimator();

        // The pieces the rows are made of.
        template <class T, void (*F)(const T&, JsonOut&)> void WriteAs(const Engine::Component& component, JsonOut& out)
        {
            F(static_cast<const T&>(component), out);
        }

        template <class T> std::int64_t ReadDefault(const JsonValue&, const ReadContext&)
        {
            return static_cast<std::int64_t>(Engine::ComponentPool<T>::Create());
        }

        // "Failure in <function>() reading ..." for a reflected read that failed.
        void ReportGenericFailure(std::string_view function, const ReadContext& context);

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

        template <class T> std::uint64_t TypeIdOf() { return Engine::ComponentPool<T>::TypeId(); }
    } // namespace ComponentRows
} // namespace Serialization

// Row kinds, used inside namespace Serialization::ComponentRows: a hand-written form, the generic
// form of a reflected type, and a type without content ({}).
#define RC_JSON_HAND(Type, Key, Writer, Reader)                                                                        \
    ComponentRow { Key, &TypeIdOf<Type>, &WriteAs<Type, &Writer>, &Reader }
#define RC_JSON_GENERIC(Type, Name, Reader)                                                                            \
    ComponentRow                                                                                                       \
    {                                                                                                                  \
        Name, &TypeIdOf<Type>,                                                                                         \
            [](const Engine::Component& component, JsonOut& out)                                                       \
        { out.GenericMember(Name, Utility::TypeInfoOf<Type>(), static_cast<const Type*>(&component)); },               \
            &Reader<Type>, false                                                                                       \
    }
#define RC_JSON_EMPTY(Type, Name)                                                                                      \
    ComponentRow                                                                                                       \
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
