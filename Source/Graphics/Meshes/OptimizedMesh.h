#pragma once
// Optimized meshes: meshes whose vertices and indices live in immutable GPU buffers, made as
// resources of the optimized-mesh manager from the MeshBuilder held in their configuration
// (uploaded on a loading thread). The manager also makes the unit mesh: a square of side 1
// centred on the origin with texture coordinates, the default mesh of sprites, lights and UI,
// and the only optimized mesh with a JSON form (null).
//
// The unit mesh is loaded during start-up (Init waits for it) and never expires, so the first
// frame that is shown already has it.
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Meshes/IMesh.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Graphics/Resources/ResourceManager.h"

#include <memory>
#include <optional>

namespace Graphics
{
    class OptimizedMeshConfig : public BaseResourceConfig
    {
    public:
        explicit OptimizedMeshConfig(MeshBuilder mesh) : m_Mesh(std::move(mesh)) {}
        ~OptimizedMeshConfig() override = default;

        // Never equal: creating with ReplaceIfDifferent always replaces.
        bool Equals(const BaseResourceConfig&) const override { return false; }
        std::shared_ptr<BaseResourceConfig> CloneResourceConfig() const override
        {
            return std::make_shared<OptimizedMeshConfig>(*this);
        }

        MeshBuilder m_Mesh;
    };

    class OptimizedMeshData : public BaseResourceData
    {
    public:
        explicit OptimizedMeshData(Utility::PooledString name) : m_Name(name) {}
        ~OptimizedMeshData() override;

        Utility::PooledString m_Name;
        UnknownPtr<ID3D11Buffer> m_VertexBuffer;
        UnknownPtr<ID3D11Buffer> m_IndexBuffer; // none when the mesh is not indexed
    };

    class OptimizedMesh : public Resource<OptimizedMeshConfig, OptimizedMeshData>, public IMesh
    {
    public:
        OptimizedMesh() = default;
        // The manager's resource of the configuration's name, created when absent. Throws
        // std::bad_function_call while no optimized-mesh manager exists.
        explicit OptimizedMesh(std::shared_ptr<const OptimizedMeshConfig> config);
    };

    class OptimizedMeshManager : public ResourceManager<OptimizedMeshConfig, OptimizedMeshData>
    {
    public:
        OptimizedMeshManager() = default;
        // Finishes the loads still scheduled, drops the unit mesh, then the base.
        ~OptimizedMeshManager() override;

        // Builds the unit mesh and waits for its buffers.
        void Init() override;
        // Uploads the configuration's mesh into immutable buffers (loading thread).
        bool CreateResourceData(const OptimizedMeshConfig& config, std::shared_ptr<OptimizedMeshData>& data) override;

        // Throws std::bad_optional_access before Init.
        const OptimizedMesh& GetUnitMesh() const { return m_UnitMesh.value(); }

        std::optional<OptimizedMesh> m_UnitMesh;
    };

    // The global instance. GetOptimizedMeshManager throws std::bad_optional_access while absent.
    bool HasOptimizedMeshManager();
    OptimizedMeshManager& GetOptimizedMeshManager();
    // Constructs the instance (replacing an earlier one) and runs Init.
    OptimizedMeshManager& CreateOptimizedMeshManager();
    void DestroyOptimizedMeshManager();

    // What a draw needs of a mesh: its resource snapshot (kept alive while drawing) and the
    // builder holding its vertices and indices.
    struct ResolvedMesh
    {
        ResourceSnapshot Snapshot;
        const MeshBuilder* Geometry = nullptr;
    };

    // An OptimizedMesh (touched: marks it used) or a MeshBuilder (always Loaded); any other kind
    // throws std::runtime_error "Unknown IMesh type".
    ResolvedMesh ResolveMesh(const IMesh& mesh);
} // namespace Graphics

// In JSON the unit mesh is null; no other optimized mesh has a JSON form.
UTILITY_REFLECT_DECLARE(Graphics::OptimizedMesh)
