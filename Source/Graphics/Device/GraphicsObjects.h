#pragma once
// The single graphics objects built on the device, in the order they are made and released:
// render-state cache, optimized-mesh manager (with the unit mesh), texture manager, shader
// library, render-target manager and renderer, then the render targets themselves (they ask the
// renderer for the back buffer's size). Main thread only.
#include <string>

namespace Graphics
{
    // Creation, the last step of Graphics::Initialize; each object that already exists is
    // destroyed before its new instance is made. Empty when it worked, else why not (a shader
    // stage the device refuses): creation stops there, with the objects made so far.
    std::string CreateGraphicsObjects();
    // Shut-down, after ImGui and audio are gone and before the device objects are released:
    // renderer, render targets, shader library, textures, meshes, state cache.
    void DestroyGraphicsObjects();
} // namespace Graphics
