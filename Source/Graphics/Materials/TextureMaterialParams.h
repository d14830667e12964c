#pragma once
// Texture parameter groups: a texture in a material is the texture itself and how it is sampled
// (filters, anisotropy, LOD bias, clamping, border colour), and for the 2D form which frame of a
// texture array is shown. Each group registers its parameters under a common name prefix, in
// field order, so a group's parameters have consecutive slot indices.
#include "Graphics/Device/RenderStateDesc.h"
#include "Graphics/Device/RenderStateEnums.h"
#include "Graphics/Materials/MaterialParam.h"

#include <string>
#include <vector>

namespace Graphics
{
    class Material;

    // The sampler description the state cache turns into a sampler state.
    using SamplerKey = SamplerDesc;

    class TextureMaterialParams
    {
    public:
        using TextureFunction = std::function<Texture()>;

        // No function: the texture's default is an empty handle.
        TextureMaterialParams(std::string_view prefix, TextureFunction defaultTexture = {},
                              Utility::ReflectTypeInfo::MemberAttributes groupHints = {});
        TextureMaterialParams(const TextureMaterialParams&) = delete;
        TextureMaterialParams& operator=(const TextureMaterialParams&) = delete;
        virtual ~TextureMaterialParams() = default;

        // Appends the group's parameters in registration order.
        virtual void GetMaterialParams(std::vector<MaterialParamBase*>& params);
        // Filters, clamps, anisotropy and bias into the key; the border colour only when a clamp is
        // ClampToBorderColor. The LOD range is left as the caller set it.
        void GetSamplerDesc(const Material& material, SamplerKey& key) const;

        MaterialParamGroup m_Group;
        MaterialParam<Texture> m_Texture;
        MaterialParam<ImageFilter> m_ImageFilter;
        MaterialParam<float> m_Anisotropy;
        MaterialParam<MipLevelFilter> m_MipLevelFilter;
        MaterialParam<float> m_LODBias;
        MaterialParam<TextureClampMode> m_ClampS;
        MaterialParam<TextureClampMode> m_ClampT;
        MaterialParam<TextureClampMode> m_ClampR;
        MaterialParam<glm::vec4> m_BorderColor;
    };

    class Texture2DMaterialParams final : public TextureMaterialParams
    {
    public:
        Texture2DMaterialParams(std::string_view prefix, TextureFunction defaultTexture = {},
                                Utility::ReflectTypeInfo::MemberAttributes groupHints = {});

        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

        MaterialParam<float> m_Frame;
        MaterialParam<bool> m_AnimLoop;
        MaterialParam<bool> m_AnimBlend;
    };

    // The texture settings block of a shader constant buffer (28 bytes at a 16-byte boundary; the
    // generated EngineShaderLayouts.h checks its offsets and size against the shaders).
    struct CTexture2D
    {
        std::int32_t m_ChannelSwizzles[4] = {0, 1, 2, 3}; // TextureSwizzleChannel per output channel
        float m_Frame = 0.0f;
        std::uint32_t m_AnimLoop = 0;
        std::uint32_t m_AnimBlend = 0;
    };

    // The sampler key every binding starts from: Linear/Linear, Repeat on all axes, anisotropy 1,
    // LOD -1000 .. 1000, bias 0, border (1, 1, 1, 1).
    SamplerKey FixedSamplerKey();
} // namespace Graphics
