#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Device/GraphicsObjects.h"

#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"

namespace Graphics
{
    std::string CreateGraphicsObjects()
    {
        SetStateManager(nullptr);
        SetStateManager(CreateStateManager());

        DestroyOptimizedMeshManager();
        CreateOptimizedMeshManager(); // with its Init: the unit mesh

        DestroyTextureManager();
        CreateTextureManager(); // with its Init: the built-in textures

        DestroyShaderLibrary();
        if (std::string why = CreateShaderLibrary().LoadShaders(); !why.empty())
            return why;

        DestroyRenderTargetManager();
        CreateRenderTargetManager();

        DestroyRenderer();
        CreateRenderer(GetMainWindow());

        // Asks the renderer for the back buffer's size, hence last.
        GetRenderTargetManager().Init();
        return {};
    }

    void DestroyGraphicsObjects()
    {
        DestroyRenderer();
        // The shared loading pool stops at the first ShutdownAll: a render target still loading
        // its texture must finish before any manager shuts down.
        if (HasRenderTargetManager())
            GetRenderTargetManager().WaitForAllLoads();
        if (HasTextureManager())
            GetTextureManager().WaitForAllLoads();
        if (HasRenderTargetManager())
            GetRenderTargetManager().ShutdownAll();
        DestroyRenderTargetManager();
        DestroyShaderLibrary();
        if (HasTextureManager())
            GetTextureManager().ShutdownAll();
        DestroyTextureManager();
        if (HasOptimizedMeshManager())
            GetOptimizedMeshManager().ShutdownAll();
        DestroyOptimizedMeshManager();
        SetStateManager(nullptr);
    }
} // namespace Graphics
