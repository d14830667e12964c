/*
 * Reads and writes a Material as a JSON object: a "__Shader" member naming the shader, plus one
 * member per set slot, keyed by the name of the parameter that set it. Writing hands each slot's
 * value to the reflection serializer of that parameter's type, and textures are written as their
 * resource name. Reading picks the shader first and then looks up each other member with
 * FindByName. A {"Value": text} object goes through SetParamFromString; anything else goes to the
 * TryGet readers chosen by the parameter's stored alternative, which convert JSON kinds and clamp
 * numbers before Material::SetParam by name stores them. Status codes are 0 for success and
 * nonzero for a problem, where 2 means no value was produced.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Materials/MaterialSerializeFns.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/Shader.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace Graphics
{
    namespace
    {
        // Goes in front of Deserialize's own messages, which are not written through ReaderError.
        constexpr std::string_view k_DeserializePrefix = "Graphics::MaterialSerializeFns::Deserialize(): ";

        // The text form of a JSON kind: "Value::Type::Int".
        std::string KindText(const Serialization::Value& value)
        {
            std::string text;
            // The kind is looked up in the reflected enumeration of Serialization::Value::Type, so
            // messages name the kind rather than its number.
            AppendEnumText(text, Utility::GetReflectEnum<Serialization::Value::Type>(), std::int64_t(value.GetType()));
            return text;
        }

        // Used only in error messages. Any type not listed, which among the instantiations below
        // is uint64_t, falls through to the last branch.
        template <class T> constexpr std::string_view NumberTypeName()
        {
            if constexpr (std::is_same_v<T, float>)
                return "float";
            else if constexpr (std::is_same_v<T, std::int8_t>)
                return "int8";
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                return "uint8";
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return "int16";
            else if constexpr (std::is_same_v<T, std::uint16_t>)
                return "uint16";
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return "int32";
            else if constexpr (std::is_same_v<T, std::uint32_t>)
                return "uint32";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return "int64";
            else
                return "uint64";
        }

        // std::cmp_less and std::cmp_greater compare signed and unsigned values by their
        // mathematical value. So an int64 of -1 into uint8_t gives 0 rather than wrapping to 255,
        // and a uint64 of 300 gives 255.
        template <class T> T SaturateInteger(auto value)
        {
            if (std::cmp_less(value, std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            if (std::cmp_greater(value, std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return T(value);
        }

        template <class T> T FromDouble(double value)
        {
            if constexpr (std::is_same_v<T, float>)
            {
                // A finite double beyond float's range becomes an infinity of the same sign, so
                // 1e39 gives +inf. NaN and infinities pass through the cast unchanged.
                if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
                    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
                return float(value);
            }
            else
            {
                // For integers, NaN becomes 0, fractions are cut toward zero, and anything at or
                // past a limit is clamped: -3.7 into int8 gives -3, and 300.5 into uint8 gives
                // 255. The comparisons run in double, so the final cast only ever sees values
                // strictly inside the range.
                if (std::isnan(value))
                    return T(0);
                const double truncated = std::trunc(value);
                if (truncated <= double(std::numeric_limits<T>::min()))
                    return std::numeric_limits<T>::min();
                if (truncated >= double(std::numeric_limits<T>::max()))
                    return std::numeric_limits<T>::max();
                return T(truncated);
            }
        }

        // Returns the error stream with "reader(): member" already written; callers append the
        // detail and end the line themselves.
        std::ostream& ReaderError(std::string_view reader, std::string_view member)
        {
            return Utility::LogError() << reader << "(): " << member;
        }

        std::string_view VecTypeName(int n)
        {
            // Indexed by component count. Only 2, 3 and 4 are passed in, from ReadVector and the
            // TryGetGlmVec instantiations.
            static constexpr std::string_view k_Names[] = {"", "", "glm::vec2", "glm::vec3", "glm::vec4"};
            return k_Names[n];
        }

        template <int N> std::string_view VecPattern()
        {
            // In a scanf pattern each space matches any run of whitespace, including none, so
            // "(1,2)" and "(1, 2)" both fill a vec2.
            if constexpr (N == 2)
                return "(%f, %f)";
            else if constexpr (N == 3)
                return "(%f, %f, %f)";
            else
                return "(%f, %f, %f, %f)";
        }

        // The address of the slot's value and the alternative's reflection record.
        const void* ValueAddress(const MaterialValue& value)
        {
            // std::visit hands over whichever alternative is held, so the pointer addresses the
            // stored value itself. A valueless variant would throw std::bad_variant_access, but
            // Serialize never passes one, because it writes only set slots.
            return std::visit([](const auto& held) -> const void* { return &held; }, value);
        }

        template <class T>
        int ReadNumber(const MaterialParamBase& param, std::string_view member, const Serialization::Value& value,
                       Material& material)
        {
            // When the parameter has an enumeration record, passing it on lets a JSON string name
            // an enumerator instead of giving a number.
            const auto* enumType = std::get_if<Utility::ReflectTypeInfo::EnumType>(&param.GetReflectType().Data);
            T number{};
            if (!TryGetNumber<T>(member, value, number, enumType ? enumType->Enum : nullptr))
                return 2;
            (void)material.SetParam(param.GetName(), number);
            return 0;
        }

        template <int N>
        int ReadVector(const MaterialParamBase& param, std::string_view member, const Serialization::Value& value,
                       Material& material)
        {
            // Starts at zero, so components that a short JSON array leaves out read as 0.
            glm::vec<N, float, glm::defaultp> v(0.0f);
            if (!TryGetGlmVec<N>(member, value, v, VecTypeName(N)))
                return 2;
            (void)material.SetParam(param.GetName(), v);
            return 0;
        }
    } // namespace

    // ---- Readers ----

    void InvalidTypeError(std::string_view member, const Serialization::Value& value, std::string_view typeName)
    {
        // Used when the JSON kind itself cannot hold the target type, such as an array given for a
        // bool.
        ReaderError("InvalidTypeError", member) << ": Value of type " << KindText(value)
                                                << " is not parseable as a value of type " << typeName << std::endl;
    }

    // Takes a JSON bool as it is, and any number as true when it is nonzero. A string must parse
    // as an integer: "0" gives false and "5" gives true, while "true" fails to parse and returns
    // false.
    bool TryGetBool(std::string_view member, const Serialization::Value& value, bool& out)
    {
        using Type = Serialization::Value::Type;
        switch (value.GetType())
        {
        case Type::Bool:
            out = value.ToBool();
            return true;
        case Type::Int:
        case Type::UInt:
        case Type::Double:
        {
            const double number = value.ToDouble();
            out = number != 0.0;
            // Numbers other than 0 and 1 still convert, but log a warning; 2 and 0.5 both give
            // true.
            if (number != 0.0 && number != 1.0)
                Utility::LogWarn() << "TryGetBool(): " << member << ": Casting number " << number << " into 'true'"
                                   << std::endl;
            return true;
        }
        case Type::String:
        {
            const std::string& text = value.GetString();
            std::int32_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            (void)end;
            if (error != std::errc())
            {
                ReaderError("TryGetBool", member) << ": Failed to parse \"" << text << "\" into a bool" << std::endl;
                return false;
            }
            out = number != 0;
            return true;
        }
        default:
            InvalidTypeError(member, value, "bool");
            return false;
        }
    }

    template <class T>
    bool TryGetNumber(std::string_view member, const Serialization::Value& value, T& out,
                      const Utility::ReflectEnum* enumeration)
    {
        using Type = Serialization::Value::Type;
        // Error messages name the enumeration when there is one, and otherwise the numeric type.
        const std::string_view typeName = enumeration ? enumeration->Name : NumberTypeName<T>();
        switch (value.GetType())
        {
        // JSON integers are clamped to T's range, so 300 into uint8_t gives 255. Into float they
        // are only converted, which rounds beyond 24 bits: 16777217 becomes 16777216.
        case Type::Int:
            if constexpr (std::is_same_v<T, float>)
                out = float(value.ToInt64());
            else
                out = SaturateInteger<T>(value.ToInt64());
            return true;
        case Type::UInt:
            if constexpr (std::is_same_v<T, float>)
                out = float(value.ToUInt64());
            else
                out = SaturateInteger<T>(value.ToUInt64());
            return true;
        // Doubles go through FromDouble, which truncates and clamps for integers and saturates to
        // infinity for float.
        case Type::Double:
            out = FromDouble<T>(value.ToDouble());
            return true;
        case Type::String:
        {
            const std::string& text = value.GetString();
            // An empty string is refused outright with an error and false.
            if (text.empty())
            {
                ReaderError("TryGetNumber", member) << ": empty string?" << std::endl;
                return false;
            }
            // Text whose first character is not a decimal digit (a letter, but also '-') is handed
            // to the enumeration's own reader when the parameter has one. For plain numbers such
            // text still goes to std::from_chars below.
            const bool digit = text[0] >= '0' && text[0] <= '9';
            if (!digit && enumeration && enumeration->TypeInfo)
            {
                const auto& reader = std::get<Utility::ReflectTypeInfo::EnumType>(enumeration->TypeInfo->Data);
                // Only an integral target can receive an enumerator; a float target logs an error
                // and fails.
                if constexpr (std::is_integral_v<T>)
                {
                    // The enumeration's underlying integer is read into a temporary of its own width.
                    std::int64_t wide = 0;
                    // The enumeration reader writes the value in its underlying type's width into
                    // this zeroed buffer. The underlying arithmetic type then reads it back, and
                    // the value is widened to int64 before being saturated to T.
                    std::uint8_t bytes[8] = {};
                    const int result = reader.Deserialize(bytes, value);
                    if (result == 0)
                    {
                        const auto& underlying =
                            std::get<Utility::ReflectTypeInfo::ArithmeticType>(reader.UnderlyingType->Data);
                        underlying.Visit(bytes, [&](auto& v) { wide = std::int64_t(v); });
                        out = SaturateInteger<T>(wide);
                        return true;
                    }
                    ReaderError("TryGetNumber", member)
                        << ": Failed to parse \"" << text << "\" into a value of type " << typeName << std::endl;
                    return result == 1;
                }
                else
                {
                    ReaderError("TryGetNumber", member)
                        << ": Failed to parse \"" << text << "\" into a value of type " << typeName << std::endl;
                    return false;
                }
            }
            // Other text is parsed as a T by std::from_chars, which rejects a leading '+' or
            // whitespace and fails on out-of-range values. So the string "300" fails for uint8,
            // where the JSON number 300 would be clamped.
            T number{};
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            (void)end;
            if (error != std::errc())
            {
                ReaderError("TryGetNumber", member)
                    << ": Failed to parse \"" << text << "\" into a value of type " << typeName << std::endl;
                return false;
            }
            out = number;
            return true;
        }
        // Every other kind fails, including JSON true and false, which this reader does not take
        // as numbers.
        default:
            InvalidTypeError(member, value, typeName);
            return false;
        }
    }

    template <int N>
    bool TryGetGlmVec(std::string_view member, const Serialization::Value& value,
                      glm::vec<N, float, glm::defaultp>& out, std::string_view typeName)
    {
        // A string must yield exactly N numbers through the matching VecPattern; otherwise out is
        // left as it was.
        if (value.IsString())
        {
            const std::string& text = value.GetString();
            glm::vec<N, float, glm::defaultp> v(0.0f);
            int read = 0;
            if constexpr (N == 2)
                read = std::sscanf(text.c_str(), VecPattern<N>().data(), &v.x, &v.y);
            else if constexpr (N == 3)
                read = std::sscanf(text.c_str(), VecPattern<N>().data(), &v.x, &v.y, &v.z);
            else
                read = std::sscanf(text.c_str(), VecPattern<N>().data(), &v.x, &v.y, &v.z, &v.w);
            // Too few numbers, such as "(1, 2)" for a vec3, fails with an error.
            if (read != N)
            {
                ReaderError("TryGetGlmVec", member)
                    << ": Failed to parse \"" << text << "\" into a value of type " << typeName << std::endl;
                return false;
            }
            out = v;
            return true;
        }
        if (value.IsArray())
        {
            const auto& array = value.GetArray();
            const std::size_t count = array.size();
            glm::vec<N, float, glm::defaultp> v(0.0f);
            // Each of the first min(count, N) elements goes through TryGetNumber<float>, so
            // elements may be numbers or numeric strings. The first element that fails returns
            // false with out untouched.
            for (std::size_t i = 0; i < std::min<std::size_t>(count, N); ++i)
                if (!TryGetNumber<float>(member, array[i], v[int(i)], nullptr))
                    return false;
            // A wrong length is logged but still accepted: [1, 2] read as a vec3 gives (1, 2, 0),
            // and [1, 2, 3, 4] gives (1, 2, 3).
            if (count != std::size_t(N))
            {
                auto& error = ReaderError("TryGetGlmVec", member);
                error << ": JSON array contains " << count << " elements, but was expected to be deserialized into a "
                      << "glm::vec" << N << ". ";
                if (count > std::size_t(N))
                    error << "The last " << count - N << " components of the JSON array are being ignored.";
                else
                    error << "The last " << N - count << " components are being initialized to zero.";
                error << std::endl;
            }
            out = v;
            return true;
        }
        // Objects, numbers, bools and null cannot form a vector.
        InvalidTypeError(member, value, typeName);
        return false;
    }

    // The template bodies exist only in this file, so these lines emit the listed number and
    // vector types for use outside it.
    template bool TryGetNumber<float>(std::string_view, const Serialization::Value&, float&,
                                      const Utility::ReflectEnum*);
    template bool TryGetNumber<std::int8_t>(std::string_view, const Serialization::Value&, std::int8_t&,
                                            const Utility::ReflectEnum*);
    template bool TryGetNumber<std::uint8_t>(std::string_view, const Serialization::Value&, std::uint8_t&,
                                             const Utility::ReflectEnum*);
    template bool TryGetNumber<std::int16_t>(std::string_view, const Serialization::Value&, std::int16_t&,
                                             const Utility::ReflectEnum*);
    template bool TryGetNumber<std::uint16_t>(std::string_view, const Serialization::Value&, std::uint16_t&,
                                              const Utility::ReflectEnum*);
    template bool TryGetNumber<std::int32_t>(std::string_view, const Serialization::Value&, std::int32_t&,
                                             const Utility::ReflectEnum*);
    template bool TryGetNumber<std::uint32_t>(std::string_view, const Serialization::Value&, std::uint32_t&,
                                              const Utility::ReflectEnum*);
    template bool TryGetNumber<std::int64_t>(std::string_view, const Serialization::Value&, std::int64_t&,
                                             const Utility::ReflectEnum*);
    template bool TryGetNumber<std::uint64_t>(std::string_view, const Serialization::Value&, std::uint64_t&,
                                              const Utility::ReflectEnum*);
    template bool TryGetGlmVec<2>(std::string_view, const Serialization::Value&, glm::vec2&, std::string_view);
    template bool TryGetGlmVec<3>(std::string_view, const Serialization::Value&, glm::vec3&, std::string_view);
    template bool TryGetGlmVec<4>(std::string_view, const Serialization::Value&, glm::vec4&, std::string_view);

    // ---- The form ----

    const MaterialSerializeFns& MaterialSerializeFns::Instance()
    {
        // Built on the first call; C++ makes that first construction safe even if several threads
        // reach it at once.
        static const MaterialSerializeFns instance;
        return instance;
    }

    int MaterialSerializeFns::WriteParam(Serialization::Value& object, const MaterialSlot& slot)
    {
        // The member's key is the name of the parameter that set the slot, so the slot must be
        // set; Serialize checks IsSet before calling.
        const MaterialParamBase& param = *slot.m_Setter;
        if (const Texture* texture = std::get_if<Texture>(&slot.m_Value))
        {
            // An empty handle has no name: written as "" so that reading it back is harmless.
            object[param.GetName().View()] = texture->GetSharedData()
                                                 ? Serialization::Value(texture->GetSharedData()->GetName().Str())
                                                 : Serialization::Value("");
            return 0;
        }
        Serialization::Value written;
        // The reflection serializer is given the address of the stored alternative. For an
        // enumeration that is the stored byte, which matches the one-byte size MaterialValueTypeOf
        // requires of enumeration parameters.
        const int result = param.GetReflectType().GetTypeData().Serialize(ValueAddress(slot.m_Value), written);
        if (result != 0)
            Utility::LogError() << "Failed to serialize material parameter \"" << param.GetName().View() << "\""
                                << std::endl;
        // Every nonzero result is logged, but a result of 1 still keeps the written value; only 2
        // leaves the member out.
        if (result != 2)
            object[param.GetName().View()] = std::move(written);
        return result;
    }

    int MaterialSerializeFns::Serialize(const Utility::SerializeContext& context) const
    {
        const auto& material = *static_cast<const Material*>(context.Object);
        Serialization::Value& out = context.Out;
        // Replaces whatever context.Out held with a fresh empty object.
        out = Serialization::Value(Serialization::Value::Object());
        // A material without a shader is written as "Simple", the same shader reading falls back
        // to when a shader library exists.
        out["__Shader"] =
            Serialization::Value(material.GetShader() ? material.GetShader()->GetName() : std::string("Simple"));
        int result = 0;
        // Unset slots are skipped, so reading the JSON into a fresh material leaves those
        // parameters at their defaults.
        for (std::size_t i = 0; i < material.GetSlotCount(); ++i)
        {
            const MaterialSlot& slot = material.GetSlot(i);
            if (!slot.IsSet())
                continue;
            // One failing parameter sets the overall result to 1, and writing carries on with the
            // rest.
            if (WriteParam(out, slot) != 0)
                result = 1;
        }
        return result;
    }

    int MaterialSerializeFns::DeserializeTyped(const MaterialParamBase& param, std::string_view memberName,
                                               const Serialization::Value& value, Material& material)
    {
        // Dispatches on the alternative the parameter stores, not on the JSON kind, so
        // enumerations arrive as UInt8 and unsigned int parameters as UInt32. Each branch returns
        // 0 on success, or 2 with the slot unchanged.
        switch (param.GetValueType())
        {
        case MaterialValueIndex::Empty:
            Utility::LogError() << "It's incredibly unlikely you actually meant to do this. If you see this, "
                                << param.GetName().View() << " is of type MaterialParam<std::monostate>." << std::endl;
            // No registered parameter type maps to monostate through MaterialValueTypeOf, so this
            // case is reported and refused.
            return 2;
        case MaterialValueIndex::Bool:
        {
            bool flag = false;
            if (!TryGetBool(memberName, value, flag))
                return 2;
            (void)material.SetParam(param.GetName(), flag);
            return 0;
        }
        case MaterialValueIndex::Float:
            return ReadNumber<float>(param, memberName, value, material);
        case MaterialValueIndex::Vec2:
            return ReadVector<2>(param, memberName, value, material);
        case MaterialValueIndex::Vec3:
            return ReadVector<3>(param, memberName, value, material);
        case MaterialValueIndex::Vec4:
            return ReadVector<4>(param, memberName, value, material);
        case MaterialValueIndex::Texture:
        {
            // A texture can only be named by a string.
            if (!value.IsString())
            {
                InvalidTypeError(memberName, value, "Graphics::Texture");
                return 2;
            }
            // The handle starts empty, so an empty name stores an empty texture in the slot rather
            // than leaving the slot unset.
            Texture texture;
            // An empty name stands for no texture (written for an empty handle).
            if (!value.GetString().empty() &&
                Utility::TypeInfoOf<Texture>().GetTypeData().Deserialize(&texture, value) == 2)
                return 2;
            (void)material.SetParam(param.GetName(), texture);
            return 0;
        }
        case MaterialValueIndex::Int8:
            return ReadNumber<std::int8_t>(param, memberName, value, material);
        case MaterialValueIndex::UInt8:
            return ReadNumber<std::uint8_t>(param, memberName, value, material);
        case MaterialValueIndex::Int16:
            return ReadNumber<std::int16_t>(param, memberName, value, material);
        case MaterialValueIndex::UInt16:
            return ReadNumber<std::uint16_t>(param, memberName, value, material);
        case MaterialValueIndex::Int32:
            return ReadNumber<std::int32_t>(param, memberName, value, material);
        case MaterialValueIndex::UInt32:
            return ReadNumber<std::uint32_t>(param, memberName, value, material);
        case MaterialValueIndex::Int64:
            return ReadNumber<std::int64_t>(param, memberName, value, material);
        case MaterialValueIndex::UInt64:
            return ReadNumber<std::uint64_t>(param, memberName, value, material);
        default:
            // Any other number, such as 255 for a valueless alternative, is thrown as a logic
            // error instead of being reported through the result.
            throw std::logic_error("Unexpected variant type");
        }
    }

    int MaterialSerializeFns::Deserialize(const Utility::DeserializeContext& context) const
    {
        auto& material = *static_cast<Material*>(context.Object);
        const Serialization::Value& in = context.In;
        // Anything other than an object is refused with result 1 before the material is touched.
        RC_FAIL_COND_V_MSG(!in.IsObject(), 1,
                           k_DeserializePrefix << "A material must be an object, not a value of type " << KindText(in)
                                               << "; the material is left unchanged");

        int result = 0;
        // Without graphics (tools, tests) only the parameters are read; the shader stays.
        const ShaderLibrary* library = HasShaderLibrary() ? &GetShaderLibrary() : nullptr;
        // With a library the shader starts as Simple, so a JSON without "__Shader", or with a bad
        // or unknown one, leaves the material with Simple. Without a library it starts as the
        // material's current shader.
        const Shader* shader = library ? &library->GetSimple() : material.GetShader();
        // "__Shader" is examined only when a library exists; without one it is skipped silently.
        if (const Serialization::Value* name = in.Find("__Shader"); name && library)
        {
            if (!name->IsString())
            {
                Utility::LogError() << k_DeserializePrefix << "\"__Shader\" must be a string, not a value of type "
                                    << KindText(*name) << "; defaulting to simple shader" << std::endl;
                result = 1;
            }
            // Every built-in shader is accepted, so a particle or bloom material keeps its shader
            // through saving and loading.
            else if (const Shader* found = library->FindBuiltIn(name->GetString()))
                shader = found;
            else
                Utility::LogWarn() << "Unknown shader \"" << name->GetString() << "\", defaulting to simple shader"
                                   << std::endl;
        }
        // The shader is null only when there is no library and the material had no shader, in
        // which case it stays without one.
        if (shader)
            material.SetShader(*shader);

        // Members are applied in the object's iteration order. Nothing is reset first, so slots
        // not named in the JSON keep their current values.
        for (const auto& [key, value] : in.GetObject())
        {
            if (key == "__Shader")
                continue;
            const Utility::PooledString name(key);
            // FindByName already warns about an unknown name, so such a member logs that warning
            // and the error below, is skipped, and sets the result to 1.
            const MaterialParamBase* param = MaterialParamBase::FindByName(name);
            if (!param)
            {
                Utility::LogError() << k_DeserializePrefix << "Ignoring unknown material parameter \"" << key << "\""
                                    << std::endl;
                result = 1;
                continue;
            }
            bool read = false;
            // An object member is the text form {"Value": "..."} and goes through
            // SetParamFromString. Any other JSON goes to DeserializeTyped, chosen by the
            // parameter's value type.
            if (value.IsObject())
            {
                const Serialization::Value* text = value.Find("Value");
                if (!text || !text->IsString())
                {
                    Utility::LogError() << k_DeserializePrefix << "The object given for material parameter \"" << key
                                        << "\" has no string member \"Value\"" << std::endl;
                    result = 1;
                    continue;
                }
                read = material.SetParamFromString(name, text->GetString());
            }
            else
                read = DeserializeTyped(*param, key, value, material) == 0;
            // A failed member is logged and sets the result to 1, but reading goes on, so one bad
            // parameter does not stop the others.
            if (!read)
            {
                Utility::LogError() << k_DeserializePrefix << "Failed to deserialize material parameter \"" << key
                                    << "\"" << std::endl;
                result = 1;
            }
        }
        // The result is 0 only when every member was read and the shader member, if examined, was
        // a string.
        return result;
    }

    int SerializeMaterial(const Material& material, Serialization::Value& out)
    {
        // Wraps the material in a context carrying Material's reflected class data and runs it
        // through the shared form; DeserializeMaterial does the same for reading.
        const Utility::SerializeContext context{&material, &Utility::GetClassData<Material>(), out};
        return MaterialSerializeFns::Instance().Serialize(context);
    }

    int DeserializeMaterial(Material& material, const Serialization::Value& in)
    {
        const Utility::DeserializeContext context{&material, &Utility::GetClassData<Material>(), in};
        return MaterialSerializeFns::Instance().Deserialize(context);
    }
} // namespace Graphics
