/*
 * Builds the parameters for one texture slot of a material and turns their values into a sampler
 * description. Each group's constructor names every parameter as the prefix plus a fixed suffix
 * and attaches it to the group with a default and editor hints. GetMaterialParams lists the
 * parameters in that same order. GetSamplerDesc reads the material's values for them into a key,
 * which callers can start from FixedSamplerKey.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Materials/TextureMaterialParams.h"

#include "Graphics/Materials/Material.h"
#include "Utility/ReflectBuilders.h"

namespace Graphics
{
    namespace
    {
        using Attributes = Utility::ReflectTypeInfo::MemberAttributes;

        using Utility::Described;

        // A description plus an editor range. The constructor uses it for Anisotropy (0 .. 16) and
        // LODBias (-16 .. 16).
        Attributes Ranged(std::string_view tooltip, double minimum, double maximum)
        {
            Attributes attributes = Described(tooltip);
            Utility::MemberAttributesBuilder(attributes).Range(minimum, maximum);
            return attributes;
        }

        // The tooltip spells out the three clamp parameters by their full names and the enum
        // entry's text, so it matches any prefix. For example, prefix "Albedo" yields
        // AlbedoClampS, AlbedoClampT and AlbedoClampR.
        Attributes BorderColorHints(const std::string& prefix)
        {
            Attributes attributes =
                Described("The border color to use when " + prefix + "ClampS, " + prefix + "ClampT, or " + prefix +
                          "ClampR are set to " + EnumText(TextureClampMode::ClampToBorderColor) + ".");
            Utility::MemberAttributesBuilder(attributes).Flags(Attributes::Color).Speed(0.001);
            return attributes;
        }

        // Only a lower bound is set, since the upper end depends on the frame count of whatever
        // texture is bound.
        Attributes FrameHints()
        {
            Attributes attributes =
                Described("The current frame of the texture. No effect if the texture has only 1 frame.");
            Utility::MemberAttributesBuilder(attributes).Min(0.0).Speed(0.1);
            return attributes;
        }

        // Swaps an empty std::function for one that returns a default-constructed Texture, so the
        // texture parameter's default can always be called.
        TextureMaterialParams::TextureFunction OrEmpty(TextureMaterialParams::TextureFunction function)
        {
            if (function)
                return function;
            return [] { return Texture(); };
        }
    } // namespace

    // Members initialise in declaration order and m_Group is declared first, so the group exists
    // before each parameter is attached to it. With prefix "Albedo" the names become Albedo,
    // AlbedoImageFilter, AlbedoAnisotropy and so on. Clamps default to ClampToEdgeColor,
    // anisotropy to 8 and the border to opaque white.
    TextureMaterialParams::TextureMaterialParams(std::string_view prefix, TextureFunction defaultTexture,
                                                 Utility::ReflectTypeInfo::MemberAttributes groupHints)
        : m_Group(prefix, std::move(groupHints)), m_Texture(prefix, OrEmpty(std::move(defaultTexture)), &m_Group),
          m_ImageFilter(std::string(prefix) + "ImageFilter", ImageFilter::Linear, &m_Group,
                        Described("The filtering mode to apply to the texture.")),
          m_Anisotropy(std::string(prefix) + "Anisotropy", 8.0f, &m_Group,
                       Ranged("The anisotropic filtering level to use. Set to 0 to disable. Higher values will retain "
                              "texture\nquality at more extreme aspect ratio changes.",
                              0.0, 16.0)),
          m_MipLevelFilter(std::string(prefix) + "MipLevelFilter", MipLevelFilter::Linear, &m_Group,
                           Described("The filtering mode to use between mipmap levels.")),
          m_LODBias(
              std::string(prefix) + "LODBias", 0.0f, &m_Group,
              Ranged("The bias towards higher or lower resolution mipmaps when sampling the texture.", -16.0, 16.0)),
          m_ClampS(std::string(prefix) + "ClampS", TextureClampMode::ClampToEdgeColor, &m_Group,
                   Described("The behavior when sampling near the horizontal edges of the texture.")),
          m_ClampT(std::string(prefix) + "ClampT", TextureClampMode::ClampToEdgeColor, &m_Group,
                   Described("The behavior when sampling near the vertical edges of the texture.")),
          m_ClampR(std::string(prefix) + "ClampR", TextureClampMode::ClampToEdgeColor, &m_Group,
                   Described("The behavior when sampling near the front/back of a 3D texture.")),
          m_BorderColor(std::string(prefix) + "BorderColor", glm::vec4(1.0f), &m_Group,
                        BorderColorHints(std::string(prefix)))
    {
    }

    void TextureMaterialParams::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        // The list follows field order, which is the order the constructor attached the parameters
        // in.
        params.insert(params.end(), {&m_Texture, &m_ImageFilter, &m_Anisotropy, &m_MipLevelFilter, &m_LODBias,
                                     &m_ClampS, &m_ClampT, &m_ClampR, &m_BorderColor});
    }

    void TextureMaterialParams::GetSamplerDesc(const Material& material, SamplerKey& key) const
    {
        key.Filter = material.GetEnumParam(m_ImageFilter);
        key.MipFilter = material.GetEnumParam(m_MipLevelFilter);
        key.ClampS = material.GetEnumParam(m_ClampS);
        key.ClampT = material.GetEnumParam(m_ClampT);
        key.ClampR = material.GetEnumParam(m_ClampR);
        key.Anisotropy = material.GetParam(m_Anisotropy);
        key.LODBias = material.GetParam(m_LODBias);
        // The border colour is copied only when some axis samples it. Otherwise key.BorderColor
        // keeps what the caller set, such as the white from FixedSamplerKey.
        if (key.ClampS == TextureClampMode::ClampToBorderColor || key.ClampT == TextureClampMode::ClampToBorderColor ||
            key.ClampR == TextureClampMode::ClampToBorderColor)
        {
            const glm::vec4& border = material.GetParam(m_BorderColor);
            key.BorderColor = {border.r, border.g, border.b, border.a};
        }
    }

    // The base constructor runs first, so its nine parameters are attached before Frame, AnimLoop
    // and AnimBlend, which follow them.
    Texture2DMaterialParams::Texture2DMaterialParams(std::string_view prefix, TextureFunction defaultTexture,
                                                     Utility::ReflectTypeInfo::MemberAttributes groupHints)
        : TextureMaterialParams(prefix, std::move(defaultTexture), std::move(groupHints)),
          m_Frame(std::string(prefix) + "Frame", 0.0f, &m_Group, FrameHints()),
          m_AnimLoop(
              std::string(prefix) + "AnimLoop", true, &m_Group,
              Described("If false, " + std::string(prefix) + "Frame will be clamped between [0, textureFrameCount).")),
          m_AnimBlend(std::string(prefix) + "AnimBlend", false, &m_Group,
                      Described("If true, " + std::string(prefix) +
                                "Frame will smoothly blend between texture frames.\nOtherwise, " + std::string(prefix) +
                                "Frame will be truncated to an integer."))
    {
    }

    void Texture2DMaterialParams::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        // Base parameters come first, then the 2D ones, matching the order the two constructors
        // attached them.
        TextureMaterialParams::GetMaterialParams(params);
        params.insert(params.end(), {&m_Frame, &m_AnimLoop, &m_AnimBlend});
    }

    // This key differs from the parameter defaults: it uses Repeat rather than ClampToEdgeColor,
    // and anisotropy 1 rather than 8. GetSamplerDesc overwrites every field here except MinLOD,
    // MaxLOD and, when no clamp uses the border, BorderColor.
    SamplerKey FixedSamplerKey()
    {
        SamplerKey key;
        key.Filter = ImageFilter::Linear;
        key.MipFilter = MipLevelFilter::Linear;
        key.ClampS = key.ClampT = key.ClampR = TextureClampMode::Repeat;
        key.Anisotropy = 1.0f;
        key.MinLOD = -1000.0f;
        key.MaxLOD = 1000.0f;
        key.LODBias = 0.0f;
        key.BorderColor = {1.0f, 1.0f, 1.0f, 1.0f};
        return key;
    }
} // namespace Graphics
