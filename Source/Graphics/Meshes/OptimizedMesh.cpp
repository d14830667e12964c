/*
 * Gives optimized meshes their JSON form (only the unit mesh, as null), keeps the single global
 * manager, and implements that manager. CreateOptimizedMeshManager constructs the manager and runs
 * Init. Init fills a MeshBuilder with the unit square, wraps it in a configuration, and creates
 * the resource through the manager. CreateResourceData then uploads that builder's indices and
 * vertices into GPU buffers. ResolveMesh turns either kind of IMesh into a snapshot plus the
 * builder that holds its geometry.
 */
#include "Graphics/Meshes/OptimizedMesh.h"

#include "Graphics/Device/GraphicsDevice.h"
#include "Utility/Assert.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <optional>

namespace
{
    // Optional so that the instance can be made and destroyed at chosen points, and its presence
    // tested without touching it.
    std::optional<Graphics::OptimizedMeshManager> s_OptimizedMeshManager;

    class OptimizedMeshType final : public Utility::ReflectTypeInfo::CustomType
    {
    public:
        // The unit mesh is written as null; any other mesh is refused (2). A handle that holds no
        // mesh is what components have before graphics start, where they get the unit mesh, so
        // it is written as the unit mesh too.
        int Serialize(const void* object, Serialization::Value& out) const override
        {
            const auto& mesh = *static_cast<const Graphics::OptimizedMesh*>(object);
            // The empty check comes first, so an empty handle is written as null even when no
            // manager exists. The manager check guards GetOptimizedMeshManager, which throws while
            // the manager is absent.
            if (mesh.IsEmpty() ||
                (Graphics::HasOptimizedMeshManager() &&
                 static_cast<const Graphics::BaseResource&>(mesh) ==
                     static_cast<const Graphics::BaseResource&>(Graphics::GetOptimizedMeshManager().GetUnitMesh())))
            {
                out = Serialization::Value();
                return 0;
            }
            Utility::LogError() << "SerializeFns::Serialize(): Non-unit mesh serialization currently not implemented"
                                << std::endl;
            return 2;
        }

        // Null gives the unit mesh (an empty handle before graphics start); any other value is
        // refused (2, handle unchanged).
        int Deserialize(void* object, const Serialization::Value& in) const override
        {
            // A non-null value returns 2 before the handle is touched.
            RC_FAIL_COND_V_TEXT(!in.IsNull(), 2,
                                "SerializeFns::Deserialize(): Non-unit mesh deserialization currently not implemented");
            auto& mesh = *static_cast<Graphics::OptimizedMesh*>(object);
            // Without a manager the handle becomes empty, which Serialize writes back as null, so
            // the round trip holds.
            mesh = Graphics::HasOptimizedMeshManager() ? Graphics::GetOptimizedMeshManager().GetUnitMesh()
                                                       : Graphics::OptimizedMesh();
            return 0;
        }
    };
} // namespace

template <> const Utility::ReflectTypeInfo& Utility::TypeInfoOf<Graphics::OptimizedMesh>()
{
    // Both are function statics, so the CustomType pointer stored in the record stays valid for
    // the whole run.
    static OptimizedMeshType type;
    static ReflectTypeInfo record;
    return ReflectDetail::FilledOnce<Graphics::OptimizedMesh>(record,
                                                              [](ReflectTypeInfo& r)
                                                              {
                                                                  ReflectDetail::FillCommon<Graphics::OptimizedMesh>(
                                                                      r, "class Graphics::OptimizedMesh");
                                                                  r.Data.emplace<ReflectTypeInfo::CustomType*>(&type);
                                                              });
}
UTILITY_REFLECT_BUILD_AT_STARTUP(Graphics::OptimizedMesh)

namespace Graphics
{
    OptimizedMeshData::~OptimizedMeshData()
    {
        m_IndexBuffer = nullptr;
        m_VertexBuffer = nullptr;
    }

    OptimizedMesh::OptimizedMesh(std::shared_ptr<const OptimizedMeshConfig> config)
        : Resource(ResourceManager<OptimizedMeshConfig, OptimizedMeshData>::s_CreateFunction(
              std::move(config), ResourceCreateMode::GetOrCreate))
    {
    }

    OptimizedMeshManager::~OptimizedMeshManager()
    {
        // Loads call back into this manager: let the scheduled ones finish first.
        if (IsLoadingPoolRunning())
            WaitForAllLoads();
        m_UnitMesh.reset();
    }

    void OptimizedMeshManager::Init()
    {
        namespace Attributes = VertexAttributes;
        // Position (3 floats) and TexCoord (2 floats) are packed in registry order without
        // alignment: position at offset 0, texture coordinate at 12, a stride of 20 bytes.
        MeshBuilder builder(PrimitiveType::Triangles, true);
        builder.SetAttribEnabled(Attributes::Position);
        builder.SetAttribEnabled(Attributes::TexCoord);
        builder.CommitAttribs();

        // The builder is moved into the configuration; from here the geometry is reached as
        // config->m_Mesh.
        auto config = std::make_shared<OptimizedMeshConfig>(std::move(builder));
        // Made now and kept: sprites of the first shown frame need it, and every frame uses it.
        config->AllowExpiration = false;
        config->LazyLoad = false;
        config->Name = Utility::PooledString("OptimizedMeshManager Unit Mesh");

        struct Corner
        {
            float x, y, u, v;
        };
        // Each corner's texture coordinate is its position plus 0.5, so (-0.5, -0.5) maps to (0,
        // 0) and (0.5, 0.5) maps to (1, 1).
        static constexpr Corner corners[] = {
            {-0.5f, -0.5f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};
        MeshBuilder& mesh = config->m_Mesh;
        for (const Corner& c : corners)
        {
            // Each pass writes position (z = 0) and texture coordinate into the vertex at the
            // cursor, and AddVertex finishes it. That gives four vertices, 80 bytes.
            float* position = mesh.GetAttribPointer<float>(Attributes::Position);
            position[0] = c.x;
            position[1] = c.y;
            position[2] = 0.0f;
            float* texCoord = mesh.GetAttribPointer<float>(Attributes::TexCoord);
            texCoord[0] = c.u;
            texCoord[1] = c.v;
            mesh.AddVertex();
        }
        // Triangles 0,1,2 and 2,1,3 split the square along the diagonal from (-0.5, 0.5) to (0.5,
        // -0.5). The six indices come to 24 bytes.
        if (mesh.IsIndexed())
            for (std::uint32_t index : {0u, 1u, 2u, 2u, 1u, 3u})
                mesh.AddIndex(index);

        m_UnitMesh.reset();
        m_UnitMesh.emplace(std::move(config));
        // Blocks until the loading thread has made the buffers, so the unit mesh is ready when
        // Init returns.
        WaitForLoad(m_UnitMesh->GetSharedData());
    }

    bool OptimizedMeshManager::CreateResourceData(const OptimizedMeshConfig& config,
                                                  std::shared_ptr<OptimizedMeshData>& data)
    {
        // The result is built in a local, so a failed buffer returns false and leaves `data` as it
        // was.
        auto created = std::make_shared<OptimizedMeshData>(config.Name);
        const MeshBuilder& mesh = config.m_Mesh;
        const std::string name(config.Name.Str());
        if (mesh.IsIndexed())
        {
            const auto& indices = mesh.GetIndices();
            // Indices are 32-bit, hence 4 bytes each.
            created->m_IndexBuffer =
                detail::CreateBuffer(indices.data(), std::uint64_t(indices.size()) * 4, D3D11_BIND_INDEX_BUFFER);
            if (!created->m_IndexBuffer)
                return false;
            created->m_IndexBuffer.SetDebugName("DX IBO: " + name);
        }
        const auto vertices = mesh.GetVertexData();
        // The size is stride times count from GetVertexData, not the builder's capacity, so spare
        // storage is not uploaded.
        created->m_VertexBuffer = detail::CreateBuffer(vertices.data(), vertices.size(), D3D11_BIND_VERTEX_BUFFER);
        if (!created->m_VertexBuffer)
            return false;
        created->m_VertexBuffer.SetDebugName("DX VBO: " + name);
        data = std::move(created);
        return true;
    }

    bool HasOptimizedMeshManager() { return s_OptimizedMeshManager.has_value(); }
    OptimizedMeshManager& GetOptimizedMeshManager() { return s_OptimizedMeshManager.value(); }

    OptimizedMeshManager& CreateOptimizedMeshManager()
    {
        // The earlier manager is destroyed (waiting for its loads) before the new one exists. Init
        // runs only after emplace, so the OptimizedMesh it constructs finds a manager present.
        s_OptimizedMeshManager.reset();
        s_OptimizedMeshManager.emplace();
        s_OptimizedMeshManager->Init();
        return *s_OptimizedMeshManager;
    }

    void DestroyOptimizedMeshManager() { s_OptimizedMeshManager.reset(); }

    ResolvedMesh ResolveMesh(const IMesh& mesh)
    {
        if (const auto* optimized = dynamic_cast<const OptimizedMesh*>(&mesh))
        {
            // The snapshot keeps the resource alive while drawing. Geometry stays null unless the
            // snapshot's configuration is an OptimizedMeshConfig.
            ResolvedMesh resolved{optimized->GetSnapshot(), nullptr};
            if (const auto* config = dynamic_cast<const OptimizedMeshConfig*>(resolved.Snapshot.Config.get()))
                resolved.Geometry = &config->m_Mesh;
            return resolved;
        }
        if (const auto* builder = dynamic_cast<const MeshBuilder*>(&mesh))
            return {ResourceSnapshot{nullptr, nullptr, ResourceLoadState::Loaded}, builder};
        throw std::runtime_error("Unknown IMesh type");
    }
} // namespace Graphics
