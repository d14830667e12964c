#pragma once
// Builders of reflection records, and the macros a unit uses to describe its own types.
// Include this only in .cpp files that define records or use the records of containers
// (std::vector, std::map and std::unordered_map with text or enumeration keys, std::optional);
// headers use ReflectTypeInfo.h.
//
// A class (in its header, at global scope):
//     UTILITY_REFLECT_DECLARE(Engine::Bomb)
// and in its unit (at global scope), members in declaration order:
//     UTILITY_REFLECT_CLASS(Engine::Bomb, "Engine::Bomb", "class Engine::Bomb")
//     {
//         UTILITY_REFLECT_MEMBER("Bulge Size", BulgeSize);
//         UTILITY_REFLECT_MEMBER("Easing Amount", EasingAmount).Range(0, 1).Speed(0.0010000000474974513);
//         UTILITY_REFLECT_MEMBER("Path", Path).Flags(Attributes::CommitOnEnter).Tooltip("...");
//     }
// An enumeration, entries in table order:
//     UTILITY_REFLECT_ENUM(Engine::NodeMap::ENEMYTYPES, "Engine::NodeMap::ENEMYTYPES",
//                          "enum Engine::NodeMap::ENEMYTYPES", {"NONE", 99}, {"MINICRASH", 0}, ...)
// Both define Utility::TypeInfoOf<T>() and touch it from the unit's static initialisation, so
// the record exists before the first frame whatever the link order; a record used earlier is
// filled on that first use (thread-safe function-local statics). Member and container records
// are filled when the owner's record is built, so a class must not contain itself through a
// container.
//
// The display name is the class's name in messages and the editor; the type name is the text
// that messages print for the type ("class Engine::Explosion").
#include "Utility/PooledString.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Utility
{
    namespace ReflectDetail
    {
        // Trivially copyable types exchange their bytes; the others move through a temporary
        // (std::swap, or the container's own swap that exchanges storage).
        template <class T> void SwapValues(void* a, void* b)
        {
            using std::swap;
            swap(*static_cast<T*>(a), *static_cast<T*>(b));
        }

        template <class T> void FillCommon(ReflectTypeInfo& record, std::string_view typeName)
        {
            record.TypeIdentity = &typeid(T);
            record.TypeName = typeName;
            record.Size = sizeof(T);
            record.Alignment = alignof(T);
            if constexpr (std::is_move_constructible_v<T> && std::is_move_assignable_v<T>)
                record.Swap = &SwapValues<T>;
        }

        template <class T> struct IsVector : std::false_type
        {
        };
        template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
        {
        };
        template <class T> struct IsMap : std::false_type
        {
        };
        template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type
        {
        };
        template <class K, class V, class H, class E, class A>
        struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type
        {
        };
        template <class T> struct IsUnorderedMap : std::false_type
        {
        };
        template <class K, class V, class H, class E, class A>
        struct IsUnorderedMap<std::unordered_map<K, V, H, E, A>> : std::true_type
        {
        };
        template <class T> struct IsOptional : std::false_type
        {
        };
        template <class T> struct IsOptional<std::optional<T>> : std::true_type
        {
        };

        // Names of container types as messages print them, composed from the element names.
        std::string VectorTypeName(std::string_view element);
        std::string MapTypeName(std::string_view key, std::string_view value);
        std::string UnorderedMapTypeName(std::string_view key, std::string_view value);
        // The value of the enumeration entry with that name (the first in entry order).
        std::optional<std::int64_t> FindEnumValue(const ReflectTypeInfo& enumeration, std::string_view name);
        std::string OptionalTypeName(std::string_view value);

        // Fills record once, on the first call from any thread, and returns it.
        template <class T, class Fill> const ReflectTypeInfo& FilledOnce(ReflectTypeInfo& record, Fill&& fill)
        {
            static const bool filled = (fill(record), true);
            (void)filled;
            return record;
        }
    } // namespace ReflectDetail

    // The custom builder of std::monostate, the placeholder members' type.
    const ReflectTypeInfo& InitTypeDataCustom(ReflectTypeInfo& record);

    template <class T> void InitTypeDataArithmetic(ReflectTypeInfo& record, std::string_view typeName)
    {
        static_assert(std::is_arithmetic_v<T>);
        ReflectDetail::FillCommon<T>(record, typeName);
        record.Data.emplace<ReflectTypeInfo::ArithmeticType>(
            std::uint8_t(std::is_same_v<T, bool>), std::uint8_t(std::is_same_v<T, bool> || std::is_unsigned_v<T>),
            std::uint8_t(std::is_floating_point_v<T>), std::uint8_t(sizeof(T)));
    }

    template <class T> void InitTypeDataString(ReflectTypeInfo& record, std::string_view typeName)
    {
        ReflectDetail::FillCommon<T>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::StringType>();
        if constexpr (std::is_same_v<T, PooledString>)
        {
            kind.Get = [](const void* object) { return static_cast<const PooledString*>(object)->View(); };
            kind.Set = [](void* object, std::string_view text)
            { *static_cast<PooledString*>(object) = PooledString(text); };
        }
        else
        {
            kind.Get = [](const void* object) { return std::string_view(*static_cast<const T*>(object)); };
            kind.Set = [](void* object, std::string_view text) { static_cast<T*>(object)->assign(text); };
        }
    }

    // glm::vec<N, C, Q>: the component record and the components' byte offsets.
    template <class V> void InitTypeDataGlmVec(ReflectTypeInfo& record, std::string_view typeName)
    {
        using Component = typename V::value_type;
        ReflectDetail::FillCommon<V>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::GlmVecType>();
        kind.ComponentType = &TypeInfoOf<Component>();
        kind.Count = std::uint8_t(V::length());
        const V probe{};
        for (int i = 0; i < V::length(); ++i)
            kind.Offsets[i] =
                std::uint8_t(reinterpret_cast<const char*>(&probe[i]) - reinterpret_cast<const char*>(&probe));
    }

    template <class V> void InitTypeDataVector(ReflectTypeInfo& record, std::string_view typeName)
    {
        using Element = typename V::value_type;
        static_assert(!std::is_same_v<Element, bool>, "std::vector<bool> has no element addresses");
        ReflectDetail::FillCommon<V>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::VectorType>();
        kind.Size = [](const void* object) { return static_cast<const V*>(object)->size(); };
        kind.Element = [](void* object, std::size_t index) -> void* { return &static_cast<V*>(object)->at(index); };
        kind.Append = [](void* object) -> void* { return &static_cast<V*>(object)->emplace_back(); };
        kind.Erase = [](void* object, std::size_t index)
        {
            V& vector = *static_cast<V*>(object);
            vector.erase(vector.begin() + std::ptrdiff_t(index));
        };
        kind.Clear = [](void* object) { static_cast<V*>(object)->clear(); };
        kind.ElementType = &TypeInfoOf<Element>();
    }

    // std::map or std::unordered_map with std::string, Utility::PooledString or reflected
    // enumeration keys (written by the entry's name).
    template <class M> void InitTypeDataMap(ReflectTypeInfo& record, std::string_view typeName)
    {
        using Key = typename M::key_type;
        using Entry = typename M::value_type;
        static_assert(std::is_same_v<Key, std::string> || std::is_same_v<Key, PooledString> || std::is_enum_v<Key>,
                      "reflected maps need text or enumeration keys");
        ReflectDetail::FillCommon<M>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::MapType>();
        kind.Size = [](const void* object) { return static_cast<const M*>(object)->size(); };
        kind.ForEach = [](const void* object, ReflectTypeInfo::MapType::EntryCallback callback, void* context)
        {
            for (const Entry& entry : *static_cast<const M*>(object))
                callback(&entry, context);
        };
        kind.Key = [](const void* entry) -> const void* { return &static_cast<const Entry*>(entry)->first; };
        kind.EntryValue = [](const void* entry) -> const void* { return &static_cast<const Entry*>(entry)->second; };
        if constexpr (std::is_enum_v<Key>)
            kind.Insert = [](void* object, std::string_view key) -> void*
            {
                const std::optional<std::int64_t> value = ReflectDetail::FindEnumValue(TypeInfoOf<Key>(), key);
                return value ? &(*static_cast<M*>(object))[Key(*value)] : nullptr;
            };
        else
            kind.Insert = [](void* object, std::string_view key) -> void*
            { return &(*static_cast<M*>(object))[Key(key)]; };
        kind.KeyType = &TypeInfoOf<Key>();
        kind.ValueType = &TypeInfoOf<typename M::mapped_type>();
    }

    template <class O> void InitTypeDataOptional(ReflectTypeInfo& record, std::string_view typeName)
    {
        using Held = typename O::value_type;
        ReflectDetail::FillCommon<O>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::OptionalType>();
        kind.HasValue = [](const void* object) { return static_cast<const O*>(object)->has_value(); };
        kind.GetValue = [](void* object) -> void* { return &static_cast<O*>(object)->value(); };
        kind.Reset = [](void* object) { static_cast<O*>(object)->reset(); };
        kind.Emplace = [](void* object) -> void* { return &static_cast<O*>(object)->emplace(); };
        kind.ValueType = &TypeInfoOf<Held>();
    }

    template <class E>
    void InitTypeDataEnum(ReflectTypeInfo& record, const ReflectEnum* description, std::string_view typeName)
    {
        static_assert(std::is_enum_v<E>);
        ReflectDetail::FillCommon<E>(record, typeName);
        auto& kind = record.Data.emplace<ReflectTypeInfo::EnumType>();
        kind.Enum = description;
        kind.UnderlyingType = &TypeInfoOf<std::underlying_type_t<E>>();
    }

    template <class C>
    void InitTypeDataClass(ReflectTypeInfo& record, const ReflectTypeInfo::ClassData* description,
                           std::string_view typeName)
    {
        ReflectDetail::FillCommon<C>(record, typeName);
        record.Data.emplace<ReflectTypeInfo::ClassType>(description);
    }

    // Containers get their records here on first use; classes and enumerations from their units.
    template <class T> const ReflectTypeInfo& TypeInfoOf()
    {
        static_assert(ReflectDetail::IsVector<T>::value || ReflectDetail::IsMap<T>::value ||
                          ReflectDetail::IsOptional<T>::value,
                      "No reflection record for this type: declare it with UTILITY_REFLECT_DECLARE and define it "
                      "with UTILITY_REFLECT_CLASS or UTILITY_REFLECT_ENUM");
        static ReflectTypeInfo record;
        static std::string name;
        return ReflectDetail::FilledOnce<T>(
            record,
            [](ReflectTypeInfo& r)
            {
                if constexpr (ReflectDetail::IsVector<T>::value)
                {
                    name = ReflectDetail::VectorTypeName(TypeInfoOf<typename T::value_type>().TypeName);
                    InitTypeDataVector<T>(r, name);
                }
                else if constexpr (ReflectDetail::IsMap<T>::value)
                {
                    const auto makeName = ReflectDetail::IsUnorderedMap<T>::value ? &ReflectDetail::UnorderedMapTypeName
                                                                                  : &ReflectDetail::MapTypeName;
                    name = makeName(TypeInfoOf<typename T::key_type>().TypeName,
                                    TypeInfoOf<typename T::mapped_type>().TypeName);
                    InitTypeDataMap<T>(r, name);
                }
                else
                {
                    name = ReflectDetail::OptionalTypeName(TypeInfoOf<typename T::value_type>().TypeName);
                    InitTypeDataOptional<T>(r, name);
                }
            });
    }

    template <class T>
    ReflectTypeInfo::ClassMember ReflectTypeInfo::ClassMember::Make(std::string_view name, std::uint64_t offset,
                                                                    const ClassData* owner,
                                                                    MemberAttributes&& attributes)
    {
        ClassMember member(name, offset, owner, std::move(attributes), &TypeInfoOf<T>());
        if constexpr (std::is_same_v<T, float>)
            member.NarrowLimits(NumberRange::Float);
        else if constexpr (std::is_same_v<T, bool>)
            member.NarrowLimits(NumberRange::Bool);
        else if constexpr (std::is_same_v<T, unsigned int>)
            member.NarrowLimits(NumberRange::UInt32);
        else if constexpr (std::is_same_v<T, int>)
            member.NarrowLimits(NumberRange::Int32);
        else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>)
            member.NarrowLimits(NumberRange::UInt64);
        return member;
    }

    // Chained setters for the attributes of the member just added.
    class MemberAttributesBuilder
    {
    public:
        using Attributes = ReflectTypeInfo::MemberAttributes;
        explicit MemberAttributesBuilder(Attributes& attributes) : m_Attributes(attributes) {}

        MemberAttributesBuilder& Flags(std::uint32_t flags)
        {
            m_Attributes.Flags |= flags;
            return *this;
        }
        MemberAttributesBuilder& Optional() { return Flags(Attributes::Optional); }
        MemberAttributesBuilder& Min(double minimum)
        {
            Attributes::SetValues(m_Attributes.Minimum, minimum, minimum, minimum, minimum);
            return *this;
        }
        MemberAttributesBuilder& Max(double maximum)
        {
            Attributes::SetValues(m_Attributes.Maximum, maximum, maximum, maximum, maximum);
            return *this;
        }
        MemberAttributesBuilder& Range(double minimum, double maximum) { return Min(minimum).Max(maximum); }
        MemberAttributesBuilder& Scale(double scale) { return Fill(m_Attributes.Scale, scale); }
        MemberAttributesBuilder& Speed(double speed) { return Fill(m_Attributes.Speed, speed); }
        MemberAttributesBuilder& Precision(std::int32_t precision) { return Fill(m_Attributes.Precision, precision); }
        MemberAttributesBuilder& Tooltip(std::string_view text)
        {
            m_Attributes.Tooltip = text;
            return *this;
        }

    private:
        template <class T, class U> MemberAttributesBuilder& Fill(T (&values)[4], U value)
        {
            for (T& v : values)
                v = T(value);
            return *this;
        }
        Attributes& m_Attributes;
    };

    // Attributes that carry only a tooltip; further hints chain on through MemberAttributesBuilder.
    inline ReflectTypeInfo::MemberAttributes Described(std::string_view tooltip)
    {
        ReflectTypeInfo::MemberAttributes attributes;
        attributes.Tooltip = tooltip;
        return attributes;
    }

    // Collects a class's members while its registration function runs; the descriptors are made
    // afterwards, once every member's attributes are final (the typed form narrows them).
    template <class C> class ClassBuilder
    {
    public:
        using Class = C;

        template <class M> MemberAttributesBuilder Add(std::string_view name, std::size_t offset)
        {
            TypeInfoOf<M>(); // built before the owner, so it is filled when the owner is read
            m_Pending.push_back(Pending{name, offset, {}, &MakeMember<M>});
            return MemberAttributesBuilder(m_Pending.back().Attributes);
        }

        // A base class whose members land in the same JSON object, written first.
        template <class B> void Base()
        {
            static_assert(std::is_base_of_v<B, C>);
            m_Base = std::get<ReflectTypeInfo::ClassType>(TypeInfoOf<B>().Data).Data;
            alignas(C) static unsigned char storage[sizeof(C)];
            const C* derived = reinterpret_cast<const C*>(storage);
            m_BaseOffset = std::uint64_t(reinterpret_cast<const char*>(static_cast<const B*>(derived)) -
                                         reinterpret_cast<const char*>(derived));
        }

        // A class converted by its own serializer instead of the member walk.
        void SetSerializeCallbacks(const ISerializeCallbacks& callbacks) { m_SerializeCallbacks = &callbacks; }
        void SetReflectionCallbacks(const IReflectionCallbacks& callbacks) { m_ReflectionCallbacks = &callbacks; }

        // Fills the member array (placeholder first), the description and the record.
        void Finish(ReflectTypeInfo& record, ReflectTypeInfo::ClassData& data, std::string_view displayName,
                    std::string_view typeName, std::vector<ReflectTypeInfo::ClassMember>& members)
        {
            members.clear();
            members.reserve(m_Pending.size() + 1);
            members.emplace_back(PlaceholderMemberName, ~std::uint64_t(0), nullptr, ReflectTypeInfo::MemberAttributes(),
                                 &TypeInfoOf<std::monostate>());
            for (Pending& p : m_Pending)
                members.push_back(p.Make(p.Name, p.Offset, &data, std::move(p.Attributes)));
            data.Name = displayName;
            data.TypeInfo = &record;
            data.Base = m_Base;
            data.BaseOffset = m_BaseOffset;
            data.Members = members.data() + 1;
            data.MemberCount = m_Pending.size();
            data.SerializeCallbacks = m_SerializeCallbacks;
            data.ReflectionCallbacks = m_ReflectionCallbacks;
            InitTypeDataClass<C>(record, &data, typeName);
        }

    private:
        using MakeFn = ReflectTypeInfo::ClassMember (*)(std::string_view, std::uint64_t,
                                                        const ReflectTypeInfo::ClassData*,
                                                        ReflectTypeInfo::MemberAttributes&&);
        template <class M>
        static ReflectTypeInfo::ClassMember MakeMember(std::string_view name, std::uint64_t offset,
                                                       const ReflectTypeInfo::ClassData* owner,
                                                       ReflectTypeInfo::MemberAttributes&& attributes)
        {
            return ReflectTypeInfo::ClassMember::Make<M>(name, offset, owner, std::move(attributes));
        }

        struct Pending
        {
            std::string_view Name;
            std::size_t Offset;
            ReflectTypeInfo::MemberAttributes Attributes;
            MakeFn Make;
        };
        std::vector<Pending> m_Pending;
        const ReflectTypeInfo::ClassData* m_Base = nullptr;
        std::uint64_t m_BaseOffset = 0;
        const ISerializeCallbacks* m_SerializeCallbacks = &GenericSerializeClassCallbacks::Instance();
        const IReflectionCallbacks* m_ReflectionCallbacks = &IReflectionCallbacks::Default();
    };

    // The static parts of one class's record; built once inside TypeInfoOf<C>().
    template <class C> struct ClassRegistration
    {
        ClassRegistration(ReflectTypeInfo& record, std::string_view displayName, std::string_view typeName,
                          void (*describe)(ClassBuilder<C>&))
        {
            ClassBuilder<C> builder;
            describe(builder);
            builder.Finish(record, Data, displayName, typeName, Members);
        }
        ReflectTypeInfo::ClassData Data;
        std::vector<ReflectTypeInfo::ClassMember> Members; // placeholder first
    };

    // The static parts of one enumeration's record.
    template <class E> struct EnumRegistration
    {
        EnumRegistration(ReflectTypeInfo& record, std::string_view displayName, std::string_view typeName,
                         std::initializer_list<ReflectValue> entries)
            : EnumRegistration(record, displayName, typeName,
                               std::span<const ReflectValue>(entries.begin(), entries.size()))
        {
        }
        // From any sized range of entries with a Name (convertible to a string view that outlives
        // the record) and a Value (an integer).
        template <class Range>
        EnumRegistration(ReflectTypeInfo& record, std::string_view displayName, std::string_view typeName,
                         const Range& entries)
        {
            Entries.reserve(std::size(entries) + 1);
            Entries.push_back(PlaceholderEnumEntry);
            for (const auto& entry : entries)
                Entries.push_back(ReflectValue{std::string_view(entry.Name), std::int64_t(entry.Value)});
            Description.Name = displayName;
            Description.Entries = Entries.data() + 1;
            Description.Count = Entries.size() - 1;
            Description.TypeInfo = &record;
            InitTypeDataEnum<E>(record, &Description, typeName);
        }
        ReflectEnum Description;
        std::vector<ReflectValue> Entries; // placeholder first
    };

    // The class description of a reflected class, or the enumeration description of an enum.
    template <class C> const ReflectTypeInfo::ClassData& GetClassData()
    {
        return *std::get<ReflectTypeInfo::ClassType>(TypeInfoOf<C>().Data).Data;
    }
    template <class E> const ReflectEnum& GetReflectEnum()
    {
        return *std::get<ReflectTypeInfo::EnumType>(TypeInfoOf<E>().Data).Enum;
    }
} // namespace Utility

#define UTILITY_REFLECT_CAT2(a, b) a##b
#define UTILITY_REFLECT_CAT(a, b) UTILITY_REFLECT_CAT2(a, b)

// Builds the record during the unit's static initialisation, before the first frame.
#define UTILITY_REFLECT_BUILD_AT_STARTUP(Type)                                                                         \
    namespace                                                                                                          \
    {                                                                                                                  \
        [[maybe_unused]] const ::Utility::ReflectTypeInfo&                                                             \
            UTILITY_REFLECT_CAT(s_ReflectRecord_, __LINE__) = ::Utility::TypeInfoOf<Type>();                           \
    }

// Member offsets come from offsetof, which GCC supports for classes with virtual functions
// (not with virtual bases); the warning about non-standard-layout classes is off in this unit.
#define UTILITY_REFLECT_CLASS(Type, DisplayName, TypeNameText)                                                         \
    _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static void UTILITY_REFLECT_CAT(                          \
        ReflectDescribe_, __LINE__)(::Utility::ClassBuilder<Type> & builder);                                          \
    template <> const ::Utility::ReflectTypeInfo& ::Utility::TypeInfoOf<Type>()                                        \
    {                                                                                                                  \
        static ::Utility::ReflectTypeInfo record;                                                                      \
        static const ::Utility::ClassRegistration<Type> registration(                                                  \
            record, DisplayName, TypeNameText, &UTILITY_REFLECT_CAT(ReflectDescribe_, __LINE__));                      \
        return record;                                                                                                 \
    }                                                                                                                  \
    UTILITY_REFLECT_BUILD_AT_STARTUP(Type)                                                                             \
    static void UTILITY_REFLECT_CAT(ReflectDescribe_,                                                                  \
                                    __LINE__)([[maybe_unused]] ::Utility::ClassBuilder<Type> & builder)

// Inside a UTILITY_REFLECT_CLASS body: adds the data member `Field` under the JSON key Name.
#define UTILITY_REFLECT_MEMBER(Name, Field)                                                                            \
    builder.Add<std::remove_cv_t<decltype(std::remove_reference_t<decltype(builder)>::Class::Field)>>(                 \
        Name, offsetof(std::remove_reference_t<decltype(builder)>::Class, Field))

// As UTILITY_REFLECT_ENUM, with the entries taken from a table (a sized range of records with
// Name and Value) that lives as long as the program, for enumerations whose names come from
// elsewhere.
#define UTILITY_REFLECT_ENUM_TABLE(Type, DisplayName, TypeNameText, Table)                                             \
    template <> const ::Utility::ReflectTypeInfo& ::Utility::TypeInfoOf<Type>()                                        \
    {                                                                                                                  \
        static ::Utility::ReflectTypeInfo record;                                                                      \
        static const ::Utility::EnumRegistration<Type> registration(record, DisplayName, TypeNameText, Table);         \
        return record;                                                                                                 \
    }                                                                                                                  \
    UTILITY_REFLECT_BUILD_AT_STARTUP(Type)

#define UTILITY_REFLECT_ENUM(Type, DisplayName, TypeNameText, ...)                                                     \
    template <> const ::Utility::ReflectTypeInfo& ::Utility::TypeInfoOf<Type>()                                        \
    {                                                                                                                  \
        static ::Utility::ReflectTypeInfo record;                                                                      \
        static const ::Utility::EnumRegistration<Type> registration(record, DisplayName, TypeNameText, {__VA_ARGS__}); \
        return record;                                                                                                 \
    }                                                                                                                  \
    UTILITY_REFLECT_BUILD_AT_STARTUP(Type)
