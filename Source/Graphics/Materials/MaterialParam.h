#pragma once
// Material parameters: the named, typed values a material can carry.
//
// Every parameter is a static object (MaterialParam<T>) that enters itself into one global
// registry when it is constructed; its position there is its slot index in every material. The
// registry is filled during static initialisation and only read afterwards, so slot indices are
// dense (0 .. count - 1) and every material has one slot per parameter. A parameter's default is
// a value or a function called once, on the first read (texture defaults need the texture
// manager, which exists only after graphics start-up). Main thread only after start-up.
#include "Graphics/Textures/Texture.h"
#include "Utility/PooledString.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Graphics
{
    // A slot's value. The alternative numbers are fixed: the setters, getters and the JSON reader
    // dispatch on them. Enumerations are stored as their one-byte value (alternative 8).
    using MaterialValue =
        std::variant<std::monostate, bool, float, glm::vec2, glm::vec3, glm::vec4, Texture, std::int8_t, std::uint8_t,
                     std::int16_t, std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t>;

    namespace MaterialValueIndex
    {
        enum : std::uint8_t
        {
            Empty = 0,
            Bool = 1,
            Float = 2,
            Vec2 = 3,
            Vec3 = 4,
            Vec4 = 5,
            Texture = 6,
            Int8 = 7,
            UInt8 = 8,
            Int16 = 9,
            UInt16 = 10,
            Int32 = 11,
            UInt32 = 12,
            Int64 = 13,
            UInt64 = 14,
            Valueless = 255,
        };
    }

    // The alternative number of a value (255 when valueless).
    inline std::uint8_t GetValueIndex(const MaterialValue& value)
    {
        return value.valueless_by_exception() ? std::uint8_t(MaterialValueIndex::Valueless)
                                              : std::uint8_t(value.index());
    }

    // A named group of parameters; the inspector shows its parameters under its name.
    struct MaterialParamGroup
    {
        MaterialParamGroup(std::string_view name, Utility::ReflectTypeInfo::MemberAttributes hints = {});

        Utility::PooledString m_Name;
        Utility::ReflectTypeInfo::MemberAttributes m_Hints; // tooltip: the group's description
    };

    class MaterialParamBase
    {
    public:
        MaterialParamBase(const MaterialParamBase&) = delete;
        MaterialParamBase& operator=(const MaterialParamBase&) = delete;
        // Leaves the registry (entries behind move up; nothing is renumbered).
        virtual ~MaterialParamBase();

        // The default in the parameter's own alternative (a function default is evaluated).
        virtual MaterialValue GetDefault() const = 0;
        // The alternative number of MaterialValue the parameter stores.
        virtual std::uint8_t GetValueType() const = 0;
        // A default made by a function goes back to that function, to be called again on the
        // next read. Graphics shut-down does this for every parameter, so that no handle to a
        // built-in texture outlives its texture manager.
        virtual void ResetLazyDefault() {}
        static void ResetLazyDefaults();
        // The reflection record of the value type.
        const Utility::ReflectTypeInfo& GetReflectType() const { return *m_Type; }

        Utility::PooledString GetName() const { return m_Name; }
        const Utility::ReflectTypeInfo::MemberAttributes& GetHints() const { return m_Hints; }
        std::uint64_t GetIndex() const { return m_Index; }
        const MaterialParamGroup* GetGroup() const { return m_Group; }
        // Numbers other than bool and enumerations: set by name with number conversion.
        bool IsNumeric() const;

        // The first registered parameter whose pooled name is the same entry (exact, case-sensitive).
        // None: the warning "Invalid/unknown material parameter name "..."; Ignoring." and null.
        static MaterialParamBase* FindByName(Utility::PooledString name);
        // The same search without the warning.
        static MaterialParamBase* TryFindByName(Utility::PooledString name);
        // Every live parameter in registration order.
        static std::span<MaterialParamBase* const> GetRegistry();

    protected:
        MaterialParamBase(std::string_view name, const Utility::ReflectTypeInfo& type, const MaterialParamGroup* group,
                          Utility::ReflectTypeInfo::MemberAttributes hints);

    private:
        Utility::PooledString m_Name;
        const Utility::ReflectTypeInfo* m_Type;
        Utility::ReflectTypeInfo::MemberAttributes m_Hints;
        std::uint64_t m_Index;
        const MaterialParamGroup* m_Group;
    };

    namespace detail
    {
        // The stored alternative of a parameter's value type.
        template <class T> constexpr std::uint8_t MaterialValueTypeOf()
        {
            if constexpr (std::is_enum_v<T>)
            {
                static_assert(sizeof(T) == 1, "enumeration parameters are one byte");
                return MaterialValueIndex::UInt8;
            }
            else if constexpr (std::is_same_v<T, bool>)
                return MaterialValueIndex::Bool;
            else if constexpr (std::is_same_v<T, float>)
                return MaterialValueIndex::Float;
            else if constexpr (std::is_same_v<T, glm::vec2>)
                return MaterialValueIndex::Vec2;
            else if constexpr (std::is_same_v<T, glm::vec3>)
                return MaterialValueIndex::Vec3;
            else if constexpr (std::is_same_v<T, glm::vec4>)
                return MaterialValueIndex::Vec4;
            else if constexpr (std::is_same_v<T, Texture>)
                return MaterialValueIndex::Texture;
            else if constexpr (std::is_same_v<T, unsigned int>)
                return MaterialValueIndex::UInt32;
            else
                static_assert(sizeof(T) == 0, "no material value alternative for this type");
        }

        // What a slot stores for T: the enumeration's byte, else T itself.
        template <class T> using MaterialStored = std::conditional_t<std::is_enum_v<T>, std::uint8_t, T>;
    } // namespace detail

    template <class T> class MaterialParam final : public MaterialParamBase
    {
    public:
        using ValueType = T;
        using DefaultFunction = std::function<T()>;

        MaterialParam(std::string_view name, T defaultValue, const MaterialParamGroup* group = nullptr,
                      Utility::ReflectTypeInfo::MemberAttributes hints = {})
            : MaterialParamBase(name, Utility::TypeInfoOf<T>(), group, std::move(hints)),
              m_Default(std::in_place_index<0>, std::move(defaultValue))
        {
        }
        MaterialParam(std::string_view name, DefaultFunction defaultFunction, const MaterialParamGroup* group = nullptr,
                      Utility::ReflectTypeInfo::MemberAttributes hints = {})
            : MaterialParamBase(name, Utility::TypeInfoOf<T>(), group, std::move(hints)),
              m_Default(std::in_place_index<1>, defaultFunction), m_Function(std::move(defaultFunction))
        {
        }

        // The default; a function default is called the first time (std::bad_function_call when
        // it is empty) and its result kept from then on.
        const T& GetDefaultValue() const
        {
            if (m_Default.index() == 1)
            {
                T value = std::get<1>(m_Default)(); // throws std::bad_function_call when empty
                m_Default.template emplace<0>(std::move(value));
            }
            return std::get<0>(m_Default);
        }

        MaterialValue GetDefault() const override
        {
            if constexpr (std::is_enum_v<T>)
                return MaterialValue(std::in_place_index<MaterialValueIndex::UInt8>, std::uint8_t(GetDefaultValue()));
            else
                return MaterialValue(std::in_place_index<detail::MaterialValueTypeOf<T>()>, GetDefaultValue());
        }
        std::uint8_t GetValueType() const override { return detail::MaterialValueTypeOf<T>(); }
        void ResetLazyDefault() override
        {
            if (m_Function)
                m_Default.template emplace<1>(m_Function);
        }

    private:
        mutable std::variant<T, DefaultFunction> m_Default;
        DefaultFunction m_Function; // kept for ResetLazyDefault
    };
} // namespace Graphics
