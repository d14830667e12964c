/*
 * Defines the registered material parameters and a Material that stores per-material values for
 * them in slots. Each MaterialParam defined in MaterialParams gets an index in a shared registry.
 * A Material holds one slot per registered parameter, allocated only on the first write, and each
 * slot keeps a tagged value and the parameter that set it. Values arrive by typed setters, by name
 * with a C++ value (numbers are truncated and clamped to the parameter's own numeric kind), or by
 * name with text parsed per kind. GetDepthWrite and GetTextureMatrix derive draw state from these
 * values.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Materials/Material.h"

#include "Graphics/Materials/MaterialSerializeFns.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace Graphics
{
    namespace
    {
        using Attributes = Utility::ReflectTypeInfo::MemberAttributes;

        using Utility::Described;

        // Starts from the plain tooltip attributes, lets the caller's lambda add editor hints
        // (speed, range, scale, flags) through a builder over that same object, and returns it.
        template <class Build> Attributes Hinted(std::string_view tooltip, Build&& build)
        {
            Attributes attributes = Described(tooltip);
            Utility::MemberAttributesBuilder builder(attributes);
            build(builder);
            return attributes;
        }

        // Reads one of the texture manager's optional built-in textures through a pointer to
        // member. value() throws std::bad_optional_access when that texture is absent, and the
        // manager is looked up each time this runs.
        Texture BuiltInTexture(std::optional<Texture> TextureManager::*member)
        {
            return (GetTextureManager().*member).value();
        }
    } // namespace

    // Registration order is the slot order of every material.
    namespace MaterialParams
    {
        // Parameters given &StencilGroup are filed under this group, so it is defined above them:
        // statics in one file are initialized in order of definition.
        MaterialParamGroup StencilGroup("Stencil");
        // The arguments are the name that SetParam(name, ...) looks up, the default value, the
        // group or nullptr, and the editor attributes.
        MaterialParam<Graphics::BlendMode> BlendMode(
            "BlendMode", Graphics::BlendMode::Overwrite, nullptr,
            Described("The BlendMode of the Material. This specifies how the output of a draw call\nis blended with "
                      "the colors already in the framebuffer."));
        MaterialParam<Graphics::DrawMode> DrawMode("DrawMode", Graphics::DrawMode::Solid, nullptr,
                                                   Described("Allows drawing only part of each triangle."));
        MaterialParam<float> AlphaTestReference(
            "AlphaTestReference", 0.5f, nullptr,
            Described("If BlendMode is set to AlphaTest, alpha values lower than this threshold will be fully "
                      "transparent."));
        // Auto leaves the decision to GetDepthWrite, which derives it from BlendMode.
        MaterialParam<Graphics::AutoBool> DepthWrite(
            "DepthWrite", Graphics::AutoBool::Auto, nullptr,
            Described("Controls the depth write mode of the Material. Setting this parameter to\nAuto means the depth "
                      "write state will be automatically determined based on\nBlendMode."));
        MaterialParam<bool> DepthTest("DepthTest", true, nullptr,
                                      Described("Whether or not pixels are checked against the depth buffer."));
        // The default comes from a lambda that fetches the texture manager's white texture when it
        // runs, rather than from a Texture value fixed here.
        Texture2DMaterialParams BaseTexture(
            "BaseTexture", [] { return BuiltInTexture(&TextureManager::m_WhiteTexture); },
            Described("The primary texure."));
        MaterialParam<glm::vec2> TextureScale("TextureScale", glm::vec2(1.0f), nullptr,
                                              Hinted("Allows \"zooming\" into or out of a texture.",
                                                     [](auto& b) { b.Speed(0.01); }));
        MaterialParam<glm::vec2> TextureTranslate("TextureTranslate", glm::vec2(0.0f), nullptr,
                                                  Hinted("Translates the texture coordinates.",
                                                         [](auto& b) { b.Speed(0.01); }));
        // Stored in radians, since GetTextureMatrix takes its cosine and sine directly. The editor
        // range is 0 to 2π, and the scale is the radians-to-degrees ratio 180/π (about 57.2958),
        // rounded through float and widened back to double.
        MaterialParam<float> TextureRotate("TextureRotate", 0.0f, nullptr,
                                           Hinted("Rotates the texture coordinates.",
                                                  [](auto& b)
                                                  {
                                                      b.Range(0.0, 2.0 * std::numbers::pi);
                                                      b.Scale(double(float(180.0 / std::numbers::pi)));
                                                  }));
        MaterialParam<glm::vec4> ColorScalar("ColorScalar", glm::vec4(1.0f), nullptr,
                                             Hinted("Multiplies the original output color by this color.",
                                                    [](auto& b) { b.Flags(Attributes::Color); }));
        Texture2DMaterialParams OverbrightTexture(
            "OverbrightTexture", [] { return BuiltInTexture(&TextureManager::m_BlackTexture); },
            Described(
                "The overbright texture. This is not necessarily applicable to all shaders.\nAllows you to have a "
                "per-pixel mask for OverbrightScale. The formula is\nOutputColor = BaseTexture + BaseTexture * "
                "OverbrightTexture * OverbrightScale."));
        // Placed in OverbrightTexture's own group rather than a separate one, so it is grouped
        // with that texture's parameters.
        MaterialParam<float> OverbrightScale("OverbrightScale", 1.0f, &OverbrightTexture.m_Group,
                                             Hinted("Scales the maximum intensity of the OverbrightTexture.",
                                                    [](auto& b) { b.Min(0.0).Speed(0.01); }));
        // With the defaults below (Always, reference 0, all mask bits, Keep, Keep, Replace),
        // enabling stencil gives a test that always passes and writes the reference only where the
        // depth test also passes.
        MaterialParam<bool> StencilEnable("StencilEnable", false, &StencilGroup,
                                          Described("Enables stencil operations."));
        MaterialParam<Graphics::CompareFunc> StencilFunc("StencilFunc", Graphics::CompareFunc::Always, &StencilGroup,
                                                         Described("Stencil comparison function."));
        MaterialParam<unsigned int> StencilRef("StencilRef", 0u, &StencilGroup, Described("Stencil reference value."));
        // All 32 bits are set, so by default no stencil bit is masked off.
        MaterialParam<unsigned int> StencilMask("StencilMask", 0xFFFFFFFFu, &StencilGroup,
                                                Described("Stencil mask value."));
        MaterialParam<Graphics::StencilOp>
            StencilOpStencilFail("StencilOpStencilFail", Graphics::StencilOp::Keep, &StencilGroup,
                                 Described("Stencil operation to perform when the stencil test fails."));
        MaterialParam<Graphics::StencilOp>
            StencilOpDepthFail("StencilOpDepthFail", Graphics::StencilOp::Keep, &StencilGroup,
                               Described("Stencil operation to perform when the depth test fails."));
        MaterialParam<Graphics::StencilOp>
            StencilOpDepthPass("StencilOpDepthPass", Graphics::StencilOp::Replace, &StencilGroup,
                               Described("Stencil operation to perform when both the stencil and depth tests pass."));
    } // namespace MaterialParams

    namespace
    {
        // ---- Number conversions of setting by name ----

        template <class To, class From> To ConvertNumber(From value)
        {
            // Any source goes to float by a plain cast, and bool becomes 1 or 0. Other cases clamp
            // to To's range instead of wrapping or overflowing.
            if constexpr (std::is_same_v<To, float>)
                return float(value);
            else if constexpr (std::is_same_v<From, bool>)
                return To(value ? 1 : 0);
            else if constexpr (std::is_floating_point_v<From>)
            {
                // NaN has no order, so it would slip past both clamps below; it becomes 0.
                if (std::isnan(value))
                    return To(0);
                // The value is truncated toward zero, then clamped. For example, 300.7 into int8
                // gives 127, -3.9 gives -3, and -0.5 into any unsigned type gives 0.
                const double truncated = std::trunc(double(value));
                // The bounds are compared as doubles. For 64-bit targets the max rounds up to 2^63
                // or 2^64, so a value at that bound takes the max instead of overflowing the cast.
                if (truncated <= double(std::numeric_limits<To>::min()))
                    return std::numeric_limits<To>::min();
                if (truncated >= double(std::numeric_limits<To>::max()))
                    return std::numeric_limits<To>::max();
                return To(truncated);
            }
            else
            {
                // std::cmp_less and std::cmp_greater compare signed with unsigned by value, so -1
                // into uint32 gives 0 rather than 4294967295.
                if (std::cmp_less(value, std::numeric_limits<To>::min()))
                    return std::numeric_limits<To>::min();
                if (std::cmp_greater(value, std::numeric_limits<To>::max()))
                    return std::numeric_limits<To>::max();
                return To(value);
            }
        }

        // Stores the number converted to the alternative `index`; false for a non-number alternative.
        template <class From> bool StoreNumber(MaterialValue& value, std::uint8_t index, From number)
        {
            // The target kind is the parameter's own value type, not the argument's.
            // SetParam(name, 3.7f) on an Int32 parameter stores 3, and emplace replaces whatever
            // the slot held before.
            switch (index)
            {
            case MaterialValueIndex::Float:
                value.emplace<MaterialValueIndex::Float>(ConvertNumber<float>(number));
                return true;
            case MaterialValueIndex::Int8:
                value.emplace<MaterialValueIndex::Int8>(ConvertNumber<std::int8_t>(number));
                return true;
            case MaterialValueIndex::UInt8:
                value.emplace<MaterialValueIndex::UInt8>(ConvertNumber<std::uint8_t>(number));
                return true;
            case MaterialValueIndex::Int16:
                value.emplace<MaterialValueIndex::Int16>(ConvertNumber<std::int16_t>(number));
                return true;
            case MaterialValueIndex::UInt16:
                value.emplace<MaterialValueIndex::UInt16>(ConvertNumber<std::uint16_t>(number));
                return true;
            case MaterialValueIndex::Int32:
                value.emplace<MaterialValueIndex::Int32>(ConvertNumber<std::int32_t>(number));
                return true;
            case MaterialValueIndex::UInt32:
                value.emplace<MaterialValueIndex::UInt32>(ConvertNumber<std::uint32_t>(number));
                return true;
            case MaterialValueIndex::Int64:
                value.emplace<MaterialValueIndex::Int64>(ConvertNumber<std::int64_t>(number));
                return true;
            case MaterialValueIndex::UInt64:
                value.emplace<MaterialValueIndex::UInt64>(ConvertNumber<std::uint64_t>(number));
                return true;
            default:
                return false;
            }
        }

        // Consulted only for non-numeric parameters. It maps the argument's C++ type to the one
        // value kind it may set. Every number type maps to Valueless, so a number never sets a
        // bool, vector or texture parameter.
        template <class V> constexpr std::uint8_t NonNumericIndex()
        {
            if constexpr (std::is_same_v<V, bool>)
                return MaterialValueIndex::Bool;
            else if constexpr (std::is_same_v<V, glm::vec2>)
                return MaterialValueIndex::Vec2;
            else if constexpr (std::is_same_v<V, glm::vec3>)
                return MaterialValueIndex::Vec3;
            else if constexpr (std::is_same_v<V, glm::vec4>)
                return MaterialValueIndex::Vec4;
            else if constexpr (std::is_same_v<V, Texture>)
                return MaterialValueIndex::Texture;
            else
                return MaterialValueIndex::Valueless; // numbers: never a non-numeric parameter's kind
        }

        // ---- Text forms ----

        // The longest number of T at the start of the text (no blanks, no "+"); the rest ignored.
        template <class T> std::optional<T> LeadingNumber(std::string_view text)
        {
            // std::from_chars parses from the first character: "42abc" gives 42, while " 42",
            // "+42" and "abc" fail. An out-of-range value also fails, so "300" as int8, or "-1" as
            // any unsigned T, gives nullopt rather than a clamped value.
            T value{};
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            (void)end;
            if (error != std::errc())
                return std::nullopt;
            return value;
        }

        template <int N> std::optional<glm::vec<N, float>> ScanVector(std::string_view text)
        {
            // Indexed by component count, so only entries 2 to 4 are used. A blank in a scanf
            // format matches any run of whitespace, including none, so "(1,2)" and "(1, 2)" both
            // read. The "(" and commas must be present, but nothing after the last number is
            // checked, not even ")".
            static constexpr const char* k_Patterns[] = {"", "", "(%f, %f)", "(%f, %f, %f)", "(%f, %f, %f, %f)"};
            // sscanf needs a null-terminated string, which a string_view does not promise.
            const std::string copy(text);
            glm::vec<N, float> v(0.0f);
            int read = 0;
            if constexpr (N == 2)
                read = std::sscanf(copy.c_str(), k_Patterns[N], &v.x, &v.y);
            else if constexpr (N == 3)
                read = std::sscanf(copy.c_str(), k_Patterns[N], &v.x, &v.y, &v.z);
            else
                read = std::sscanf(copy.c_str(), k_Patterns[N], &v.x, &v.y, &v.z, &v.w);
            // Fewer conversions reject the text instead of leaving zeros in the missing
            // components; for example "(1, 2)" read as a vec3 converts only two.
            if (read != N)
                return std::nullopt;
            return v;
        }

        template <std::size_t I, class T>
        bool StoreText(MaterialSlot& slot, const MaterialParamBase& param, std::string_view text)
        {
            // Parses the text as exactly the slot's kind T and stores it in alternative I, with
            // param as the setter. Unlike StoreNumber nothing is clamped, so text out of T's range
            // fails and leaves the slot as it was.
            const std::optional<T> value = LeadingNumber<T>(text);
            if (!value)
                return false;
            slot.m_Value.emplace<I>(*value);
            slot.m_Setter = &param;
            return true;
        }
    } // namespace

    // With no shader given and no shader library present, the shader is null. The slots themselves
    // are not allocated until the first write.
    Material::Material(const Shader* shader)
        : m_Shader(shader ? shader : (HasShaderLibrary() ? &GetShaderLibrary().GetSimple() : nullptr)),
          m_SlotCount(MaterialParamBase::GetRegistry().size())
    {
    }

    // The slot count is copied before delegating, so operator= sees equal counts and only copies
    // the slot contents.
    Material::Material(const Material& other) : m_Shader(other.m_Shader), m_SlotCount(other.m_SlotCount)
    {
        *this = other;
    }

    Material& Material::operator=(const Material& other)
    {
        if (this == &other)
            return *this;
        m_Shader = other.m_Shader;
        // Slots sized for another count cannot be reused, so they are dropped, and Slots() below
        // allocates afresh at the source's count.
        if (m_SlotCount != other.m_SlotCount)
        {
            m_Slots.reset();
            m_SlotCount = other.m_SlotCount;
        }
        // A source that never allocated reads as unset. Any slots this material already has are
        // emptied rather than freed.
        if (!other.m_Slots)
        {
            ResetParams();
            return *this;
        }
        MaterialSlot* slots = Slots();
        // Value and setter are copied slot by slot into this material's own array, so the two
        // materials never share one.
        for (std::size_t i = 0; i < m_SlotCount; ++i)
        {
            slots[i].m_Value = other.m_Slots[i].m_Value;
            slots[i].m_Setter = other.m_Slots[i].m_Setter;
        }
        return *this;
    }

    // The slots go last to first, as they were made.
    Material::~Material() = default;

    // Allocates m_SlotCount default slots on the first call and returns the same array afterwards.
    // SetByName, SetParamFromString and operator= reach slots through it.
    MaterialSlot* Material::Slots()
    {
        if (!m_Slots)
            m_Slots = std::make_unique<MaterialSlot[]>(m_SlotCount);
        return m_Slots.get();
    }

    const MaterialSlot& Material::UnsetSlot()
    {
        // A function-local static, built on first use and alive until the program exits, so a
        // reference to it stays valid for any caller.
        static const MaterialSlot unset;
        return unset;
    }

    // Keeps the allocation: each slot goes back to Empty with no setter, and the next write reuses
    // the array. A material that never allocated is left untouched.
    void Material::ResetParams()
    {
        if (!m_Slots)
            return;
        for (std::size_t i = 0; i < m_SlotCount; ++i)
        {
            m_Slots[i].m_Value.emplace<MaterialValueIndex::Empty>();
            m_Slots[i].m_Setter = nullptr;
        }
    }

    void Material::DisableDepthTest() { SetParam(MaterialParams::DepthTest, false); }
    void Material::SetColorScalar(const glm::vec4& color) { SetParam(MaterialParams::ColorScalar, color); }
    void Material::SetBaseTexture(const Texture& texture) { SetParam(MaterialParams::BaseTexture.m_Texture, texture); }
    void Material::SetBlendMode(BlendMode mode) { SetEnumParam(MaterialParams::BlendMode, mode); }
    void Material::SetDepthWrite(AutoBool write) { SetEnumParam(MaterialParams::DepthWrite, write); }
    // Sets the base texture group's S, T and R clamp parameters alike.
    void Material::ClampBaseTextureToEdge()
    {
        SetEnumParam(MaterialParams::BaseTexture.m_ClampS, TextureClampMode::ClampToEdgeColor);
        SetEnumParam(MaterialParams::BaseTexture.m_ClampT, TextureClampMode::ClampToEdgeColor);
        SetEnumParam(MaterialParams::BaseTexture.m_ClampR, TextureClampMode::ClampToEdgeColor);
    }

    // An unknown name is reported through the failure macro and yields false. For a known name,
    // slots are allocated even if the value is then refused.
    template <class V> bool Material::SetByName(Utility::PooledString name, const V& value)
    {
        const MaterialParamBase* param = MaterialParamBase::FindByName(name);
        RC_FAIL_COND_V_MSG(!param, false,
                           "Graphics::Material::SetParam(): Unknown parameter \"" << name.View() << "\"");
        MaterialSlot& slot = Slots()[param->GetIndex()];
        // Numeric parameters take any arithmetic argument, bool included as 1 or 0, converted to
        // the parameter's own kind. An int 300 sent to a UInt8 parameter stores 255. Vectors and
        // textures are refused.
        if (param->IsNumeric())
        {
            if constexpr (std::is_arithmetic_v<V>)
            {
                if (!StoreNumber(slot.m_Value, param->GetValueType(), value))
                    return false;
                slot.m_Setter = param;
                return true;
            }
            else
                return false;
        }
        // Other parameters need an exact kind match. A glm::vec3 sent to a Vec4 parameter, or a
        // number sent to a Bool one, returns false and leaves the slot unchanged.
        constexpr std::uint8_t index = NonNumericIndex<V>();
        if (index == MaterialValueIndex::Valueless || param->GetValueType() != index)
            return false;
        // The if constexpr keeps Store from being instantiated with the Valueless index for number
        // types; the runtime check above has already turned those away.
        if constexpr (index != MaterialValueIndex::Valueless)
            Store(*param, std::in_place_index<index>, value);
        return true;
    }

    // There is one overload per value kind, so a call picks its kind at compile time. All of them
    // share SetByName.
    bool Material::SetParam(Utility::PooledString name, bool value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, float value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, const glm::vec2& value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, const glm::vec3& value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, const glm::vec4& value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, const Texture& value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::int8_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::uint8_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::int16_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::uint16_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::int32_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::uint32_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::int64_t value) { return SetByName(name, value); }
    bool Material::SetParam(Utility::PooledString name, std::uint64_t value) { return SetByName(name, value); }

    // Unlike SetByName, an unknown name here returns false without a failure message.
    bool Material::SetParamFromString(Utility::PooledString name, std::string_view text)
    {
        const MaterialParamBase* param = MaterialParamBase::FindByName(name);
        if (!param)
            return false;
        // Slots are allocated here even when the text then fails to parse.
        MaterialSlot& slot = Slots()[param->GetIndex()];
        switch (param->GetValueType())
        {
        case MaterialValueIndex::Bool:
        {
            // A bool is read as a leading integer: "1" or "7" sets true, "0" sets false, and
            // "true" fails because it is not a number.
            const std::optional<std::int64_t> number = LeadingNumber<std::int64_t>(text);
            return number && SetParam(name, *number != 0);
        }
        // Written straight into the slot: "0.25" stores 0.25f, and text outside float's range
        // fails.
        case MaterialValueIndex::Float:
            return StoreText<MaterialValueIndex::Float, float>(slot, *param, text);
        case MaterialValueIndex::Vec2:
        {
            // Vectors go back through SetParam by name, which looks the parameter up again and
            // checks its kind.
            const auto v = ScanVector<2>(text);
            return v && SetParam(name, *v);
        }
        case MaterialValueIndex::Vec3:
        {
            const auto v = ScanVector<3>(text);
            return v && SetParam(name, *v);
        }
        case MaterialValueIndex::Vec4:
        {
            const auto v = ScanVector<4>(text);
            return v && SetParam(name, *v);
        }
        case MaterialValueIndex::Texture:
            return SetTextureFromString(name, text);
        // Each integer kind is parsed as that exact type, so "300" fails for Int8 instead of
        // clamping to 127 as SetParam(name, 300) would.
        case MaterialValueIndex::Int8:
            return StoreText<MaterialValueIndex::Int8, std::int8_t>(slot, *param, text);
        case MaterialValueIndex::UInt8:
            return StoreText<MaterialValueIndex::UInt8, std::uint8_t>(slot, *param, text);
        case MaterialValueIndex::Int16:
            return StoreText<MaterialValueIndex::Int16, std::int16_t>(slot, *param, text);
        case MaterialValueIndex::UInt16:
            return StoreText<MaterialValueIndex::UInt16, std::uint16_t>(slot, *param, text);
        case MaterialValueIndex::Int32:
            return StoreText<MaterialValueIndex::Int32, std::int32_t>(slot, *param, text);
        case MaterialValueIndex::UInt32:
            return StoreText<MaterialValueIndex::UInt32, std::uint32_t>(slot, *param, text);
        case MaterialValueIndex::Int64:
            return StoreText<MaterialValueIndex::Int64, std::int64_t>(slot, *param, text);
        case MaterialValueIndex::UInt64:
            return StoreText<MaterialValueIndex::UInt64, std::uint64_t>(slot, *param, text);
        // Kinds without a case here, such as Empty, throw std::logic_error.
        default:
            throw std::logic_error("Missing case for current variant index");
        }
    }

    bool Material::SetTextureFromString(Utility::PooledString name, std::string_view text)
    {
        // The text goes through the reflected Texture deserializer into a default Texture. Only a
        // result of 2 counts as failure, and SetParam still refuses a parameter whose kind is not
        // Texture.
        Texture texture;
        const Serialization::Value value{text};
        if (Utility::TypeInfoOf<Texture>().GetTypeData().Deserialize(&texture, value) == 2)
            return false;
        return SetParam(name, texture);
    }

    bool Material::GetDepthWrite() const
    {
        // An explicit True or False wins. Auto writes depth only under Overwrite or AlphaTest
        // blending, so an Auto material with any other blend mode leaves depth unwritten.
        switch (GetEnumParam(MaterialParams::DepthWrite))
        {
        case AutoBool::True:
            return true;
        case AutoBool::False:
            return false;
        default:
        {
            const BlendMode mode = GetEnumParam(MaterialParams::BlendMode);
            return mode == BlendMode::Overwrite || mode == BlendMode::AlphaTest;
        }
        }
    }

    std::array<glm::vec4, 3> Material::GetTextureMatrix() const
    {
        // When none of the three is set, the identity vectors are returned directly, skipping cos
        // and sin. These are also what the formula gives for the registered defaults: rotation 0,
        // scale 1, translation 0.
        if (!IsSet(MaterialParams::TextureTranslate) && !IsSet(MaterialParams::TextureRotate) &&
            !IsSet(MaterialParams::TextureScale))
            return {glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                    glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)};
        // Once any one is set, all three are read. For example, translate (0.5, 0.25), rotate 0
        // and scale (2, 3) give (2, 0, 0, 0), (0, 3, 0, 0) and (0.5, 0.25, 1, 0).
        const glm::vec2 t = GetParam(MaterialParams::TextureTranslate);
        const float a = GetParam(MaterialParams::TextureRotate);
        const glm::vec2 s = GetParam(MaterialParams::TextureScale);
        // The first two vectors are the rotation scaled per axis, and the third carries the
        // translation with 1 in its third component. Every fourth component is 0.
        const float c = std::cos(a);
        const float n = std::sin(a);
        return {glm::vec4(c * s.x, n * s.x, 0.0f, 0.0f), glm::vec4(-n * s.y, c * s.y, 0.0f, 0.0f),
                glm::vec4(t.x, t.y, 1.0f, 0.0f)};
    }
} // namespace Graphics

// A class without members that converts through the material JSON form.
UTILITY_REFLECT_CLASS(Graphics::Material, "Material", "class Graphics::Material")
{
    // With no reflected members, reading and writing a Material go entirely through the callbacks
    // object returned by MaterialSerializeFns::Instance().
    builder.SetSerializeCallbacks(Graphics::MaterialSerializeFns::Instance());
}
// Also builds the reflection data for std::vector<Material> at startup, so lists of materials have
// type info as well.
UTILITY_REFLECT_BUILD_AT_STARTUP(std::vector<Graphics::Material>)
