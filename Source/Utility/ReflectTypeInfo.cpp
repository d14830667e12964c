/*
 * Reads and writes reflected objects through raw pointers. Each kind record implements Serialize
 * and Deserialize on its own, and both return 0 for full success, 1 when something was lost or
 * replaced but logged, and 2 when nothing usable was read or written. Composite kinds (optionals,
 * vectors, glm vectors, maps and classes) reach their parts through each part's GetTypeData, so
 * one call walks a whole object graph. Class records defer to their ClassData's
 * SerializeCallbacks, and the generic callbacks come back to SerializeGeneric and
 * DeserializeGeneric, which handle the base class first and then each member by byte offset.
 * Member attributes keep every limit in double, signed and unsigned form so that any numeric kind
 * can read them.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Conversions of every reflection kind to and from Serialization::Value, the member attributes
// and the class and enumeration helpers.
//
// Sections: kinds' shared helpers; member attributes and descriptors; arithmetic; enumerations;
// optionals; strings; vectors; glm vectors; maps; classes and their callbacks.
#include "Utility/ReflectTypeInfo.h"

#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/Value.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace Utility
{
    using Serialization::Value;
    using ClassData = ReflectTypeInfo::ClassData;

    const std::string_view PlaceholderMemberName = "dummy_allow_empty_array";
    const ReflectValue PlaceholderEnumEntry{"DummyEnum_AllowEmptyArray", 0};

    ReflectTypeInfo::ITypeData::~ITypeData() = default;
    ISerializeCallbacks::~ISerializeCallbacks() = default;
    IReflectionCallbacks::~IReflectionCallbacks() = default;

    // Returns one shared, function-local instance of the base interface, built on the first call;
    // C++ makes that static initialisation thread-safe.
    const IReflectionCallbacks& IReflectionCallbacks::Default()
    {
        static const IReflectionCallbacks none;
        return none;
    }

    // Custom records are reached through their stored pointer. Every other filled kind derives
    // from ITypeData and is returned directly from the variant. Only the unused alternative has no
    // type data, and using it asserts and then aborts.
    ReflectTypeInfo::ITypeData& ReflectTypeInfo::GetTypeData()
    {
        if (auto* custom = std::get_if<CustomType*>(&Data))
            return **custom;
        RC_ASSERT(!std::holds_alternative<UnusedType>(Data),
                  "a reflection record was used before it was filled: declare the type with a UTILITY_REFLECT_ macro");
        return std::visit(
            [](auto& kind) -> ITypeData&
            {
                if constexpr (std::is_base_of_v<ITypeData, std::decay_t<decltype(kind)>>)
                    return kind;
                else
                {
                    RC_ASSERT(false, "every kind of record but the unused one has type data");
                    std::abort();
                }
            },
            Data);
    }

    const ReflectTypeInfo::ITypeData& ReflectTypeInfo::GetTypeData() const
    {
        // Casting away const here is harmless because the non-const overload only selects and
        // returns a reference; it changes nothing.
        return const_cast<ReflectTypeInfo*>(this)->GetTypeData();
    }

    namespace
    {
        // Views an object as bytes, so that member, base and component offsets can be added to its
        // address.
        char* Bytes(void* object) { return static_cast<char*>(object); }
        const char* Bytes(const void* object) { return static_cast<const char*>(object); }

        // 2^63 and 2^64 are exact in a double, whereas the int64 and uint64 maxima are not, so
        // these serve as exact range bounds.
        constexpr double TwoPow63 = 9223372036854775808.0;
        constexpr double TwoPow64 = 18446744073709551616.0;

        // Truncates toward zero and saturates. NaN gives 0, 1e19 gives the int64 maximum, and -3.7
        // gives -3.
        std::int64_t TruncateToInt64(double d)
        {
            if (std::isnan(d))
                return 0;
            if (d >= TwoPow63)
                return std::numeric_limits<std::int64_t>::max();
            // -2^63 itself is in range and falls through to the plain conversion.
            if (d < -TwoPow63)
                return std::numeric_limits<std::int64_t>::min();
            return std::int64_t(d);
        }

        // 2^63 and up convert as unsigned; everything below goes through signed 64-bit, so
        // negative values wrap (-1.0 gives 2^64 - 1) without an out-of-range conversion.
        std::uint64_t ConvertToUInt64(double d)
        {
            if (std::isnan(d))
                return 0;
            // For example, 1e20 saturates to the uint64 maximum, while -1e30 saturates to the
            // int64 minimum first and then wraps to 2^63.
            if (d >= TwoPow64)
                return std::numeric_limits<std::uint64_t>::max();
            if (d >= TwoPow63)
                return std::uint64_t(d);
            return std::uint64_t(TruncateToInt64(d));
        }
    } // namespace

    // ---- Member attributes and descriptors ----

    ReflectTypeInfo::MemberAttributes::MemberAttributes()
    {
        for (int i = 0; i < 4; ++i)
        {
            Minimum.Doubles[i] = -std::numeric_limits<double>::infinity();
            Minimum.UInts[i] = 0;
            Minimum.Ints[i] = std::numeric_limits<std::int64_t>::min();
            Maximum.Doubles[i] = std::numeric_limits<double>::infinity();
            Maximum.UInts[i] = std::numeric_limits<std::uint64_t>::max();
            Maximum.Ints[i] = std::numeric_limits<std::int64_t>::max();
        }
    }

    // The fixed arrays are copied element by element. The tooltip is moved and then cleared, so
    // the moved-from object is left with a known empty tooltip.
    ReflectTypeInfo::MemberAttributes::MemberAttributes(MemberAttributes&& other) noexcept
        : Flags(other.Flags), Minimum(other.Minimum), Maximum(other.Maximum), Tooltip(std::move(other.Tooltip))
    {
        std::copy(std::begin(other.Scale), std::end(other.Scale), Scale);
        std::copy(std::begin(other.Speed), std::end(other.Speed), Speed);
        std::copy(std::begin(other.Precision), std::end(other.Precision), Precision);
        other.Tooltip.clear();
    }

    // The self-move check keeps the tooltip from being moved into itself and then cleared.
    ReflectTypeInfo::MemberAttributes& ReflectTypeInfo::MemberAttributes::operator=(MemberAttributes&& other) noexcept
    {
        if (this != &other)
        {
            Flags = other.Flags;
            Minimum = other.Minimum;
            Maximum = other.Maximum;
            std::copy(std::begin(other.Scale), std::end(other.Scale), Scale);
            std::copy(std::begin(other.Speed), std::end(other.Speed), Speed);
            std::copy(std::begin(other.Precision), std::end(other.Precision), Precision);
            Tooltip = std::move(other.Tooltip);
            other.Tooltip.clear();
        }
        return *this;
    }

    // Writes the four values into all three forms so that each form agrees. For example, -1.5
    // becomes Doubles -1.5, Ints -1 and UInts 2^64 - 1, because the unsigned form wraps through
    // the signed one.
    void ReflectTypeInfo::MemberAttributes::SetValues(Limits& limits, double a, double b, double c, double d)
    {
        const double values[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
        {
            limits.Doubles[i] = values[i];
            limits.UInts[i] = ConvertToUInt64(values[i]);
            limits.Ints[i] = TruncateToInt64(values[i]);
        }
    }

    ReflectTypeInfo::ClassMember::ClassMember(std::string_view name, std::uint64_t offset, const ClassData* owner,
                                              MemberAttributes&& attributes, const ReflectTypeInfo* type)
        : Name(name), Offset(offset), Owner(owner), Attributes(std::move(attributes)), Type(type)
    {
    }

    // Intersects the current limits with the range the member's storage can hold. The limits are
    // only ever tightened, so bounds the user set inside that range survive. For Int32, the Ints
    // slots become at most [-2147483648, 2147483647] and the UInts maximum at most 2147483647.
    void ReflectTypeInfo::ClassMember::NarrowLimits(NumberRange range)
    {
        MemberAttributes::Limits& lo = Attributes.Minimum;
        MemberAttributes::Limits& hi = Attributes.Maximum;
        // Unary plus makes decltype yield the slot's plain value type, so std::max and std::min
        // compare two values of the same type.
        auto raise = [](auto& limit, auto value) { limit = std::max(limit, decltype(+limit)(value)); };
        auto lower = [](auto& limit, auto value) { limit = std::min(limit, decltype(+limit)(value)); };
        auto apply = [&](double minimum, double maximum, bool narrowIntegers)
        {
            for (int i = 0; i < 4; ++i)
            {
                raise(lo.Doubles[i], minimum);
                lower(hi.Doubles[i], maximum);
                if (narrowIntegers)
                {
                    raise(lo.Ints[i], std::int64_t(minimum));
                    lower(hi.Ints[i], std::int64_t(maximum));
                    lower(hi.UInts[i], std::uint64_t(maximum));
                }
            }
        };
        switch (range)
        {
        case NumberRange::Float:
            // FLT_MAX and 2^64 do not fit in int64, so for Float and UInt64 only the double slots
            // are narrowed and the integer slots keep their values.
            apply(-double(FLT_MAX), double(FLT_MAX), false);
            break;
        case NumberRange::Bool:
            apply(0.0, 1.0, true);
            break;
        case NumberRange::UInt32:
            apply(0.0, 4294967295.0, true);
            break;
        case NumberRange::Int32:
            apply(-2147483648.0, 2147483647.0, true);
            break;
        case NumberRange::UInt64:
            apply(0.0, TwoPow64, false);
            break;
        }
    }

    // ---- Arithmetic ----

    void ReflectTypeInfo::ArithmeticType::ThrowInvalidByteCount() const
    {
        // The floating test comes first, so a floating record is reported as floating whatever its
        // unsigned flag says. The same text is logged and then thrown as std::runtime_error.
        const char* what = IsFloating   ? "(): Invalid floating-point byte count "
                           : IsUnsigned ? "(): Invalid unsigned integer byte count "
                                        : "(): Invalid signed integer byte count ";
        std::ostringstream text;
        text << "Utility::ReflectTypeInfo::ArithmeticType::Visit" << what << unsigned(ByteCount);
        LogError() << text.str() << std::endl;
        throw std::runtime_error(text.str());
    }

    namespace
    {
        // Integer of up to 32 bits from a number Value, saturated (doubles truncated first).
        template <class T> T SaturateTo(const Value& in)
        {
            constexpr auto lo = std::numeric_limits<T>::min();
            constexpr auto hi = std::numeric_limits<T>::max();
            switch (in.GetType())
            {
            case Value::Type::Int:
                // For example, 300 read into an int8 clamps to 127.
                return T(std::clamp<std::int64_t>(in.ToInt64(), lo, hi));
            case Value::Type::UInt:
                // An unsigned source can only overflow upward, so only the upper bound is applied.
                // For example, 5e9 read into an int32 gives 2147483647.
                return T(std::min<std::uint64_t>(in.ToUInt64(), std::uint64_t(hi)));
            case Value::Type::Double:
            {
                const double d = in.ToDouble();
                if (std::isnan(d))
                    return 0;
                // Truncating before clamping makes -3.9 give -3. A huge value such as 1e10 read
                // into a uint16 gives 65535.
                return T(std::clamp(std::trunc(d), double(lo), double(hi)));
            }
            default:
                // Any other number type, such as a bool, becomes 1 or 0 through ToBool.
                return in.ToBool() ? 1 : 0;
            }
        }

        // NaN fails both comparisons and passes through the plain conversion as a NaN float.
        float NarrowToFloat(double d)
        {
            // Out-of-range narrowing has no defined result; make it the infinity it rounds to.
            if (d > double(FLT_MAX))
                return std::numeric_limits<float>::infinity();
            if (d < -double(FLT_MAX))
                return -std::numeric_limits<float>::infinity();
            return float(d);
        }
    } // namespace

    // Visit calls the lambda with a typed reference matching the record's kind and size. The
    // const_cast only satisfies Visit's signature, because the lambda reads and never writes.
    // Floats widen to double, and this always reports 0.
    int ReflectTypeInfo::ArithmeticType::Serialize(const void* object, Value& out) const
    {
        Visit(const_cast<void*>(object),
              [&](auto& v)
              {
                  using T = std::decay_t<decltype(v)>;
                  if constexpr (std::is_same_v<T, bool>)
                      out = Value(v);
                  else if constexpr (std::is_floating_point_v<T>)
                      out = Value(double(v));
                  else
                      out = Value(v); // Int or UInt by signedness
              });
        return 0;
    }

    // Input that is not a number returns 2 and leaves the object untouched. Otherwise each storage
    // type takes its own conversion, and clamped or rounded values still count as success.
    int ReflectTypeInfo::ArithmeticType::Deserialize(void* object, const Value& in) const
    {
        if (!in.IsScalarNumber())
            return 2;
        Visit(object,
              [&](auto& v)
              {
                  using T = std::decay_t<decltype(v)>;
                  if constexpr (std::is_same_v<T, bool>)
                      v = in.ToBool();
                  else if constexpr (std::is_same_v<T, double>)
                      v = in.ToDouble();
                  else if constexpr (std::is_same_v<T, float>)
                  {
                      switch (in.GetType())
                      {
                      case Value::Type::Int:
                          // Large 64-bit integers round to the nearest representable float instead
                          // of failing.
                          v = float(in.ToInt64());
                          break;
                      case Value::Type::UInt:
                          v = float(in.ToUInt64());
                          break;
                      case Value::Type::Double:
                          v = NarrowToFloat(in.ToDouble());
                          break;
                      default:
                          v = in.ToBool() ? 1.0f : 0.0f;
                          break;
                      }
                  }
                  else if constexpr (std::is_same_v<T, std::int64_t>)
                      v = in.ToInt64();
                  else if constexpr (std::is_same_v<T, std::uint64_t>)
                      v = in.ToUInt64();
                  else
                      v = SaturateTo<T>(in);
              });
        return 0;
    }

    // ---- Enumerations ----

    namespace
    {
        // Carries an integral enumeration value in the same signed 64-bit encoding that the
        // entries' values are compared in.
        struct IntegralBits
        {
            std::int64_t Bits; // sign- or zero-extended value as two's complement
            bool IsUnsigned;
        };

        // Floating underlying types return nullopt, so enumeration lookup fails for them. bool
        // counts as unsigned here, so true gives Bits 1, and an unsigned 8-bit 255 gives Bits 255.
        std::optional<IntegralBits> ReadIntegral(const ReflectTypeInfo::ArithmeticType& type, const void* object)
        {
            return type.Visit(const_cast<void*>(object),
                              [](auto& v) -> std::optional<IntegralBits>
                              {
                                  using T = std::decay_t<decltype(v)>;
                                  if constexpr (std::is_floating_point_v<T>)
                                      return std::nullopt;
                                  else if constexpr (std::is_unsigned_v<T>)
                                      return IntegralBits{std::int64_t(std::uint64_t(v)), true};
                                  else
                                      return IntegralBits{std::int64_t(v), false};
                              });
        }

        // std::get throws std::bad_variant_access if the record is not an enumeration whose
        // underlying record is arithmetic.
        const ReflectTypeInfo::ArithmeticType& UnderlyingOf(const ReflectEnum& enumeration)
        {
            const auto& enumType = std::get<ReflectTypeInfo::EnumType>(enumeration.TypeInfo->Data);
            return std::get<ReflectTypeInfo::ArithmeticType>(enumType.UnderlyingType->Data);
        }
    } // namespace

    // Scans the entries linearly and returns the first entry whose value equals the object's bits,
    // together with its index. When several entries share a value, the earlier one wins. A
    // floating underlying type takes the failure path and yields nullopt.
    std::optional<ReflectEnum::Match> ReflectEnum::FindReflectValue(const ReflectEnum& enumeration, const void* value)
    {
        const std::optional<IntegralBits> bits = ReadIntegral(UnderlyingOf(enumeration), value);
        RC_FAIL_COND_V_MSG(!bits, std::nullopt, "(FindReflectValue void*) invalid type");
        for (std::size_t i = 0; i < enumeration.Count; ++i)
        {
            if (enumeration.Entries[i].Value == bits->Bits)
                return Match{&enumeration.Entries[i], i};
        }
        return std::nullopt;
    }

    int ReflectTypeInfo::EnumType::Serialize(const void* object, Value& out) const
    {
        // A known value is written as its entry's name.
        if (const std::optional<ReflectEnum::Match> match = ReflectEnum::FindReflectValue(*Enum, object))
        {
            out = match->Entry->Name;
            return 0;
        }
        // An unknown value is logged and written as a raw number, so no data is lost, and 1 is
        // returned. bool and unsigned types are written as UInt, signed types as Int and floating
        // types as Double.
        const auto& underlying = std::get<ArithmeticType>(UnderlyingType->Data);
        std::ostream& log = LogError();
        log << "Attempted to serialize unknown enum value ";
        underlying.Visit(const_cast<void*>(object),
                         [&](auto& v)
                         {
                             using T = std::decay_t<decltype(v)>;
                             if constexpr (std::is_floating_point_v<T>)
                             {
                                 log << v;
                                 out = Value(double(v));
                             }
                             else if constexpr (std::is_same_v<T, bool> || std::is_unsigned_v<T>)
                             {
                                 log << std::uint64_t(v);
                                 out = Value(std::uint64_t(v));
                             }
                             else
                             {
                                 log << std::int64_t(v);
                                 out = Value(std::int64_t(v));
                             }
                         });
        log << std::endl;
        return 1;
    }

    int ReflectTypeInfo::EnumType::Deserialize(void* object, const Value& in) const
    {
        const auto& underlying = std::get<ArithmeticType>(UnderlyingType->Data);
        // bool is treated as unsigned, which matches ReadIntegral's encoding, so both directions
        // compare the same bits.
        const bool isUnsigned = underlying.IsUnsigned || underlying.IsBool;
        const ReflectValue* found = nullptr;
        // Names are matched exactly and the first match wins.
        if (in.IsString())
        {
            const std::string& text = in.GetString();
            for (std::size_t i = 0; i < Enum->Count && !found; ++i)
                if (Enum->Entries[i].Name == text)
                    found = &Enum->Entries[i];
        }
        else if (in.IsScalarNumber() && !in.IsBool())
        {
            // For example, an unsigned 64-bit enumeration read from UInt 2^64 - 1 gives bits -1,
            // the same value ReadIntegral produces for that object.
            const std::int64_t bits = isUnsigned ? std::int64_t(in.ToUInt64()) : in.ToInt64();
            for (std::size_t i = 0; i < Enum->Count && !found; ++i)
                if (Enum->Entries[i].Value == bits)
                    found = &Enum->Entries[i];
            if (found)
                LogWarn() << "Deserialized enum value " << Enum->Name << "::" << found->Name
                          << " from an integral value (compatibility mode). Deserialized values may be incorrect. "
                             "Saving and re-opening the file will upgrade it to the new string-based system."
                          << std::endl;
        }

        // No match leaves the object unchanged and returns 2. A numeric input is logged through
        // ToInt64 even when the underlying type is unsigned.
        if (!found)
        {
            std::ostream& log = LogError();
            log << "Attempted to deserialize unknown enum value " << Enum->Name;
            if (in.IsString())
                log << "::" << in.GetString();
            else if (in.IsScalarNumber() && !in.IsBool())
                log << "(" << in.ToInt64() << ")";
            log << std::endl;
            return 2;
        }

        const std::int64_t value = found->Value;
        underlying.Visit(object,
                         [&](auto& v)
                         {
                             using T = std::decay_t<decltype(v)>;
                             if constexpr (std::is_same_v<T, bool>)
                                 v = value != 0;
                             else if constexpr (std::is_floating_point_v<T>)
                                 v = T(value);
                             else
                                 v = T(std::uint64_t(value)); // low bytes
                         });
        return 0;
    }

    // ---- Optionals ----

    int ReflectTypeInfo::OptionalType::Serialize(const void* object, Value& out) const
    {
        // An empty optional returns 2. SerializeGeneric skips empty optional members before
        // reaching this, so this case arises inside vectors, where the element is dropped, and
        // inside maps and glm vectors.
        if (!HasValue(object))
            return 2;
        return ValueType->GetTypeData().Serialize(GetValue(const_cast<void*>(object)), out);
    }

    int ReflectTypeInfo::OptionalType::Deserialize(void* object, const Value& in) const
    {
        // Emplace gives the inner type storage to write into before the inner type reads. A result
        // of 1 keeps the partly read value.
        const int result = ValueType->GetTypeData().Deserialize(Emplace(object), in);
        // A value that could not be read at all must not pose as a loaded one.
        if (result == 2)
            Reset(object);
        return result;
    }

    // ---- Strings ----

    int ReflectTypeInfo::StringType::Serialize(const void* object, Value& out) const
    {
        // Text comes from the record's Get callback, and a record without one returns 2.
        RC_FAIL_COND_V_MSG(!Get, 2,
                           "Utility::ReflectTypeInfo::StringType::Serialize(): Attempted to serialize string that does "
                           "not support getting value");
        out = Get(object);
        return 0;
    }

    int ReflectTypeInfo::StringType::Deserialize(void* object, const Value& in) const
    {
        RC_FAIL_COND_V_MSG(!Set, 2,
                           "Utility::ReflectTypeInfo::StringType::Deserialize(): Attempted to deserialize string into "
                           "value that does not support setting");
        // A non-string input returns 2 and leaves the current text unchanged.
        if (!in.IsString())
            return 2;
        Set(object, in.GetString());
        return 0;
    }

    // ---- Vectors ----

    int ReflectTypeInfo::VectorType::Serialize(const void* object, Value& out) const
    {
        // The output becomes an array even for an empty container, and the result is only ever 0
        // or 1.
        Value::Array& array = out.MakeArray();
        const ITypeData& element = ElementType->GetTypeData();
        int result = 0;
        const std::size_t count = Size(object);
        for (std::size_t i = 0; i < count; ++i)
        {
            array.emplace_back();
            const int r = element.Serialize(Element(const_cast<void*>(object), i), array.back());
            if (r != 0)
            {
                LogError() << "SerializeArray"
                           << "(): Failed to serialize element of vector" << std::endl;
                // An element that returned 2 is removed, while one that returned 1 is kept. For
                // example, three elements with a failing middle one give a two-element array and a
                // result of 1.
                if (r == 2)
                    array.pop_back();
                result = 1;
            }
        }
        return result;
    }

    int ReflectTypeInfo::VectorType::Deserialize(void* object, const Value& in) const
    {
        // The container is cleared before the type check, so input that is not an array returns 2
        // and leaves the container empty rather than as it was.
        Clear(object);
        if (!in.IsArray())
            return 2;
        const ITypeData& element = ElementType->GetTypeData();
        int result = 0;
        for (const Value& item : in.GetArray())
        {
            // Every element is appended before it is read, and any failing element (1 or 2) is
            // erased again. For example, [1, "x", 3] read into a vector of int gives {1, 3} and a
            // result of 1.
            if (element.Deserialize(Append(object), item) != 0)
            {
                LogError() << "Utility::ReflectTypeInfo::VectorType::Deserialize"
                           << "(): Failed to deserialize element of array" << std::endl;
                Erase(object, Size(object) - 1);
                result = 1;
            }
        }
        return result;
    }

    // ---- glm vectors ----

    std::size_t ReflectTypeInfo::GlmVecType::GetComponentOffset(std::size_t index) const
    {
        // An index past Count logs and returns offset 0.
        RC_FAIL_COND_V_MSG(
            index >= Count, 0,
            "Utility::ReflectTypeInfo::GlmVecType::GetComponentOffset(): Attempted to access offset for component "
                << index << ", but this type only has " << unsigned(Count) << " components");
        return Offsets[index];
    }

    int ReflectTypeInfo::GlmVecType::Serialize(const void* object, Value& out) const
    {
        Value::Array& array = out.MakeArray();
        // The array is sized to Count up front, so each component writes into its own index.
        array.resize(Count);
        const ITypeData& component = ComponentType->GetTypeData();
        int result = 0;
        for (std::size_t i = 0; i < Count; ++i)
        {
            const int r = component.Serialize(Bytes(object) + Offsets[i], array[i]);
            if (r != 0)
            {
                LogError() << "Utility::ReflectTypeInfo::GlmVecType::Serialize"
                           << "(): Failed to serialize glm::vec component index " << i << std::endl;
                // Any component returning 2 fails the whole vector with 2. Otherwise the result is
                // the worst of the component results.
                if (r == 2)
                    return 2;
            }
            result = std::max(result, r);
        }
        return result;
    }

    int ReflectTypeInfo::GlmVecType::Deserialize(void* object, const Value& in) const
    {
        if (!in.IsArray())
            return 2;
        const Value::Array& array = in.GetArray();
        const ITypeData& component = ComponentType->GetTypeData();
        int result = 0;
        for (std::size_t i = 0; i < Count; ++i)
        {
            // Components before a short array's end have already been written when 2 is returned.
            // For example, [1, 2] read into a three-component vector sets x and y and then fails.
            // Extra elements are ignored.
            if (i >= array.size())
                return 2;
            const int r = component.Deserialize(Bytes(object) + Offsets[i], array[i]);
            if (r != 0)
            {
                LogError() << "Utility::ReflectTypeInfo::GlmVecType::Deserialize"
                           << "(): Failed to deserialize glm::vec component index " << i << std::endl;
                if (r == 2)
                    return 2;
            }
            result = std::max(result, r);
        }
        return result;
    }

    // ---- Maps ----

    namespace
    {
        // ForEach takes a plain function pointer, so everything the pair callback needs travels in
        // this struct through its void* context. Exactly one of KeyType and KeyEnum is set.
        struct MapWriteState
        {
            const ReflectTypeInfo::MapType* Map;
            const ReflectTypeInfo::StringType* KeyType; // text keys
            const ReflectEnum* KeyEnum;                 // enumeration keys
            const ReflectTypeInfo::ITypeData* ValueType;
            Value* Out;
            int Result;
            // Owns the text of an unnamed key, so the string_view that MapKeyText returns stays
            // valid until the next key is formatted.
            std::string Number; // an enumeration key without a name, as its value
        };

        // Text keys come from the string record's getter, and a missing getter gives an empty key.
        // Enumeration keys use their entry name. A value with no entry is written in decimal, for
        // example key 7 becomes "7", and the map's result becomes 1.
        std::string_view MapKeyText(MapWriteState& state, const void* key)
        {
            if (state.KeyType)
                return state.KeyType->Get ? state.KeyType->Get(key) : std::string_view();
            if (const auto match = ReflectEnum::FindReflectValue(*state.KeyEnum, key))
                return match->Entry->Name;
            std::int64_t value = 0;
            std::get<ReflectTypeInfo::ArithmeticType>(
                std::get<ReflectTypeInfo::EnumType>(state.KeyEnum->TypeInfo->Data).UnderlyingType->Data)
                .Visit(const_cast<void*>(key), [&value](auto& number) { value = std::int64_t(number); });
            state.Number = std::to_string(value);
            LogError() << "Utility::ReflectTypeInfo::MapType::SerializePair"
                       << "(): Key " << value << " is no value of " << state.KeyEnum->Name << std::endl;
            state.Result = 1;
            return state.Number;
        }

        void SerializeMapPair(const void* entry, void* context)
        {
            auto& state = *static_cast<MapWriteState*>(context);
            const std::string_view key = MapKeyText(state, state.Map->Key(entry));
            // The pair's key names a member of the output object, and the value is serialized
            // straight into it.
            Value& slot = (*state.Out)[key];
            const int r = state.ValueType->Serialize(state.Map->EntryValue(entry), slot);
            if (r == 0)
                return;
            // A value that returns 2 is replaced by null so that the key still has a value. A
            // value that returns 1 keeps what it wrote.
            if (r == 2)
                slot = Value(); // the key keeps a value: null
            std::ostream& log = LogError();
            log << "Utility::ReflectTypeInfo::MapType::SerializePair"
                << "(): Failed to serialize map pair \"";
            // Quotes and backslashes in the key are escaped, so the logged key stays unambiguous.
            for (const char c : key)
            {
                if (c == '"' || c == '\\')
                    log << '\\';
                log << c;
            }
            log << '"' << std::endl;
            state.Result = 1;
        }
    } // namespace

    int ReflectTypeInfo::MapType::Serialize(const void* object, Value& out) const
    {
        out.MakeObject();
        // Keys that are not enumerations must be strings; for any other key kind, std::get throws
        // std::bad_variant_access.
        const auto* enumKey = std::get_if<EnumType>(&KeyType->Data);
        MapWriteState state{this,
                            enumKey ? nullptr : &std::get<StringType>(KeyType->Data),
                            enumKey ? enumKey->Enum : nullptr,
                            &ValueType->GetTypeData(),
                            &out,
                            0,
                            {}};
        ForEach(object, &SerializeMapPair, &state);
        // The pair callback can only raise the result to 1, so map serialization never returns 2.
        return state.Result;
    }

    int ReflectTypeInfo::MapType::Deserialize(void*, const Value&) const { return 2; }

    // ---- Classes ----

    int ReflectTypeInfo::ClassType::Serialize(const void* object, Value& out) const
    {
        // Dispatches through the class's callbacks so that a class can replace its own
        // serialization. The generic callbacks lead back to SerializeGeneric.
        return Data->SerializeCallbacks->Serialize(SerializeContext{object, Data, out});
    }

    int ReflectTypeInfo::ClassType::Deserialize(void* object, const Value& in) const
    {
        return Data->SerializeCallbacks->Deserialize(DeserializeContext{object, Data, in});
    }

    // The base class writes into the same output object at its byte offset, so base and derived
    // members share one flat object. A base that fails with 2 aborts the whole call, while a base
    // result of 1 carries through. Members follow in the order of the Members array.
    int ReflectTypeInfo::ClassType::SerializeGeneric(const void* object, Value& out) const
    {
        out.MakeObject();
        int result = 0;
        if (const ClassData* base = Data->Base)
        {
            result = base->SerializeCallbacks->Serialize(SerializeContext{Bytes(object) + Data->BaseOffset, base, out});
            if (result != 0)
            {
                LogError() << "Utility::ReflectTypeInfo::ClassType::SerializeGeneric"
                           << "(): Failed to serialize base class " << base->Name << " of " << Data->Name << std::endl;
                if (result == 2)
                    return 2;
            }
        }
        for (std::size_t i = 0; i < Data->MemberCount; ++i)
        {
            const ClassMember& member = Data->Members[i];
            const void* address = Bytes(object) + member.Offset;
            // Empty optional members are left out entirely rather than written.
            if (const auto* optional = std::get_if<OptionalType>(&member.Type->Data))
                if (!optional->HasValue(address))
                    continue;
            Value& slot = out[member.Name];
            const int r = member.Type->GetTypeData().Serialize(address, slot);
            if (r != 0)
            {
                // A key always gets a value, so the written document stays valid.
                if (r == 2)
                    slot = Value();
                LogError() << "Utility::ReflectTypeInfo::ClassType::SerializeGeneric"
                           << "(): Failed to serialize member variable \"" << member.Name << "\" of " << Data->Name
                           << std::endl;
                result = 1;
            }
        }
        return result;
    }

    // Input that is not an object returns 2 and leaves the object untouched. The base class is
    // read first, and then each member is looked up by name. Keys that match no member are
    // ignored.
    int ReflectTypeInfo::ClassType::DeserializeGeneric(void* object, const Value& in) const
    {
        if (!in.IsObject())
            return 2;
        int result = 0;
        if (const ClassData* base = Data->Base)
        {
            result =
                base->SerializeCallbacks->Deserialize(DeserializeContext{Bytes(object) + Data->BaseOffset, base, in});
            if (result != 0)
            {
                LogError() << "Utility::ReflectTypeInfo::ClassType::DeserializeGeneric"
                           << "(): Failed to deserialize base class " << Data->Name << std::endl;
                if (result == 2)
                    return 2;
            }
        }
        for (std::size_t i = 0; i < Data->MemberCount; ++i)
        {
            const ClassMember& member = Data->Members[i];
            if (const Value* value = in.Find(member.Name))
            {
                // A member that fails to read is logged and the remaining members are still read,
                // so the result is 1 rather than 2.
                if (member.Type->GetTypeData().Deserialize(Bytes(object) + member.Offset, *value) != 0)
                {
                    LogError() << "Utility::ReflectTypeInfo::ClassType::DeserializeGeneric"
                               << "(): Failed to deserialize member variable " << Data->Name << "::" << member.Name
                               << std::endl;
                    result = 1;
                }
            }
            else if (!(member.Attributes.Flags & MemberAttributes::Optional))
            {
                LogError() << "Utility::ReflectTypeInfo::ClassType::DeserializeGeneric"
                           << "(): Missing non-optional member variable " << Data->Name << "::" << member.Name
                           << std::endl;
                result = 1;
            }
        }
        return result;
    }

    // Calls SerializeGeneric rather than ClassType::Serialize, which would dispatch back into
    // these callbacks without end.
    int GenericSerializeClassCallbacks::Serialize(const SerializeContext& context) const
    {
        return std::get<ReflectTypeInfo::ClassType>(context.Class->TypeInfo->Data)
            .SerializeGeneric(context.Object, context.Out);
    }

    // Calls DeserializeGeneric for the same reason, so the generic path always reaches the member
    // walk.
    int GenericSerializeClassCallbacks::Deserialize(const DeserializeContext& context) const
    {
        return std::get<ReflectTypeInfo::ClassType>(context.Class->TypeInfo->Data)
            .DeserializeGeneric(context.Object, context.In);
    }

    // Returns one shared, stateless instance that any number of class records can point at.
    const GenericSerializeClassCallbacks& GenericSerializeClassCallbacks::Instance()
    {
        static const GenericSerializeClassCallbacks callbacks;
        return callbacks;
    }
} // namespace Utility
