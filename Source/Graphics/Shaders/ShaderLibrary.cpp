/*
 * Builds the library's stages from embedded compiled blobs found by name, combines them into the
 * eight shaders, and keeps the one process-wide library in an optional. A stage that is missing or
 * refused throws StageFailure out of Build; LoadShaders catches it, empties the library and
 * returns the reason. The Simple_VS stage is used by seven shaders, and Simple_PS by both Simple
 * and Particle. Variant blobs are recognised by an "@" suffix and are only compiled when first
 * drawn.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/ShaderLibrary.h"

#include "EngineShaders.h"
#include "Graphics/Shaders/BloomMergeShaderPS.h"
#include "Graphics/Shaders/BloomShaderPS.h"
#include "Graphics/Shaders/FixGammaShaderPS.h"
#include "Graphics/Shaders/LightningShader.h"
#include "Graphics/Shaders/ParticlesShader.h"
#include "Graphics/Shaders/RippleShader.h"
#include "Graphics/Shaders/SimpleShader.h"
#include "Graphics/Shaders/TonemapShaderPS.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <charconv>
#include <string_view>

namespace Graphics
{
    namespace
    {
        // Empty until CreateShaderLibrary runs; while it is empty, GetShaderLibrary's value()
        // throws.
        std::optional<ShaderLibrary> s_ShaderLibrary;

        // Why a stage could not be made; caught by LoadShaders.
        struct StageFailure
        {
            std::string Why;
        };

        // The stage's variants among the stages ("<name>@<mask>"), by mask; made when first drawn.
        void AddVariants(std::span<const D3D11Layer::EmbeddedShader> stages, std::string_view name,
                         ShaderStageType type, ShaderStageData& data)
        {
            // For example, with name "Lightning_PS", a blob "Lightning_PS@5" passes every check:
            // "5" parses to mask 5, Variants grows to six entries, and entry 5 takes the bytes.
            // "Lightning_PS@", "Lightning_PSX" and "Lightning_PS@5a" are all skipped.
            for (const D3D11Layer::EmbeddedShader& blob : stages)
            {
                const std::string_view blobName = blob.Name;
                if (blobName.size() <= name.size() + 1 || !blobName.starts_with(name) || blobName[name.size()] != '@')
                    continue;
                std::uint32_t mask = 0;
                const std::string_view digits = blobName.substr(name.size() + 1);
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), mask);
                // Digits that do not parse, trailing characters, and masks of 4096 or more are
                // ignored, which caps Variants at 4096 entries.
                if (error != std::errc() || end != digits.data() + digits.size() || mask >= 4096)
                    continue;
                // Entries between masks stay without bytes, and VariantShader falls back to the
                // base shader for them.
                if (data.Variants.size() <= mask)
                    data.Variants.resize(mask + 1);
                ShaderStageData::Variant& variant = data.Variants[mask];
                variant.ByteCode = blob.Data;
                variant.Size = blob.Size;
                variant.Type = type;
            }
        }

        // The factory gives the stage a new Logic object when its data is created, so each stage
        // owns its own logic.
        template <class Logic>
        ShaderStage MakeStage(std::span<const D3D11Layer::EmbeddedShader> stages, const char* name,
                              ShaderStageType type)
        {
            const D3D11Layer::EmbeddedShader* blob = D3D11Layer::FindEmbeddedShader(stages, name);
            if (!blob)
                throw StageFailure{std::string("The shader stage \"") + name + "\" is not built into the program"};
            auto config = std::make_shared<ShaderStageConfigDataPtr>();
            config->Name = name;
            config->Type = type;
            config->LogicFactory = [] { return std::make_unique<Logic>(); };
            config->ByteCode = blob->Data;
            config->ByteCodeSize = blob->Size;
            ShaderStage stage(std::move(config));
            // Binding a stage without data would use missing objects: start-up stops here.
            if (!stage.Data)
                throw StageFailure{std::string("The graphics device refused the shader stage \"") + name + "\""};
            // Variants are attached only after the base stage succeeded, and none is compiled
            // here.
            AddVariants(stages, name, type, *stage.Data);
            return stage;
        }

        Shader MakeShader(const char* name, const ShaderStage& vertex, const std::optional<ShaderStage>& geometry,
                          const ShaderStage& pixel)
        {
            return Shader(std::make_shared<ShaderConfig>(ShaderConfig{name, vertex, geometry, pixel}));
        }
    } // namespace

    // Clear runs on destruction, so the shaders go in reverse slot order.
    ShaderLibrary::~ShaderLibrary() { Clear(); }

    void ShaderLibrary::Clear()
    {
        // The name map points into the slots, so it is emptied before they are.
        Names.clear();
        // Counts down from SlotCount - 1 to 0; the test i-- > 0 fails at zero, before the unsigned
        // index would wrap.
        for (std::size_t i = SlotCount; i-- > 0;)
            m_Shaders[i].reset();
    }

    std::string ShaderLibrary::LoadShaders() { return LoadShaders(EngineShaders()); }

    std::string ShaderLibrary::LoadShaders(std::span<const D3D11Layer::EmbeddedShader> stages)
    {
        // Logs the load's duration at info level when the scope ends, whether it succeeded or
        // failed.
        Utility::ScopeTimer timer("Loaded shaders");
        timer.target = Utility::ScopeTimer::Info;
        try
        {
            Build(stages);
        }
        catch (const StageFailure& failure)
        {
            // Slots filled before the failing stage are dropped too, so after a failure the
            // library holds no shader.
            Clear();
            Utility::LogError() << "Graphics::ShaderLibrary::LoadShaders(): " << failure.Why << std::endl;
            return failure.Why;
        }
        // An empty string signals success.
        return {};
    }

    void ShaderLibrary::Build(std::span<const D3D11Layer::EmbeddedShader> stages)
    {
        // Built in order, so a throw leaves the later slots empty. The simple stages must exist
        // before the shaders that reuse them.
        const ShaderStage simpleVS = MakeStage<SimpleShaderVS>(stages, "Simple_VS", ShaderStageType::Vertex);
        const ShaderStage simplePS = MakeStage<SimpleShaderPS>(stages, "Simple_PS", ShaderStageType::Pixel);
        m_Shaders[SimpleSlot] = MakeShader("Simple", simpleVS, std::nullopt, simplePS);
        // Only Simple, Lightning and Ripple go into Names; the other five are reached through
        // their getter, GetSlot or FindBuiltIn.
        RegisterName(SimpleSlot);

        const ShaderStage particlesVS = MakeStage<ParticlesShaderVS>(stages, "Particles_VS", ShaderStageType::Vertex);
        const ShaderStage particlesGS = MakeStage<ParticlesShaderGS>(stages, "Particles_GS", ShaderStageType::Geometry);
        m_Shaders[ParticleSlot] = MakeShader("Particle", particlesVS, particlesGS, simplePS);

        m_Shaders[BloomSlot] = MakeShader("Bloom", simpleVS, std::nullopt,
                                          MakeStage<BloomShaderPS>(stages, "Bloom_PS", ShaderStageType::Pixel));
        m_Shaders[TonemapSlot] = MakeShader("Tonemap", simpleVS, std::nullopt,
                                            MakeStage<TonemapShaderPS>(stages, "Tonemap_PS", ShaderStageType::Pixel));
        m_Shaders[FixGammaSlot] =
            MakeShader("FixGamma", simpleVS, std::nullopt,
                       MakeStage<FixGammaShaderPS>(stages, "FixGamma_PS", ShaderStageType::Pixel));
        m_Shaders[BloomMergeSlot] =
            MakeShader("BloomMerge", simpleVS, std::nullopt,
                       MakeStage<BloomMergeShaderPS>(stages, "BloomMerge_PS", ShaderStageType::Pixel));

        m_Shaders[LightningSlot] =
            MakeShader("Lightning", simpleVS, std::nullopt,
                       MakeStage<LightningShader>(stages, "Lightning_PS", ShaderStageType::Pixel));
        RegisterName(LightningSlot);
        m_Shaders[RippleSlot] = MakeShader("Ripple", simpleVS, std::nullopt,
                                           MakeStage<RippleShader>(stages, "Ripple_PS", ShaderStageType::Pixel));
        RegisterName(RippleSlot);
    }

    // Throws std::bad_optional_access for an empty slot. The map stores the slot's address, which
    // stays valid until that slot is reset.
    void ShaderLibrary::RegisterName(Slot slot)
    {
        const Shader& shader = m_Shaders[slot].value();
        Names[shader.GetName()] = &shader;
    }

    const Shader* ShaderLibrary::Find(const std::string& name) const
    {
        const auto it = Names.find(name);
        return it == Names.end() ? nullptr : it->second;
    }

    // A linear search over every slot that skips empty ones, so it also finds the five shaders
    // that are not in Names.
    const Shader* ShaderLibrary::FindBuiltIn(std::string_view name) const
    {
        for (const std::optional<Shader>& shader : m_Shaders)
            if (shader && shader->GetName() == name)
                return &*shader;
        return nullptr;
    }

    // Throws std::bad_optional_access before CreateShaderLibrary and after DestroyShaderLibrary.
    ShaderLibrary& GetShaderLibrary() { return s_ShaderLibrary.value(); }
    bool HasShaderLibrary() { return s_ShaderLibrary.has_value(); }
    ShaderLibrary& CreateShaderLibrary()
    {
        // The old library is destroyed before the new one is built, so pointers into the old one
        // no longer hold.
        s_ShaderLibrary.reset();
        return s_ShaderLibrary.emplace();
    }
    void DestroyShaderLibrary() { s_ShaderLibrary.reset(); }
} // namespace Graphics
