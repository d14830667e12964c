/*
 * Defines the descriptions of all world component types by expanding RC_WORLD_COMPONENT_TYPES with
 * RC_DEFINE_COMPONENT_TYPE at the end of the file. The helper above it builds the Renderable that
 * the Add Component menu creates.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The descriptions of the world types, from their rows in Game/ComponentTypeList.h.
#include "Game/ComponentTypeRows.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ScoreText.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"

namespace
{
    // The Add Component menu's renderable: "cat.png" with alpha testing on the unit quad.
    std::uint64_t NewRenderableForMenu()
    {
        Graphics::Material material;
        // Without a texture manager the material gets no base texture, but the Renderable is still
        // made.
        if (Graphics::HasTextureManager())
            material.SetBaseTexture(Graphics::Texture(std::make_shared<Graphics::TextureConfigFile>("cat.png"),
                                                      Graphics::ResourceCreateMode::GetOrCreate));
        material.SetBlendMode(Graphics::BlendMode::AlphaTest);
        // With a mesh manager the Renderable is created with the material and the unit mesh.
        // Otherwise it is created with defaults and given the material afterwards.
        if (Graphics::HasOptimizedMeshManager())
            return Engine::ComponentPool<Engine::Renderable>::Create(material,
                                                                     Graphics::GetOptimizedMeshManager().GetUnitMesh());
        const std::uint64_t index = Engine::ComponentPool<Engine::Renderable>::Create();
        Engine::ComponentPool<Engine::Renderable>::GetTyped(index)->Material = material;
        return index;
    }
} // namespace

RC_WORLD_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
