#pragma once
// Graphics::ShaderLibrary: the eight built-in shaders, by slot and (three of them) by name.
// Graphics start-up constructs the one library and fills it with LoadShaders before any material
// is made; shut-down clears the name map and destroys the shaders last slot first. Materials
// keep raw pointers to library shaders, so the library outlives every material. Reaching an
// empty slot, or the library while there is none, raises std::bad_optional_access.
#include "Graphics/Shaders/Shader.h"
#include "Platform/D3D11/EmbeddedShader.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace Graphics
{
    class ShaderLibrary
    {
    public:
        enum Slot : std::size_t
        {
            SimpleSlot = 0,
            ParticleSlot,
            TonemapSlot,
            BloomSlot,
            BloomMergeSlot,
            FixGammaSlot,
            LightningSlot,
            RippleSlot,
            SlotCount,
        };

        ShaderLibrary() = default;
        ShaderLibrary(const ShaderLibrary&) = delete;
        ShaderLibrary& operator=(const ShaderLibrary&) = delete;
        ~ShaderLibrary();

        // Builds the ten stages and the eight shaders from the program's own stages, or from the
        // given ones. Empty when it worked; a stage that is missing or that the device refuses
        // stops it with an error line, and the reason naming the stage is returned (the library
        // then holds no shader). Graphics start-up ends the program on it.
        std::string LoadShaders();
        std::string LoadShaders(std::span<const D3D11Layer::EmbeddedShader> stages);
        // Enters the slot's shader into Names under its name (replacing an entry of that name).
        void RegisterName(Slot slot);

        const Shader& GetSimple() const { return m_Shaders[SimpleSlot].value(); }
        const Shader& GetParticle() const { return m_Shaders[ParticleSlot].value(); }
        const Shader& GetTonemap() const { return m_Shaders[TonemapSlot].value(); }
        const Shader& GetBloom() const { return m_Shaders[BloomSlot].value(); }
        const Shader& GetBloomMerge() const { return m_Shaders[BloomMergeSlot].value(); }
        const Shader& GetFixGamma() const { return m_Shaders[FixGammaSlot].value(); }
        const Shader& GetLightning() const { return m_Shaders[LightningSlot].value(); }
        const Shader& GetRipple() const { return m_Shaders[RippleSlot].value(); }
        const std::optional<Shader>& GetSlot(Slot slot) const { return m_Shaders[slot]; }

        // The name map (Simple, Lightning, Ripple): null for another name.
        const Shader* Find(const std::string& name) const;
        // Any built-in shader by its name: null for an unknown name.
        const Shader* FindBuiltIn(std::string_view name) const;

        std::map<std::string, const Shader*> Names;

    private:
        // Raises the unit's stage failure at the first stage that cannot be made.
        void Build(std::span<const D3D11Layer::EmbeddedShader> stages);
        // Empties the name map and the slots, last slot first.
        void Clear();

        std::array<std::optional<Shader>, SlotCount> m_Shaders;
    };

    ShaderLibrary& GetShaderLibrary();
    bool HasShaderLibrary();
    // A new, empty library in place of any earlier one.
    ShaderLibrary& CreateShaderLibrary();
    // Nothing when there is none.
    void DestroyShaderLibrary();
} // namespace Graphics
