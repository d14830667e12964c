/*
 * Tests the loaded shader library. It checks which shaders are reachable by name, which stages and
 * parameters they share, what reflection reports for textures, constant buffers and vertex inputs,
 * and that the constant-buffer layouts match the C++ structs. It also checks the order in which
 * Bind sets stages on a recording state, and how LoadShaders reports a refused or missing embedded
 * stage. Most tests read the fixture's library through GetShaderLibrary. The load test gathers the
 * embedded stages from that library and builds fresh ShaderLibrary instances from a table of them,
 * so a failed load never touches the shared library.
 */
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/Graphics/RecordingState.h"
#include "Common/LogCapture.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Graphics/Shaders/BloomMergeShaderPS.h"
#include "Graphics/Shaders/BloomShaderPS.h"
#include "Graphics/Shaders/FixGammaShaderPS.h"
#include "Graphics/Shaders/LightningShader.h"
#include "Graphics/Shaders/ParticlesShader.h"
#include "Graphics/Shaders/RippleShader.h"
#include "Graphics/Shaders/SimpleShader.h"
#include "Graphics/Shaders/TonemapShaderPS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

using namespace Graphics;

namespace
{
    class ShaderLibraryTest : public TestSupport::GraphicsObjectsSuite
    {
    protected:
        // Dereferences Config and PixelStage.Data directly, so the shader passed in must have a
        // pixel stage with data.
        static const ShaderStageData& PixelData(const Shader& shader) { return *shader.Config->PixelStage.Data; }
    };

    // Only Lightning, Ripple and Simple are in Names. Built-in shaders such as Bloom are reached
    // only through FindBuiltIn, and Find returns null for them, just as it does for the Particle
    // name.
    TEST_F(ShaderLibraryTest, NameMapHoldsExactlyThreeShaders)
    {
        const ShaderLibrary& library = GetShaderLibrary();
        std::vector<std::string> names;
        for (const auto& [name, shader] : library.Names)
            names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"Lightning", "Ripple", "Simple"}));
        EXPECT_EQ(library.Find("Particle"), nullptr);
        EXPECT_EQ(library.Find("Bloom"), nullptr);
        EXPECT_EQ(library.Find("Simple"), &library.GetSimple());
        EXPECT_EQ(library.FindBuiltIn("Bloom"), &library.GetBloom());
    }

    // Particle reuses Simple's pixel stage config, data and logic object by pointer and adds a
    // geometry stage. The six other shaders reuse Simple's vertex stage and have no geometry
    // stage.
    TEST_F(ShaderLibraryTest, StagesAreShared)
    {
        const ShaderLibrary& library = GetShaderLibrary();
        const ShaderConfig& simple = *library.GetSimple().Config;
        const ShaderConfig& particle = *library.GetParticle().Config;
        EXPECT_EQ(particle.PixelStage.Config, simple.PixelStage.Config);
        EXPECT_EQ(particle.PixelStage.Data, simple.PixelStage.Data);
        EXPECT_EQ(particle.PixelStage.Data->Logic.get(), simple.PixelStage.Data->Logic.get());
        ASSERT_TRUE(particle.GeometryStage);
        for (const Shader* shader : {&library.GetBloom(), &library.GetTonemap(), &library.GetFixGamma(),
                                     &library.GetBloomMerge(), &library.GetLightning(), &library.GetRipple()})
        {
            EXPECT_EQ(shader->Config->VertexStage.Data, simple.VertexStage.Data) << shader->GetName();
            EXPECT_EQ(shader->Config->VertexStage.Config, simple.VertexStage.Config) << shader->GetName();
            EXPECT_FALSE(shader->Config->GeometryStage) << shader->GetName();
        }
    }

    TEST_F(ShaderLibraryTest, SimpleParamsAreCommonPlusStagesOnce)
    {
        const std::vector<MaterialParamBase*>& params = GetShaderLibrary().GetSimple().Data->Params;
        const std::set<MaterialParamBase*> unique(params.begin(), params.end());
        // Stages share parameter objects, so equal sizes show that each parameter was added to the
        // list only once.
        EXPECT_EQ(unique.size(), params.size());
        // 11 common, 4 of the vertex stage, 24 of the texture groups, 2 more and 4 lighting ones.
        EXPECT_EQ(params.size(), 11u + 4u + 24u + 2u + 4u);
        // Takes one parameter from the material-wide set, one from the texture group and one
        // specific to Simple. Each must appear exactly once.
        for (const MaterialParamBase* p : {static_cast<const MaterialParamBase*>(&MaterialParams::StencilOpDepthPass),
                                           static_cast<const MaterialParamBase*>(&MaterialParams::TextureRotate),
                                           static_cast<const MaterialParamBase*>(&SimpleShaderParams::AlphaScalar)})
            EXPECT_EQ(std::count(params.begin(), params.end(), p), 1);
    }

    TEST_F(ShaderLibraryTest, ReflectionLookups)
    {
        const ShaderLibrary& library = GetShaderLibrary();
        const ShaderStageData& simplePS = PixelData(library.GetSimple());
        // The pair is the texture slot and the sampler slot. A name the stage lacks gives (-1,
        // -1), as Lightning's BaseTexture shows.
        EXPECT_EQ(simplePS.FindTextureAndSampler("BaseTexture"), std::make_pair(0, 0));
        EXPECT_EQ(simplePS.FindTextureAndSampler("OverbrightTexture"), std::make_pair(1, 1));
        EXPECT_EQ(PixelData(library.GetLightning()).FindTextureAndSampler("BaseTexture"), std::make_pair(-1, -1));

        // Starts at −2, so reading −1 afterwards shows that a lookup that misses still writes the
        // position.
        std::int32_t position = -2;
        EXPECT_EQ(
            library.GetSimple().Config->VertexStage.Data->FindConstantBuffer("SimplePixelShaderParams", &position),
            nullptr);
        EXPECT_EQ(position, -1);

        // Tonemap's constant buffer is never read, so the compiled stage has none.
        EXPECT_EQ(PixelData(library.GetTonemap()).FindConstantBuffer("TonemapPixelShaderParams"), nullptr);
        const ShaderStageData& merge = PixelData(library.GetBloomMerge());
        // Each array element g_BloomTextures[i] reflects as its own texture, bound at slot i + 1.
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_TRUE(merge.FindTexture("g_BloomTextures[" + std::to_string(i) + "]", &position));
            EXPECT_EQ(position, i + 1);
        }
        // Particle's vertex stage reflects six inputs. Element 2 has four components and element 4
        // has one.
        const auto& inputs = library.GetParticle().Config->VertexStage.Data->InputParameters;
        ASSERT_EQ(inputs.size(), 6u);
        EXPECT_EQ(inputs[2].SemanticName, "TEXCOORD_BOUNDS");
        EXPECT_EQ(inputs[2].ComponentCount, 4);
        EXPECT_EQ(inputs[4].SemanticName, "PARTICLE_ROTATION");
        EXPECT_EQ(inputs[4].ComponentCount, 1);
    }

    // The compiled constant buffers have the byte layouts the stage logic writes.
    TEST_F(ShaderLibraryTest, ConstantBufferLayoutsMatchTheImages)
    {
        // Each row names a stage's constant buffer, its expected size taken from the matching C++
        // struct, and its variables in reflection order with their expected offsets.
        struct Variable
        {
            const char* name;
            std::uint32_t offset;
        };
        struct Layout
        {
            const Shader* shader;
            bool vertex;
            const char* buffer;
            std::uint32_t size;
            std::vector<Variable> variables;
        };
        const ShaderLibrary& library = GetShaderLibrary();
        const std::vector<Layout> layouts{
            {&library.GetSimple(),
             true,
             "SimpleVertexShaderParams",
             sizeof(SimpleVertexShaderParams),
             {{"m_ColorScalar", offsetof(SimpleVertexShaderParams, m_ColorScalar)},
              {"m_TextureMatrix", offsetof(SimpleVertexShaderParams, m_TextureMatrix)},
              {"m_MVPMatrix", offsetof(SimpleVertexShaderParams, m_MVPMatrix)}}},
            {&library.GetSimple(),
             false,
             "SimplePixelShaderParams",
             sizeof(SimplePixelShaderParams),
             {{"m_AlphaTestReference", 0},
              {"m_OverbrightScale", 4},
              {"m_ReceiveLightScalar", 8},
              {"m_ReceiveShadowScalar", 12},
              {"g_LightAlphaScalar", 16},
              {"g_LightExposure", 20},
              {"g_ShadowDirectScalar", 24},
              {"g_ShadowAmbientScalar", 28},
              {"g_AmbientLight", offsetof(SimplePixelShaderParams, g_AmbientLight)},
              {"g_EnableLighting", offsetof(SimplePixelShaderParams, g_EnableLighting)},
              {"g_ViewportSize", offsetof(SimplePixelShaderParams, g_ViewportSize)},
              {"BaseTexture", offsetof(SimplePixelShaderParams, BaseTexture)},
              {"OverbrightTexture", offsetof(SimplePixelShaderParams, OverbrightTexture)}}},
            {&library.GetParticle(),
             true,
             "ParticlesVertexShaderParams",
             sizeof(ParticlesVertexShaderParams),
             {{"g_ColorScalar", 0}}},
            {&library.GetBloom(),
             false,
             "BloomPixelShaderParams",
             sizeof(BloomPixelShaderParams),
             {{"g_BloomDirection", 0},
              {"g_BloomFirstPass", offsetof(BloomPixelShaderParams, g_BloomFirstPass)},
              {"g_BloomThreshold", offsetof(BloomPixelShaderParams, g_BloomThreshold)},
              {"g_BloomIntensity", offsetof(BloomPixelShaderParams, g_BloomIntensity)},
              {"g_BloomSaturation", offsetof(BloomPixelShaderParams, g_BloomSaturation)},
              {"BaseTexture", offsetof(BloomPixelShaderParams, BaseTexture)}}},
            {&library.GetBloomMerge(),
             false,
             "BloomMergePixelShaderParams",
             sizeof(BloomMergePixelShaderParams),
             {{"g_BloomOpacity", 0}, {"g_BloomExposure", 4}}},
            {&library.GetFixGamma(),
             false,
             "FixGammaPixelShaderParams",
             sizeof(FixGammaPixelShaderParams),
             {{"g_Gamma", 0}, {"BaseTexture", offsetof(FixGammaPixelShaderParams, BaseTexture)}}},
            {&library.GetLightning(),
             false,
             "LightningPixelShaderParams",
             sizeof(LightningPixelShaderParams),
             {{"totalTime", 0},
              {"noiseScale", 4},
              {"lineWidth", 8},
              {"amplitude", 12},
              {"timeScalar", offsetof(LightningPixelShaderParams, timeScalar)},
              {"debugDrawNoise", offsetof(LightningPixelShaderParams, debugDrawNoise)}}},
            {&library.GetRipple(),
             false,
             "RipplePixelShaderParams",
             sizeof(RipplePixelShaderParams),
             {{"totalTime", 0},
              {"timeScalar", 4},
              {"distanceScalar", 8},
              {"maxDistance", 12},
              {"colorThreshold", 16},
              {"colorIntensity", 20},
              {"centerpoint", offsetof(RipplePixelShaderParams, centerpoint)},
              {"scale", offsetof(RipplePixelShaderParams, scale)},
              {"fadeFactor", offsetof(RipplePixelShaderParams, fadeFactor)},
              {"debug", offsetof(RipplePixelShaderParams, debug)},
              {"strength", offsetof(RipplePixelShaderParams, strength)},
              {"ripplewidth", offsetof(RipplePixelShaderParams, ripplewidth)}}},
        };
        // The offsets the images put their members at, as the constant-buffer tables give them.
        static_assert(offsetof(SimplePixelShaderParams, g_AmbientLight) == 32);
        // The static_asserts pin the struct offsets at compile time, so changing a struct breaks
        // the build as well as the runtime comparison. For example, Simple's eight 4-byte scalars
        // fill offsets 0 to 28, which puts g_AmbientLight at 32.
        static_assert(offsetof(SimplePixelShaderParams, g_ViewportSize) == 48);
        static_assert(offsetof(SimplePixelShaderParams, BaseTexture) == 64);
        static_assert(offsetof(SimplePixelShaderParams, OverbrightTexture) == 96);
        static_assert(offsetof(BloomPixelShaderParams, g_BloomThreshold) == 16);
        static_assert(offsetof(BloomPixelShaderParams, g_BloomSaturation) == 44);
        static_assert(offsetof(BloomPixelShaderParams, BaseTexture) == 48);
        static_assert(offsetof(FixGammaPixelShaderParams, BaseTexture) == 16);
        static_assert(offsetof(RipplePixelShaderParams, centerpoint) == 24);
        static_assert(offsetof(RipplePixelShaderParams, ripplewidth) == 52);
        static_assert(offsetof(LightningPixelShaderParams, debugDrawNoise) == 24);

        for (const Layout& layout : layouts)
        {
            const ShaderConfig& config = *layout.shader->Config;
            const ShaderStageData& data = layout.vertex ? *config.VertexStage.Data : *config.PixelStage.Data;
            const ShaderStageData::ConstantBufferInfo* buffer = data.FindConstantBuffer(layout.buffer);
            // The ASSERT guards the dereferences below. Every buffer listed must also bind at slot
            // 0.
            ASSERT_NE(buffer, nullptr) << layout.buffer;
            EXPECT_EQ(buffer->Size, layout.size) << layout.buffer;
            EXPECT_EQ(buffer->BindPoint, 0u) << layout.buffer;
            // The sizes are asserted equal before indexing, so the loop never reads past either
            // list.
            ASSERT_EQ(buffer->Variables.size(), layout.variables.size()) << layout.buffer;
            for (std::size_t i = 0; i < layout.variables.size(); ++i)
            {
                EXPECT_EQ(buffer->Variables[i].Name, layout.variables[i].name) << layout.buffer;
                EXPECT_EQ(buffer->Variables[i].Offset, layout.variables[i].offset)
                    << layout.buffer << "." << layout.variables[i].name;
            }
        }
        // For the geometry stage only the size is compared with its C++ struct.
        const ShaderStageData::ConstantBufferInfo* gs =
            library.GetParticle().Config->GeometryStage->Data->FindConstantBuffer("ParticlesGeometryShaderParams");
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(gs->Size, sizeof(ParticlesGeometryShaderParams));
    }

    // A vertex stage logic that refuses the draw.
    class RefusingLogic final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig&, const ShaderStageData&) override {}
        // Returning false from Apply is the refusal that Bind must obey.
        bool Apply(const ShaderStage&, IStateAPI&, const glm::mat4&, const Material&) override { return false; }
        void GetMaterialParams(std::vector<MaterialParamBase*>&) override {}
    };

    TEST_F(ShaderLibraryTest, BindOrderAndARefusingVertexStage)
    {
        const ShaderLibrary& library = GetShaderLibrary();
        MeshBuilder mesh(PrimitiveType::Triangles, false);
        Material material;
        TestSupport::RecordingState state;

        // RecordingState logs each shader set, together with its stage. Simple sets vertex,
        // geometry and pixel in that order.
        ASSERT_TRUE(library.GetSimple().Bind(state, glm::mat4(1.0f), material, mesh));
        const ShaderConfig& simple = *library.GetSimple().Config;
        ASSERT_EQ(state.Shaders.size(), 3u);
        EXPECT_EQ(state.Shaders[0].Stage, ShaderStageType::Vertex);
        EXPECT_EQ(state.Shaders[0].Shader, simple.VertexStage.Data->Shader.Get());
        // Without a geometry stage the geometry shader is unbound on every bind.
        EXPECT_EQ(state.Shaders[1].Stage, ShaderStageType::Geometry);
        EXPECT_EQ(state.Shaders[1].Shader, nullptr);
        EXPECT_EQ(state.Shaders[2].Stage, ShaderStageType::Pixel);
        // The default material needs none of the pixel stage's options: its plainest variant.
        EXPECT_EQ(state.Shaders[2].Shader, simple.PixelStage.Data->VariantShader(0).Get());
        EXPECT_NE(state.Shaders[2].Shader, simple.PixelStage.Data->Shader.Get());

        // The log is cleared between binds so the indices below start again at 0.
        state.Shaders.clear();
        ASSERT_TRUE(library.GetParticle().Bind(state, glm::mat4(1.0f), material, mesh));
        ASSERT_EQ(state.Shaders.size(), 3u);
        // Particle puts its own geometry shader in the geometry position where Simple put null.
        EXPECT_EQ(state.Shaders[1].Shader, library.GetParticle().Config->GeometryStage->Data->Shader.Get());

        // A copy of the Simple shader whose vertex stage refuses: nothing after it is set.
        ShaderConfig refusing = simple;
        // A new ShaderStageData is made so the fixture's shared vertex data is not modified. The
        // shader handle is copied, so the vertex entry is still recorded.
        refusing.VertexStage.Data = std::make_shared<ShaderStageData>();
        refusing.VertexStage.Data->Shader = simple.VertexStage.Data->Shader;
        refusing.VertexStage.Data->Logic = std::make_unique<RefusingLogic>();
        const Shader shader(std::make_shared<ShaderConfig>(refusing));
        state.Shaders.clear();
        // Bind reports false and records only the vertex stage. The geometry and pixel stages are
        // not set after a refusal.
        EXPECT_FALSE(shader.Bind(state, glm::mat4(1.0f), material, mesh));
        ASSERT_EQ(state.Shaders.size(), 1u);
        EXPECT_EQ(state.Shaders[0].Stage, ShaderStageType::Vertex);
    }

    // A stage that the device refuses, or that is missing, stops the load with the reason naming
    // it (also in the error log) instead of an exception; the library then holds no shader.
    TEST_F(ShaderLibraryTest, ARefusedOrMissingStageStopsTheLoadWithItsReason)
    {
        // The program's own stages, as the loaded library holds them.
        std::vector<D3D11Layer::EmbeddedShader> stages;
        // Walks the vertex stage, the optional geometry stage and the pixel stage of every slot.
        // Only stages whose config is a ShaderStageConfigDataPtr carry a name and bytecode. The
        // FindEmbeddedShader check skips stages already taken, such as the vertex stage that
        // Simple shares, which is how 10 distinct entries result.
        for (std::size_t slot = 0; slot < ShaderLibrary::SlotCount; ++slot)
        {
            const ShaderConfig& config = *GetShaderLibrary().GetSlot(ShaderLibrary::Slot(slot))->Config;
            for (const ShaderStage* stage :
                 {&config.VertexStage, config.GeometryStage ? &*config.GeometryStage : nullptr, &config.PixelStage})
                if (const auto* built =
                        stage ? dynamic_cast<const ShaderStageConfigDataPtr*>(stage->Config.get()) : nullptr;
                    built && !D3D11Layer::FindEmbeddedShader(stages, built->Name.c_str()))
                    stages.push_back({built->Name.c_str(), static_cast<const unsigned char*>(built->ByteCode),
                                      std::size_t(built->ByteCodeSize)});
        }
        ASSERT_EQ(stages.size(), 10u);
        // The unaltered table loads with an empty reason, which is what success returns.
        EXPECT_EQ(ShaderLibrary().LoadShaders(stages), "");

        const struct
        {
            const char* Stage;
            bool Missing;
            std::string Why;
        } cases[] = {
            {"Bloom_PS", false, "The graphics device refused the shader stage \"Bloom_PS\""},
            {"Particles_GS", false, "The graphics device refused the shader stage \"Particles_GS\""},
            {"Ripple_PS", true, "The shader stage \"Ripple_PS\" is not built into the program"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.Stage);
            // Each case damages its own copy, so no case affects the next.
            std::vector<D3D11Layer::EmbeddedShader> table = stages;
            std::vector<unsigned char> damaged;
            const auto it = std::find_if(table.begin(), table.end(),
                                         [&](const auto& stage) { return std::string(stage.Name) == c.Stage; });
            ASSERT_NE(it, table.end());
            if (c.Missing)
                table.erase(it);
            else
            {
                // The flipped bytes live in damaged, which is declared outside the if, so the
                // pointer placed in the table stays valid through LoadShaders.
                damaged.assign(it->Data, it->Data + it->Size);
                damaged[0] ^= 0xFF;
                it->Data = damaged.data();
            }
            ShaderLibrary library;
            TestSupport::LogCapture log;
            // The reason is returned and also logged at error level with the function prefix.
            // Afterwards the Simple slot is empty and Find returns null, so the failed load left
            // no shader behind.
            EXPECT_EQ(library.LoadShaders(table), c.Why);
            EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Graphics::ShaderLibrary::LoadShaders(): " + c.Why));
            EXPECT_FALSE(library.GetSlot(ShaderLibrary::SimpleSlot).has_value());
            EXPECT_EQ(library.Find("Simple"), nullptr);
        }
    }
} // namespace
