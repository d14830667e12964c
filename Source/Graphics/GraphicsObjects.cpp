#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/GraphicsObjects.h"

#include "Graphics/GraphicsDevice.h"
#include "Graphics/IStateAPI.h"
#include "Graphics/OptimizedMesh.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/ShaderLibrary.h"
#include "Graphics/TextureManager.h"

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
