#pragma once
// Run-time descriptions of reflected types.
//
// Every type whose values travel to or from JSON, or that the property inspector edits, has one
// Utility::ReflectTypeInfo record: its kind (the alternative of TypeData), size, alignment, swap
// function and a printable type name. Each kind is an ITypeData that converts a value at an
// address into a Serialization::Value and back, with the results
//   0 success, 1 partial failure (reported, the rest still converted), 2 failure.
// Bad data never throws: a Value of the wrong kind gives 2 and leaves the object unchanged.
//
// Records are function-local statics built on first use and read-only afterwards, so any thread
// may read them. Utility::TypeInfoOf<T>() returns T's record:
//   - numbers, strings, pooled strings, std::monostate and the glm vectors have records compiled
//     once in ReflectBasicTypes.cpp (declared below);
//   - std::vector, std::map with text keys and std::optional get theirs from ReflectBuilders.h;
//   - a class or enumeration declares its record in its header with UTILITY_REFLECT_DECLARE(T)
//     and defines it in its own unit with UTILITY_REFLECT_CLASS / UTILITY_REFLECT_ENUM
//     (ReflectBuilders.h), which also touches it during static initialisation so every record
//     exists before the first frame.
//
// This header stays light (no RapidJSON, no glm beyond its forward declarations): component
// headers include it.
#include <glm/fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>

namespace Serialization
{
    class Value;
}

namespace Utility
{
    class PooledString;
    struct ReflectTypeInfo;
    struct ReflectEnum;
    class ISerializeCallbacks;
    class IReflectionCallbacks;

    // The record of T. Defined by ReflectBasicTypes.cpp, ReflectBuilders.h or T's own unit.
    template <class T> const ReflectTypeInfo& TypeInfoOf();

    struct ReflectTypeInfo
    {
        struct ClassData;
        struct ClassMember;

        class ITypeData
        {
        public:
            virtual ~ITypeData();
            // Reads the object at the address and writes its JSON form into out.
            virtual int Serialize(const void* object, Serialization::Value& out) const = 0;
            // Writes into the object at the address from in.
            virtual int Deserialize(void* object, const Serialization::Value& in) const = 0;
        };

        // Per-member editor hints and the optional flag. Limits are kept three times, once for
        // each way a number is edited: doubles (floats and float vectors), unsigned and signed
        // 64-bit integers. Component i of a vector uses entry i; a plain number entry 0.
        struct MemberAttributes
        {
            enum Flags : std::uint32_t
            {
                Optional = 1u << 0,      // may be missing from JSON; read keeps the value silently
                Color = 1u << 1,         // 3/4-component float vectors use a colour editor
                Slider = 1u << 3,        // numbers use a slider between the scaled limits
                ImageBrowse = 1u << 5,   // strings get "Browse for Image..."
                CommitOnEnter = 1u << 6, // strings report a change only on Enter
                EasingList = 1u << 7,    // strings pick from the easing-function names
            };

            struct Limits
            {
                double Doubles[4];
                std::uint64_t UInts[4];
                std::int64_t Ints[4];
            };

            MemberAttributes();
            MemberAttributes(const MemberAttributes& other) = default;
            // Moves the tooltip, leaving the source's empty.
            MemberAttributes(MemberAttributes&& other) noexcept;
            MemberAttributes& operator=(const MemberAttributes& other) = default;
            MemberAttributes& operator=(MemberAttributes&& other) noexcept;
            ~MemberAttributes() = default;

            // Stores the doubles, their unsigned conversions (2^63 and up as unsigned, the rest
            // truncated through signed 64-bit, so -1.0 gives 18446744073709551615) and their
            // signed truncations; out-of-range values saturate, NaN gives 0.
            static void SetValues(Limits& limits, double a, double b, double c, double d);

            std::uint32_t Flags = 0;
            Limits Minimum;
            Limits Maximum;
            double Scale[4] = {1.0, 1.0, 1.0, 1.0};
            double Speed[4] = {0.1, 0.1, 0.1, 0.1};
            std::int32_t Precision[4] = {3, 3, 3, 3};
            std::string Tooltip;
        };

        // Given a class's ClassData; converts through the class's serialize callbacks.
        class ClassType final : public ITypeData
        {
        public:
            explicit ClassType(const ClassData* data) : Data(data) {}
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;
            // Member by member: the base class first, then the members in declaration order.
            int SerializeGeneric(const void* object, Serialization::Value& out) const;
            int DeserializeGeneric(void* object, const Serialization::Value& in) const;

            const ClassData* Data;
        };

        class ArithmeticType final : public ITypeData
        {
        public:
            ArithmeticType(std::uint8_t isBool, std::uint8_t isUnsigned, std::uint8_t isFloating,
                           std::uint8_t byteCount)
                : IsBool(isBool), IsUnsigned(isUnsigned), IsFloating(isFloating), ByteCount(byteCount)
            {
            }
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;

            // Calls visitor(T&) with the value at the address typed as this record describes it.
            // An impossible byte count is a registration error: logged and thrown.
            template <class Visitor> decltype(auto) Visit(void* object, Visitor&& visitor) const;

            std::uint8_t IsBool;
            std::uint8_t IsUnsigned;
            std::uint8_t IsFloating;
            std::uint8_t ByteCount;

        private:
            [[noreturn]] void ThrowInvalidByteCount() const;
        };

        class OptionalType final : public ITypeData
        {
        public:
            int Serialize(const void* object, Serialization::Value& out) const override;
            // A value that fails to read (2) leaves the optional empty.
            int Deserialize(void* object, const Serialization::Value& in) const override;

            bool (*HasValue)(const void* object) = nullptr;
            // Address of the held value; throws std::bad_optional_access when empty.
            void* (*GetValue)(void* object) = nullptr;
            void (*Reset)(void* object) = nullptr;
            // Constructs a default value in place (replacing any) and returns its address.
            void* (*Emplace)(void* object) = nullptr;
            const ReflectTypeInfo* ValueType = nullptr;
        };

        class GlmVecType final : public ITypeData
        {
        public:
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;
            // Byte offset of a component; an index beyond the count is reported and gives 0.
            std::size_t GetComponentOffset(std::size_t index) const;

            const ReflectTypeInfo* ComponentType = nullptr;
            std::uint8_t Offsets[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            std::uint8_t Count = 0;
        };

        class EnumType final : public ITypeData
        {
        public:
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;

            const ReflectEnum* Enum = nullptr;
            const ReflectTypeInfo* UnderlyingType = nullptr; // always an ArithmeticType
        };

        // Either callback may be absent: the type then cannot be written (no Get) or read (no Set).
        class StringType final : public ITypeData
        {
        public:
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;

            std::string_view (*Get)(const void* object) = nullptr;
            void (*Set)(void* object, std::string_view text) = nullptr;
            void* Unused = nullptr; // third slot, always empty
        };

        struct SizeFunc
        {
            std::size_t (*Size)(const void* object) = nullptr;
        };
        struct ArrayAccessFunc
        {
            // Address of element index; throws std::out_of_range when index >= size.
            void* (*Element)(void* object, std::size_t index) = nullptr;
        };

        class VectorType final : public SizeFunc, public ArrayAccessFunc, public ITypeData
        {
        public:
            int Serialize(const void* object, Serialization::Value& out) const override;
            int Deserialize(void* object, const Serialization::Value& in) const override;

            void* (*Append)(void* object) = nullptr; // default element at the end; its address
            void (*Erase)(void* object, std::size_t index) = nullptr;
            void (*Clear)(void* object) = nullptr;
            const ReflectTypeInfo* ElementType = nullptr;
        };

        // Maps with text keys (a StringType with a Get) or enumeration keys (written by name; a
        // value without a name is written as its number and reported).
        class MapType final : public SizeFunc, public ITypeData
        {
        public:
            using EntryCallback = void (*)(const void* entry, void* context);

            int Serialize(const void* object, Serialization::Value& out) const override;
            // Not supported: 2, object unchanged.
            int Deserialize(void* object, const Serialization::Value& in) const override;

            // Calls callback(entry, context) once per entry in the map's order.
            void (*ForEach)(const void* object, EntryCallback callback, void* context) = nullptr;
            const void* (*Key)(const void* entry) = nullptr;
            const void* (*EntryValue)(const void* entry) = nullptr;
            // Inserts (or finds) the entry with this key; returns the value's address, or null
            // when an enumeration key has no entry of that name.
            void* (*Insert)(void* object, std::string_view key) = nullptr;
            const ReflectTypeInfo* KeyType = nullptr;
            const ReflectTypeInfo* ValueType = nullptr;
        };

        // Conversions that belong to the type itself (texture handles; std::monostate).
        class CustomType : public ITypeData
        {
        };

        // Alternative 7 is never registered.
        struct UnusedType
        {
        };

        using TypeData = std::variant<ClassType, ArithmeticType, OptionalType, GlmVecType, EnumType, StringType,
                                      VectorType, UnusedType, MapType, CustomType*>;

        struct ClassData
        {
            std::string_view Name; // display name, used in messages
            const ReflectTypeInfo* TypeInfo = nullptr;
            const ClassData* Base = nullptr;
            std::uint64_t BaseOffset = 0;
            const ClassMember* Members = nullptr; // first real member (after the placeholder)
            std::uint64_t MemberCount = 0;
            const ISerializeCallbacks* SerializeCallbacks = nullptr;
            const IReflectionCallbacks* ReflectionCallbacks = nullptr;
        };

        struct ClassMember
        {
            ClassMember() = default;
            // The five number types narrow their limits to the type's range; every other
            // member type is filled field by field.
            ClassMember(std::string_view name, std::uint64_t offset, const ClassData* owner,
                        MemberAttributes&& attributes, const ReflectTypeInfo* type);
            // The typed form (ReflectBuilders.h): T's record, and for float, bool, unsigned int,
            // int and unsigned 64-bit the limits narrowed to T's range.
            template <class T>
            static ClassMember Make(std::string_view name, std::uint64_t offset, const ClassData* owner,
                                    MemberAttributes&& attributes);

            enum class NumberRange
            {
                Float,
                Bool,
                UInt32,
                Int32,
                UInt64,
            };
            // Raises the minimums and lowers the maximums to the range of a number type.
            void NarrowLimits(NumberRange range);

            std::string_view Name; // also the JSON key
            std::uint64_t Offset = 0;
            const ClassData* Owner = nullptr;
            MemberAttributes Attributes;
            const ReflectTypeInfo* Type = nullptr;
        };

        ITypeData& GetTypeData();
        const ITypeData& GetTypeData() const;

        const std::type_info* TypeIdentity = nullptr;
        // The type's name as messages print it ("class Engine::Explosion"); never from the compiler.
        std::string_view TypeName;
        TypeData Data{UnusedType{}};
        std::uint64_t Size = 0;
        std::uint64_t Alignment = 0;
        void (*Swap)(void* a, void* b) = nullptr;
    };

    // One named enumeration value.
    struct ReflectValue
    {
        std::string_view Name;
        std::int64_t Value = 0;
    };

    struct ReflectEnum
    {
        struct Match
        {
            const ReflectValue* Entry;
            std::size_t Index;
        };

        // The entry whose value equals the value at the address (read with the underlying type's
        // width and signedness, extended to 64 bits); the first in entry order wins.
        static std::optional<Match> FindReflectValue(const ReflectEnum& enumeration, const void* value);

        std::string_view Name;                 // "Value::Type"
        const ReflectValue* Entries = nullptr; // first real entry (after the placeholder)
        std::uint64_t Count = 0;
        const ReflectTypeInfo* TypeInfo = nullptr; // the enumeration's own record
    };

    // The placeholders that lead every member and entry array; never visited.
    extern const std::string_view PlaceholderMemberName; // "dummy_allow_empty_array"
    extern const ReflectValue PlaceholderEnumEntry;      // "DummyEnum_AllowEmptyArray" = 0

    struct SerializeContext
    {
        const void* Object;
        const ReflectTypeInfo::ClassData* Class;
        Serialization::Value& Out;
    };
    struct DeserializeContext
    {
        void* Object;
        const ReflectTypeInfo::ClassData* Class;
        const Serialization::Value& In;
    };

    // How a class converts: the generic member walk, or a type's own serializer.
    class ISerializeCallbacks
    {
    public:
        virtual ~ISerializeCallbacks();
        virtual int Serialize(const SerializeContext& context) const = 0;
        virtual int Deserialize(const DeserializeContext& context) const = 0;
    };

    // Forwards to ClassType::SerializeGeneric / DeserializeGeneric of the context's class.
    class GenericSerializeClassCallbacks final : public ISerializeCallbacks
    {
    public:
        int Serialize(const SerializeContext& context) const override;
        int Deserialize(const DeserializeContext& context) const override;
        static const GenericSerializeClassCallbacks& Instance();
    };

    // Editor hooks around inspecting and editing a class's value; the editor overrides them.
    class IReflectionCallbacks
    {
    public:
        virtual ~IReflectionCallbacks();
        // Every frame in which the inspector shows the class's fields; `hovered` while the pointer
        // is over the class's own members (its base class's are not part of it).
        virtual void OnInspect(void* /*object*/, bool /*hovered*/) const {}
        virtual void OnBeginEdit(void* /*object*/) const {}
        virtual void OnEdited(void* /*object*/) const {}
        virtual void OnEndEdit(void* /*object*/) const {}
        // The shared instance whose hooks do nothing.
        static const IReflectionCallbacks& Default();
    };

    template <class Visitor>
    decltype(auto) ReflectTypeInfo::ArithmeticType::Visit(void* object, Visitor&& visitor) const
    {
        if (IsBool)
            return visitor(*static_cast<bool*>(object));
        if (IsFloating)
        {
            if (ByteCount == 4)
                return visitor(*static_cast<float*>(object));
            if (ByteCount == 8)
                return visitor(*static_cast<double*>(object));
            ThrowInvalidByteCount();
        }
        if (IsUnsigned)
        {
            switch (ByteCount)
            {
            case 1:
                return visitor(*static_cast<std::uint8_t*>(object));
            case 2:
                return visitor(*static_cast<std::uint16_t*>(object));
            case 4:
                return visitor(*static_cast<std::uint32_t*>(object));
            case 8:
                return visitor(*static_cast<std::uint64_t*>(object));
            default:
                ThrowInvalidByteCount();
            }
        }
        switch (ByteCount)
        {
        case 1:
            return visitor(*static_cast<std::int8_t*>(object));
        case 2:
            return visitor(*static_cast<std::int16_t*>(object));
        case 4:
            return visitor(*static_cast<std::int32_t*>(object));
        case 8:
            return visitor(*static_cast<std::int64_t*>(object));
        default:
            ThrowInvalidByteCount();
        }
    }

    // Records compiled once in ReflectBasicTypes.cpp.
    template <> const ReflectTypeInfo& TypeInfoOf<bool>();
    template <> const ReflectTypeInfo& TypeInfoOf<char>();
    template <> const ReflectTypeInfo& TypeInfoOf<signed char>();
    template <> const ReflectTypeInfo& TypeInfoOf<unsigned char>();
    template <> const ReflectTypeInfo& TypeInfoOf<short>();
    template <> const ReflectTypeInfo& TypeInfoOf<unsigned short>();
    template <> const ReflectTypeInfo& TypeInfoOf<int>();
    template <> const ReflectTypeInfo& TypeInfoOf<unsigned int>();
    template <> const ReflectTypeInfo& TypeInfoOf<long>();
    template <> const ReflectTypeInfo& TypeInfoOf<unsigned long>();
    template <> const ReflectTypeInfo& TypeInfoOf<long long>();
    template <> const ReflectTypeInfo& TypeInfoOf<unsigned long long>();
    template <> const ReflectTypeInfo& TypeInfoOf<float>();
    template <> const ReflectTypeInfo& TypeInfoOf<double>();
    template <> const ReflectTypeInfo& TypeInfoOf<std::string>();
    template <> const ReflectTypeInfo& TypeInfoOf<PooledString>();
    template <> const ReflectTypeInfo& TypeInfoOf<std::monostate>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::vec2>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::vec3>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::vec4>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::ivec2>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::ivec3>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::ivec4>();
    template <> const ReflectTypeInfo& TypeInfoOf<glm::bvec3>();
} // namespace Utility

// In a reflected class's or enumeration's header (at global scope): announces that its unit
// defines the record with UTILITY_REFLECT_CLASS or UTILITY_REFLECT_ENUM.
#define UTILITY_REFLECT_DECLARE(Type) template <> const ::Utility::ReflectTypeInfo& ::Utility::TypeInfoOf<Type>();
