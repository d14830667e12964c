/*
 * Binds material textures to the pixel stage through the state cache. SetTexture resolves a
 * material's texture parameter to a snapshot, binds its shader resource view, and hands the
 * snapshot back to the caller. BindMaterialTexture builds on it and fills the texture's constant
 * block from the frame, animation and swizzle settings. It then sets the group's sampler when a
 * sampler slot is given.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The material texture operations of the state cache: binding a material's texture group (texture,
// frame settings, sampler) and plain textures to the pixel stage.
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/CommonTextureDesc.h"
#include "Graphics/Textures/TextureData.h"
#include "Utility/Log.h"
#include "Utility/Text.h"

namespace Graphics
{
    bool IStateAPI::SetTexture(std::int32_t slot, const Material& material, const MaterialParam<Texture>& param,
                               ResourceSnapshot& snapshot)
    {
        // A negative slot binds nothing and leaves the snapshot as it was.
        if (slot < 0)
            return false;
        // The snapshot is returned so the caller reads the config and data of the same state that
        // was bound.
        snapshot = material.GetParam(param).GetSnapshot();
        if (!snapshot.Config || !snapshot.Data)
            return false;
        const auto& data = static_cast<const TextureData&>(*snapshot.Data);
        if (!BindTextureData(slot, data))
            return false;
        // The warning comes only after a successful bind, and only for data marked as the error
        // texture.
        if (ShouldSpewErrorTextures() && data.IsErrorTexture)
        {
            auto& warning = Utility::LogWarn();
            warning << "SetTexture(): Binding error texture for ";
            warning << Utility::Quoted(snapshot.Config->Name.View());
            warning << std::endl;
        }
        return true;
    }

    bool IStateAPI::BindTextureData(std::int32_t slot, const TextureData& data)
    {
        // Every texture bound here goes to the pixel stage.
        return SetTexture(ShaderStageType::Pixel, slot, data.GetShaderResourceView());
    }

    bool IStateAPI::BindTexture(std::int32_t slot, const Texture& texture)
    {
        const ResourceSnapshot snapshot = texture.GetSnapshot();
        if (!snapshot.Config || !snapshot.Data)
            return false;
        return BindTextureData(slot, static_cast<const TextureData&>(*snapshot.Data));
    }

    bool IStateAPI::BindMaterialTexture(std::pair<std::int32_t, std::int32_t> slots, CTexture2D& block,
                                        const Material& material, const Texture2DMaterialParams& group)
    {
        ResourceSnapshot snapshot;
        // On failure the block and the sampler are left untouched.
        if (!SetTexture(slots.first, material, group.m_Texture, snapshot))
            return false;
        block.m_Frame = material.GetParam(group.m_Frame);
        // The shader block takes these flags as 0 or 1 integers.
        block.m_AnimBlend = material.GetParam(group.m_AnimBlend) ? 1u : 0u;
        block.m_AnimLoop = material.GetParam(group.m_AnimLoop) ? 1u : 0u;
        if (snapshot.Config && snapshot.Data)
        {
            const auto& data = static_cast<const TextureData&>(*snapshot.Data);
            // A channel the data leaves unset reads as itself.
            for (int i = 0; i < 4; ++i)
                if (data.m_Swizzle[i] != TextureSwizzleChannel::Invalid)
                    block.m_ChannelSwizzles[i] = std::int32_t(data.m_Swizzle[i]);
        }
        // A negative sampler slot skips the sampler and keeps whatever sampler is already bound
        // there.
        if (slots.second >= 0)
        {
            // The key starts from the fixed defaults, and the group then overrides them from the
            // material's parameters.
            SamplerKey key = FixedSamplerKey();
            group.GetSamplerDesc(material, key);
            SetSampler(ShaderStageType::Pixel, slots.second, key);
        }
        return true;
    }
} // namespace Graphics
