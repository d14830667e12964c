#pragma once
// The rows of the game-object form (GameObjectJson.cpp): for each component type its member key,
// its writer and its reader. Each row is made, from its line in Game/ComponentTypeList.h, in the
// unit of its domain (Game/ComponentTypeRows.h), so that no unit includes every type;
// GameObjectJson.cpp puts them in writing order.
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
// form of a reflected type (or its written half), and a type without content ({}).
#define RC_JSON_HAND(Type, Key, Writer, Reader)                                                                        \
    ComponentRow { Key, &TypeIdOf<Type>, &WriteAs<Type, &Writer>, &Reader }
#define RC_JSON_GENERIC(Type, Name, Reader) RC_JSON_REFLECTED_OUT(Type, Name, Reader<Type>, false)
// The reflected form written, read by the given reader.
#define RC_JSON_REFLECTED_OUT(Type, Name, Reader, NeedsObject)                                                         \
    ComponentRow                                                                                                       \
    {                                                                                                                  \
        Name, &TypeIdOf<Type>,                                                                                         \
            [](const Engine::Component& component, JsonOut& out)                                                       \
        { out.GenericMember(Name, Utility::TypeInfoOf<Type>(), static_cast<const Type*>(&component)); },               \
            &Reader, NeedsObject                                                                                       \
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
