#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The image decoder (stb_image), compiled once here. Every allocation it makes comes from the
// calling thread's own heap (Utility::ThreadLocalHeap), so loads decoding on several workers do
// not contend for one heap; a decoded image must be freed (stbi_image_free) on the thread that
// decoded it.
#include "Utility/ThreadLocalHeap.h"

#include <cstddef>

namespace
{
    void* DecoderAllocate(std::size_t bytes) { return Utility::ThreadLocalHeap::Current().Allocate(bytes); }
    void* DecoderReallocate(void* block, std::size_t bytes)
    {
        return Utility::ThreadLocalHeap::Current().Reallocate(block, bytes);
    }
    void DecoderFree(void* block)
    {
        if (block)
            Utility::ThreadLocalHeap::Current().Free(block);
    }
} // namespace

#define STBI_MALLOC(bytes) DecoderAllocate(bytes)
#define STBI_REALLOC(block, bytes) DecoderReallocate(block, bytes)
#define STBI_FREE(block) DecoderFree(block)
// Image files are outside input: a header may not ask for more than the largest texture side,
// so a hostile file cannot make the decoder allocate gigabytes.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
