#pragma once
// Graphics::Material: the drawing state of everything drawn, a shader of the shader library and
// one slot per registered material parameter. A slot holds the value set on this material (and
// the parameter that set it); an unset slot reads as the parameter's default. Materials are held
// by value and copied freely (a copy shares only reference-counted texture handles). Main thread
// only.
//
// The common parameters every material carries are the statics in Graphics::MaterialParams.
#include "Graphics/Device/RenderStateEnums.h"
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Materials/TextureMaterialParams.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace Graphics
{
    class Shader;

    struct MaterialSlot
    {
        MaterialValue m_Value;
        const MaterialParamBase* m_Setter = nullptr;

        bool IsSet() const { return m_Setter && !m_Value.valueless_by_exception(); }
    };

    class Material
    {
    public:
        // The shader, or the shader library's Simple shader when none is given. While there is no
        // shader library (components made before graphics start-up, tools and tests without
        // graphics) the material has no shader until one is assigned or read from JSON; the
        // renderer does not draw a material without a shader.
        explicit Material(const Shader* shader = nullptr);
        Material(const Material& other);
        Material& operator=(const Material& other);
        ~Material();

        const Shader* GetShader() const { return m_Shader; }
        // The material's shader; used by reading the JSON form.
        void SetShader(const Shader& shader) { m_Shader = &shader; }
        // Every slot unset again; the shader stays.
        void ResetParams();

        std::size_t GetSlotCount() const { return m_SlotCount; }
        const MaterialSlot& GetSlot(std::size_t index) const { return m_Slots ? m_Slots[index] : UnsetSlot(); }
        // The slot to change in place (the material editor).
        MaterialSlot& EditSlot(std::size_t index) { return Slots()[index]; }
        bool IsSet(const MaterialParamBase& param) const { return GetSlot(param.GetIndex()).IsSet(); }

        // ---- By parameter object (no checks: the parameter's own type) ----
        template <class T> void SetParam(const MaterialParam<T>& param, const T& value)
        {
            static_assert(!std::is_enum_v<T>, "enumerations use SetEnumParam");
            Store(param, std::in_place_index<detail::MaterialValueTypeOf<T>()>, value);
        }
        template <class E> void SetEnumParam(const MaterialParam<E>& param, E value)
        {
            static_assert(std::is_enum_v<E>);
            Store(param, std::in_place_index<MaterialValueIndex::UInt8>, std::uint8_t(value));
        }

        // The slot's value, or the parameter's default when the slot is unset. A set slot of
        // another alternative is a programming error (std::bad_variant_access).
        template <class T> const T& GetParam(const MaterialParam<T>& param) const
        {
            static_assert(!std::is_enum_v<T>, "enumerations use GetEnumParam");
            const MaterialSlot& slot = GetSlot(param.GetIndex());
            if (!slot.IsSet())
                return param.GetDefaultValue();
            return std::get<detail::MaterialValueTypeOf<T>()>(slot.m_Value);
        }
        template <class E> E GetEnumParam(const MaterialParam<E>& param) const
        {
            static_assert(std::is_enum_v<E>);
            const MaterialSlot& slot = GetSlot(param.GetIndex());
            if (!slot.IsSet())
                return param.GetDefaultValue();
            return E(std::get<MaterialValueIndex::UInt8>(slot.m_Value));
        }

        // ---- Fixed setters of common parameters ----
        void DisableDepthTest();
        void SetColorScalar(const glm::vec4& color);
        void SetBaseTexture(const Texture& texture);
        void SetBlendMode(BlendMode mode);
        void SetDepthWrite(AutoBool write);
        void ClampBaseTextureToEdge();

        // ---- By name (loading and editing) ----
        // Numeric parameters (numbers but bool, enumerations) take any number or bool, converted
        // with saturation; bool, vector and texture parameters take their own kind only. False
        // (slot unchanged) for an unknown name (warned and reported) or a refused kind.
        bool SetParam(Utility::PooledString name, bool value);
        bool SetParam(Utility::PooledString name, float value);
        bool SetParam(Utility::PooledString name, const glm::vec2& value);
        bool SetParam(Utility::PooledString name, const glm::vec3& value);
        bool SetParam(Utility::PooledString name, const glm::vec4& value);
        bool SetParam(Utility::PooledString name, const Texture& value);
        bool SetParam(Utility::PooledString name, std::int8_t value);
        bool SetParam(Utility::PooledString name, std::uint8_t value);
        bool SetParam(Utility::PooledString name, std::int16_t value);
        bool SetParam(Utility::PooledString name, std::uint16_t value);
        bool SetParam(Utility::PooledString name, std::int32_t value);
        bool SetParam(Utility::PooledString name, std::uint32_t value);
        bool SetParam(Utility::PooledString name, std::int64_t value);
        bool SetParam(Utility::PooledString name, std::uint64_t value);
        // Parses the text by the parameter's value type; false (nothing changed, no message) when
        // it does not parse or is out of the type's range.
        bool SetParamFromString(Utility::PooledString name, std::string_view text);
        // The texture of that file name (or the existing resource of that name).
        bool SetTextureFromString(Utility::PooledString name, std::string_view text);

        // Whether drawing writes depth: DepthWrite True or False, or for Auto only the blend
        // modes Overwrite and AlphaTest.
        bool GetDepthWrite() const;
        // translate · rotate · scale of TextureTranslate, TextureRotate and TextureScale as three
        // columns (the fourth float of each unused); the identity when none of them is set.
        std::array<glm::vec4, 3> GetTextureMatrix() const;

    private:
        template <std::size_t I, class V>
        void Store(const MaterialParamBase& param, std::in_place_index_t<I>, const V& value)
        {
            MaterialSlot& slot = Slots()[param.GetIndex()];
            if (slot.m_Value.index() == I)
                std::get<I>(slot.m_Value) = value;
            else
                slot.m_Value.template emplace<I>(value);
            slot.m_Setter = &param;
        }
        template <class V> bool SetByName(Utility::PooledString name, const V& value);
        // The slots, made when the first one is set: until then every slot reads as unset.
        MaterialSlot* Slots();
        static const MaterialSlot& UnsetSlot();

        const Shader* m_Shader;
        // Null while no slot was ever set: most materials keep the defaults.
        std::unique_ptr<MaterialSlot[]> m_Slots;
        std::size_t m_SlotCount = 0;
    };

    // The common parameters of every material, in registration order.
    namespace MaterialParams
    {
        extern MaterialParamGroup StencilGroup;
        extern MaterialParam<Graphics::BlendMode> BlendMode;
        extern MaterialParam<Graphics::DrawMode> DrawMode;
        extern MaterialParam<float> AlphaTestReference;
        extern MaterialParam<Graphics::AutoBool> DepthWrite;
        extern MaterialParam<bool> DepthTest;
        extern Texture2DMaterialParams BaseTexture;
        extern MaterialParam<glm::vec2> TextureScale;
        extern MaterialParam<glm::vec2> TextureTranslate;
        extern MaterialParam<float> TextureRotate;
        extern MaterialParam<glm::vec4> ColorScalar;
        extern Texture2DMaterialParams OverbrightTexture;
        extern MaterialParam<float> OverbrightScale;
        extern MaterialParam<bool> StencilEnable;
        extern MaterialParam<Graphics::CompareFunc> StencilFunc;
        extern MaterialParam<unsigned int> StencilRef;
        extern MaterialParam<unsigned int> StencilMask;
        extern MaterialParam<Graphics::StencilOp> StencilOpStencilFail;
        extern MaterialParam<Graphics::StencilOp> StencilOpDepthFail;
        extern MaterialParam<Graphics::StencilOp> StencilOpDepthPass;
    } // namespace MaterialParams
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::Material)
