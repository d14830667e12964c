#pragma once
// The game's side of the skeletal animation runtime (Platform/Spine), set up while the program
// starts (static initialisation of SpineRuntimeGlue.cpp), before any runtime call:
// - every runtime allocation goes to one private heap, created on first use from any thread;
// - each atlas page becomes a texture of the texture manager, named "../../" + the page's path
//   (the texture folder is "Assets/textures", so the name leads back to the page image beside the
//   atlas); the handles live in one list, guarded by a lock because loads run on several threads,
//   and each page's renderer object points at its handle;
// - the runtime's reports go to the error log as "Spine error: " + text;
// - the console command "mem_show_spine" writes the heap's statistics to the information log.
#include "Platform/Spine/Spine.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstddef>

UTILITY_REFLECT_DECLARE(spAttachmentType)
UTILITY_REFLECT_DECLARE(spBlendMode)
UTILITY_REFLECT_DECLARE(spMixBlend)

namespace Utility
{
    class MemoryHeap;
}

namespace Graphics
{
    // The runtime's private heap (thread-safe).
    Utility::MemoryHeap& GetSpineHeap();

    // How many page-texture handles the list holds.
    std::size_t GetSpinePageTextureCount();

    // The message of "mem_show_spine": walks the heap under its lock and writes the entry count,
    // overhead, allocated, uncommitted and unknown bytes (in MiB) to the information log.
    void ShowSpineHeapInfo();

    const Utility::ReflectEnum& GetSpineAttachmentTypeEnum();
    const Utility::ReflectEnum& GetSpineBlendModeEnum();
} // namespace Graphics
