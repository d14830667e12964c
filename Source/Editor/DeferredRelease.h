#pragma once
// Device objects that ImGui's draw data may still name: each is held until the ImGui frame that
// was being built when it was handed over has been rendered. Any thread may add (under a spin
// flag); the ImGui frame releases them on the main thread.
#include "Platform/D3D11/D3D11.h"

namespace ImGuiSystem
{
    // Holds one reference to the object until this frame's draw data was rendered.
    void AddDeferredRelease(IUnknown* object);
    // Drops every reference held so far (after the draw data was rendered, and at shutdown).
    void ReleaseDeferredObjects();
} // namespace ImGuiSystem
