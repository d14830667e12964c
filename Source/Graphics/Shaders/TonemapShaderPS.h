#pragma once
// Stage logic of the colour correction through the game's and the user's 3D look-up tables.
#include "Graphics/Materials/TextureMaterialParams.h"
#include "Graphics/Shaders/ShaderStage.h"
#include "Graphics/Textures/Texture.h"

namespace Graphics
{
    // Constant buffer "TonemapPixelShaderParams": only the texture settings block, which the
    // shader does not read (so the compiled stage has no constant buffer, and the shader build,
    // which generates the other stages' structures, does not see it).
    struct TonemapPixelShaderParams
    {
        CTexture2D BaseTexture;
        std::uint32_t m_Padding;
    };
    static_assert(sizeof(TonemapPixelShaderParams) == 32);

    class TonemapShaderPS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

        // The sampler key of the look-up tables.
        static SamplerKey LUTSamplerKey();

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::pair<std::int32_t, std::int32_t> m_BaseTexture{-2, -2};
        std::int32_t m_LUTTextureGame = -2;
        std::int32_t m_LUTTextureUser = -2;
        std::int32_t m_LUTSampler = -2;
    };

    // The colour-correction look-up texture of the index clamped to 0 .. 8 (std::bad_optional_access
    // while there is no texture manager or the table was never made).
    Texture GetColorCorrectionLUT(std::int32_t index);
} // namespace Graphics
