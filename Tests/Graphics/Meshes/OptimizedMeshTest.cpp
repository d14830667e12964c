/*
 * Checks OptimizedMesh, its manager, and the Direct3D 11 input-layout cache. The fixture creates
 * the mesh manager after the graphics device and destroys it before the device. Tests cover the
 * built-in unit mesh, its reflection form, a mesh that fails to load, and ResolveMesh. They also
 * check how input layouts match mesh attributes to shader inputs, filling inputs the mesh lacks
 * from a second, per-instance slot and caching each result per attribute set.
 */
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Device/InputLayoutCache.h"

#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "GraphicsTestShaders.h"
#include "Platform/D3D11/EmbeddedShader.h"
#include "Utility/ReflectTypeInfo.h"
#include "Utility/Value.h"

#include <cstring>

namespace
{
    using namespace Graphics;
    namespace Attributes = VertexAttributes;

    class OptimizedMeshTest : public TestSupport::GraphicsDeviceTest
    {
    protected:
        void SetUp() override
        {
            TestSupport::GraphicsDeviceTest::SetUp();
            // The manager needs the device made by the base SetUp, so it is created afterwards.
            CreateOptimizedMeshManager();
        }
        void TearDown() override
        {
            // Teardown runs in reverse order, so the manager goes before the device.
            DestroyOptimizedMeshManager();
            TestSupport::GraphicsDeviceTest::TearDown();
        }

        // Reads a buffer's size in bytes from its description.
        static UINT Width(const UnknownPtr<ID3D11Buffer>& buffer)
        {
            D3D11_BUFFER_DESC desc{};
            buffer->GetDesc(&desc);
            return desc.ByteWidth;
        }
    };

    TEST_F(OptimizedMeshTest, UnitMeshIsLoadedAtStartUpAndNeverExpires)
    {
        const OptimizedMesh& unit = GetOptimizedMeshManager().GetUnitMesh();
        const auto snapshot = unit.GetTypedSnapshot();
        ASSERT_EQ(snapshot.State, ResourceLoadState::Loaded);
        EXPECT_FALSE(snapshot.Config->AllowExpiration);
        // 80 bytes is 4 vertices of 5 four-byte floats (position and texture coordinate); 24 bytes
        // is 6 four-byte indices.
        EXPECT_EQ(Width(snapshot.Data->m_VertexBuffer), 80u);
        EXPECT_EQ(Width(snapshot.Data->m_IndexBuffer), 24u);
        EXPECT_EQ(snapshot.Data->m_VertexBuffer.GetDebugName(), "DX VBO: OptimizedMeshManager Unit Mesh");
        EXPECT_EQ(snapshot.Data->m_IndexBuffer.GetDebugName(), "DX IBO: OptimizedMeshManager Unit Mesh");

        const ResolvedMesh resolved = ResolveMesh(unit);
        ASSERT_NE(resolved.Geometry, nullptr);
        // The indices form two triangles over vertices 0 to 3.
        EXPECT_EQ(resolved.Geometry->GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
        float vertices[20];
        ASSERT_EQ(resolved.Geometry->GetVertexData().size(), sizeof(vertices));
        std::memcpy(vertices, resolved.Geometry->GetVertexData().data(), sizeof(vertices));
        // Each group of five floats is x, y, z, u, v: a unit square centred on the origin, with
        // texture coordinates from 0 to 1.
        const float expected[20] = {-0.5f, -0.5f, 0, 0, 0, -0.5f, 0.5f, 0, 0, 1,
                                    0.5f,  -0.5f, 0, 1, 0, 0.5f,  0.5f, 0, 1, 1};
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(vertices[i], expected[i]) << i;

        // AllowExpiration is false, so expiring unused resources leaves the unit mesh loaded.
        GetOptimizedMeshManager().ExpireUnusedResources();
        EXPECT_EQ(unit.GetSnapshot().State, ResourceLoadState::Loaded);
    }

    TEST_F(OptimizedMeshTest, OnlyTheUnitMeshHasAJsonForm)
    {
        const auto& type = Utility::TypeInfoOf<OptimizedMesh>();
        // The reflection info for OptimizedMesh holds a custom type with its own Serialize and
        // Deserialize.
        const auto* custom = std::get<Utility::ReflectTypeInfo::CustomType*>(type.Data);
        Serialization::Value out(1.0);
        // The unit mesh serializes to null with code 0, replacing the 1.0 already in out.
        EXPECT_EQ(custom->Serialize(&GetOptimizedMeshManager().GetUnitMesh(), out), 0);
        EXPECT_TRUE(out.IsNull());
        OptimizedMesh read;
        // Reading null back gives a mesh equal to the unit mesh.
        EXPECT_EQ(custom->Deserialize(&read, Serialization::Value()), 0);
        EXPECT_TRUE(read == GetOptimizedMeshManager().GetUnitMesh());

        MeshBuilder builder(PrimitiveType::Points, false);
        builder.SetAttribEnabled(Attributes::Position);
        builder.CommitAttribs();
        builder.AddVertex();
        auto config = std::make_shared<OptimizedMeshConfig>(std::move(builder));
        config->Name = Utility::PooledString("OptimizedMeshTest Point");
        OptimizedMesh other(config);
        TestSupport::LogCapture log;
        // A mesh built from its own config returns code 2 in both directions, and each direction
        // logs a message.
        EXPECT_EQ(custom->Serialize(&other, out), 2);
        EXPECT_TRUE(log.Contains(2, "(): Non-unit mesh serialization currently not implemented"));
        EXPECT_EQ(custom->Deserialize(&other, Serialization::Value("x")), 2);
        EXPECT_TRUE(log.Contains(2, "(): Non-unit mesh deserialization currently not implemented"));
        // The serialization result does not stop loading: the point mesh still loads, and with no
        // indices added it gets no index buffer.
        GetOptimizedMeshManager().WaitForLoad(other.GetSharedData());
        EXPECT_EQ(other.GetSnapshot().State, ResourceLoadState::Loaded);
        EXPECT_FALSE(other.GetTypedSnapshot().Data->m_IndexBuffer);
    }

    TEST_F(OptimizedMeshTest, MeshWithoutVerticesFailsToLoad)
    {
        MeshBuilder builder(PrimitiveType::Triangles, true);
        builder.SetAttribEnabled(Attributes::Position);
        builder.CommitAttribs();
        // The layout is committed, but no vertex is ever added.
        auto config = std::make_shared<OptimizedMeshConfig>(std::move(builder));
        config->Name = Utility::PooledString("OptimizedMeshTest Empty");
        TestSupport::LogCapture log;
        OptimizedMesh empty(config);
        // WaitForLoad is called before the state is read, so the result reflects the finished
        // load.
        GetOptimizedMeshManager().WaitForLoad(empty.GetSharedData());
        // With no vertex data, buffer creation fails; the failure is logged and the mesh ends in
        // Failed.
        EXPECT_EQ(empty.GetSnapshot().State, ResourceLoadState::Failed);
        EXPECT_TRUE(log.Contains(2, "Call to ID3D11Device::CreateBuffer"));
    }

    TEST(ResolveMeshTest, MeshBuilderIsAlwaysLoadedAndOtherKindsAreRefused)
    {
        MeshBuilder builder(PrimitiveType::Lines, false);
        // A MeshBuilder needs no loading: ResolveMesh reports Loaded and uses the builder itself
        // as the geometry.
        const ResolvedMesh resolved = ResolveMesh(builder);
        EXPECT_EQ(resolved.Snapshot.State, ResourceLoadState::Loaded);
        EXPECT_EQ(resolved.Geometry, &builder);
        struct OtherMesh : IMesh
        {
        } other;
        // Any other IMesh kind throws runtime_error.
        EXPECT_THROW(ResolveMesh(other), std::runtime_error);
    }

    class InputLayoutTest : public TestSupport::GraphicsDeviceTest
    {
    protected:
        // The shader inputs the layout is matched against; the last number of each entry agrees
        // with the component count of the format expected below (3, 2, 4, 1).
        static constexpr detail::VertexShaderInputs::Parameter Parameters[] = {
            {"POSITION", 1, 3}, {"TEXCOORD", 1, 2}, {"COLOR", 1, 4}, {"UNKNOWN_INPUT", 1, 1}};

        detail::VertexShaderInputs Shader() const
        {
            // A missing blob fails the test and passes a null code pointer with size 0.
            const auto* blob = D3D11Layer::FindEmbeddedShader(GraphicsTestShaders(), "LayoutTest_VS");
            EXPECT_NE(blob, nullptr);
            return {Parameters, blob ? blob->Data : nullptr, blob ? blob->Size : 0};
        }

        // Collects the enabled states in the builder's own order, which follows the registry.
        static std::vector<const MeshBuilder::AttribState*> EnabledStates(const MeshBuilder& mesh)
        {
            std::vector<const MeshBuilder::AttribState*> states;
            for (const auto& state : mesh.GetAttribStates())
                if (state.m_Enabled)
                    states.push_back(&state);
            return states;
        }

        // Builds indexed triangles with Position and TexCoord, plus Color when asked.
        static MeshBuilder Sprite(bool withColor)
        {
            MeshBuilder mesh(PrimitiveType::Triangles, true);
            mesh.SetAttribEnabled(Attributes::Position);
            mesh.SetAttribEnabled(Attributes::TexCoord);
            if (withColor)
                mesh.SetAttribEnabled(Attributes::Color);
            mesh.CommitAttribs();
            return mesh;
        }
    };

    TEST_F(InputLayoutTest, MissingInputsReadTheDefaultValuesBuffer)
    {
        const MeshBuilder mesh = Sprite(false);
        detail::InputLayoutCache::Key key;
        for (const auto* state : EnabledStates(mesh))
            key.emplace_back(state->m_Attribute, state->m_Offset);
        // The key holds the mesh's attributes with their offsets, and DescribeInputLayout matches
        // them against the shader's inputs.
        const detail::InputLayoutElements described = detail::DescribeInputLayout(key, Shader());
        EXPECT_EQ(described.DebugName, "CreateInputLayout(): /POSITION/TEXCOORD/{{COLOR}}/{{UNKNOWN_INPUT}}");
        ASSERT_EQ(described.Elements.size(), 4u);
        const auto& e = described.Elements;
        EXPECT_EQ(e[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
        // Attributes the mesh has are read per vertex from slot 0 at their mesh offsets, for
        // example TexCoord at 12.
        EXPECT_EQ(e[0].InputSlot, 0u);
        EXPECT_EQ(e[0].InputSlotClass, D3D11_INPUT_PER_VERTEX_DATA);
        EXPECT_EQ(e[1].Format, DXGI_FORMAT_R32G32_FLOAT);
        EXPECT_EQ(e[1].AlignedByteOffset, 12u);
        EXPECT_EQ(e[2].Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
        // COLOR is missing from the mesh, so it reads from slot 1 per instance with step rate
        // 0xFFFFFFFF. The debug name marks such inputs with double braces.
        EXPECT_EQ(e[2].InputSlot, 1u);
        EXPECT_EQ(e[2].AlignedByteOffset, 28u);
        EXPECT_EQ(e[2].InputSlotClass, D3D11_INPUT_PER_INSTANCE_DATA);
        EXPECT_EQ(e[2].InstanceDataStepRate, 0xFFFFFFFFu);
        EXPECT_EQ(e[3].Format, DXGI_FORMAT_R32_FLOAT);
        // The unknown input gets a one-float format at offset 0.
        EXPECT_EQ(e[3].AlignedByteOffset, 0u);
    }

    TEST_F(InputLayoutTest, LayoutsAreSharedPerAttributeSetAndFailuresAreCached)
    {
        detail::InputLayoutCache cache;
        const MeshBuilder a = Sprite(false), b = Sprite(false), colored = Sprite(true);
        const auto statesA = EnabledStates(a), statesB = EnabledStates(b), statesC = EnabledStates(colored);
        const auto layout = cache.FindOrCreate(statesA.data(), statesA.size(), Shader());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout.GetDebugName(), "CreateInputLayout(): /POSITION/TEXCOORD/{{COLOR}}/{{UNKNOWN_INPUT}}");
        // A second mesh with the same enabled attributes and offsets gets the same layout object.
        EXPECT_EQ(cache.FindOrCreate(statesB.data(), statesB.size(), Shader()), layout);
        // Adding Color changes the key, so a separate layout is made, leaving two entries in the
        // cache.
        const auto withColor = cache.FindOrCreate(statesC.data(), statesC.size(), Shader());
        EXPECT_TRUE(withColor);
        EXPECT_NE(withColor, layout);
        EXPECT_EQ(cache.GetSize(), 2u);

        detail::InputLayoutCache noCode;
        detail::VertexShaderInputs missing = Shader();
        missing.Code = nullptr;
        // Without shader code no layout can be made, and the null result is stored for this key.
        EXPECT_FALSE(noCode.FindOrCreate(statesA.data(), statesA.size(), missing));
        // The null stays cached: code that appears later is not tried.
        EXPECT_FALSE(noCode.FindOrCreate(statesA.data(), statesA.size(), Shader()));
    }
} // namespace
