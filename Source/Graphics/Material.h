#pragma once
// Graphics::Material: a shader of the shader library and the parameters a draw reads.
//
// This is the small form the renderer needs until the material system with its registered,
// typed parameters and JSON form arrives: it carries the pipeline parameters (blend, fill,
// depth, stencil), the base texture with its sampler settings, the colour scalar, the texture
// transform and the alpha-test reference. A parameter that was never set reads as its default.
// Copied by value; main thread only.
#include "Graphics/RenderStateDesc.h"
#include "Graphics/RenderStateEnums.h"
#include "Graphics/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>

namespace Graphics
{
    class Shader;

    class Material
    {
    public:
        // The shader, or the shader library's Simple shader when none is given
        // (std::bad_optional_access while there is no library or no Simple shader).
        explicit Material(const Shader* shader = nullptr);

        const Shader* GetShader() const { return m_Shader; }

        BlendMode GetBlendMode() const { return m_BlendMode.value_or(BlendMode::Overwrite); }
        void SetBlendMode(BlendMode mode) { m_BlendMode = mode; }
        DrawMode GetDrawMode() const { return m_DrawMode.value_or(DrawMode::Solid); }
        void SetDrawMode(DrawMode mode) { m_DrawMode = mode; }
        bool GetDepthTest() const { return m_DepthTest.value_or(true); }
        void SetDepthTest(bool test) { m_DepthTest = test; }
        void DisableDepthTest() { m_DepthTest = false; }
        AutoBool GetDepthWriteMode() const { return m_DepthWrite.value_or(AutoBool::Auto); }
        void SetDepthWrite(AutoBool write) { m_DepthWrite = write; }
        // Whether drawing writes depth: True yes, False no, Auto only for Overwrite and AlphaTest.
        bool GetDepthWrite() const;

        // Stencil: enable, comparison, reference, mask (read and write), the three operations.
        bool GetStencilEnable() const { return m_StencilEnable.value_or(false); }
        void SetStencilEnable(bool enable) { m_StencilEnable = enable; }
        CompareFunc GetStencilFunc() const { return m_StencilFunc.value_or(CompareFunc::Always); }
        void SetStencilFunc(CompareFunc func) { m_StencilFunc = func; }
        std::uint32_t GetStencilRef() const { return m_StencilRef.value_or(0u); }
        void SetStencilRef(std::uint32_t ref) { m_StencilRef = ref; }
        std::uint32_t GetStencilMask() const { return m_StencilMask.value_or(0xFFFFFFFFu); }
        void SetStencilMask(std::uint32_t mask) { m_StencilMask = mask; }
        StencilOp GetStencilOpStencilFail() const { return m_StencilOpStencilFail.value_or(StencilOp::Keep); }
        void SetStencilOpStencilFail(StencilOp op) { m_StencilOpStencilFail = op; }
        StencilOp GetStencilOpDepthFail() const { return m_StencilOpDepthFail.value_or(StencilOp::Keep); }
        void SetStencilOpDepthFail(StencilOp op) { m_StencilOpDepthFail = op; }
        StencilOp GetStencilOpDepthPass() const { return m_StencilOpDepthPass.value_or(StencilOp::Replace); }
        void SetStencilOpDepthPass(StencilOp op) { m_StencilOpDepthPass = op; }

        // The base texture; none set: the texture manager's white texture when there is one.
        const Texture* GetBaseTexture() const { return m_BaseTexture ? &*m_BaseTexture : nullptr; }
        void SetBaseTexture(const Texture& texture) { m_BaseTexture = texture; }
        const SamplerDesc& GetBaseSampler() const { return m_BaseSampler; }
        void SetBaseSampler(const SamplerDesc& sampler) { m_BaseSampler = sampler; }

        glm::vec4 GetColorScalar() const { return m_ColorScalar.value_or(glm::vec4(1.0f)); }
        void SetColorScalar(const glm::vec4& color) { m_ColorScalar = color; }
        glm::vec2 GetTextureScale() const { return m_TextureScale.value_or(glm::vec2(1.0f)); }
        void SetTextureScale(const glm::vec2& scale) { m_TextureScale = scale; }
        glm::vec2 GetTextureTranslate() const { return m_TextureTranslate.value_or(glm::vec2(0.0f)); }
        void SetTextureTranslate(const glm::vec2& translate) { m_TextureTranslate = translate; }
        float GetAlphaTestReference() const { return m_AlphaTestReference.value_or(0.5f); }
        void SetAlphaTestReference(float reference) { m_AlphaTestReference = reference; }

    private:
        const Shader* m_Shader = nullptr;
        std::optional<BlendMode> m_BlendMode;
        std::optional<DrawMode> m_DrawMode;
        std::optional<bool> m_DepthTest;
        std::optional<AutoBool> m_DepthWrite;
        std::optional<bool> m_StencilEnable;
        std::optional<CompareFunc> m_StencilFunc;
        std::optional<std::uint32_t> m_StencilRef;
        std::optional<std::uint32_t> m_StencilMask;
        std::optional<StencilOp> m_StencilOpStencilFail;
        std::optional<StencilOp> m_StencilOpDepthFail;
        std::optional<StencilOp> m_StencilOpDepthPass;
        std::optional<Texture> m_BaseTexture;
        SamplerDesc m_BaseSampler;
        std::optional<glm::vec4> m_ColorScalar;
        std::optional<glm::vec2> m_TextureScale;
        std::optional<glm::vec2> m_TextureTranslate;
        std::optional<float> m_AlphaTestReference;
    };
} // namespace Graphics
