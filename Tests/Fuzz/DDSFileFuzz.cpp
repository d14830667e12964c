// libFuzzer target: a DDS file as it would arrive from disk. Validate() must reject anything it
// cannot describe safely, and every level of a file it accepts must lie inside the bytes; the
// queries must never read outside the buffer even on a file it refuses.
#include "FuzzSupport.h"

#include "Graphics/Textures/DDSFile.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/ImageManip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace
{
    // Keeps the fuzzer from spending its time converting large (but valid) images.
    constexpr std::uint64_t MaxConvertedPixels = 1u << 16;

    void Check(bool condition)
    {
        if (!condition)
            std::abort();
    }

    void ReadLevel(const Graphics::DDSFile& file, const Graphics::ImageLevelView& view)
    {
        Check(view.Data >= file.GetData() && view.Data <= file.GetData() + file.GetSize());
        Check(view.Remaining >= 0 && std::uint64_t(view.Remaining) >= view.ImageSize);
        if (view.ImageSize == 0)
            return;
        // Touch the first and last byte so the sanitizer sees any overrun of the file.
        volatile std::byte first = view.Data[0];
        volatile std::byte last = view.Data[view.ImageSize - 1];
        (void)first;
        (void)last;

        using namespace Graphics;
        const glm::uvec3 size = view.Resolution;
        if (ImageFormatInfo::IsCompressed(view.Format) || ImageFormatInfo::GetPixelSize(view.Format) == 0 ||
            std::uint64_t(size.x) * size.y > MaxConvertedPixels)
            return;
        std::vector<float> rgba(std::size_t(size.x) * size.y * 4);
        try
        {
            for (std::uint32_t z = 0; z < size.z; ++z)
                ImageManip::Convert(view.Format, ImageFormat::RGBA_32f32f32f32f, {size.x, size.y},
                                    view.Data + z * view.SlicePitch, std::uint32_t(view.RowPitch), rgba.data(),
                                    size.x * 16);
        }
        catch (const std::runtime_error&)
        {
            // A format without a conversion routine: refused before any pixel is read.
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Graphics::DDSFile file(data, size);

    // The queries answer on any input without reading outside it.
    const Graphics::ImageFormat format = file.GetFormat();
    (void)format;
    (void)file.GetResolution();
    (void)file.GetDataOffset();
    const std::uint32_t mips = file.GetMipCount();
    const std::uint32_t slices = file.GetArraySize();
    // (An unsupported format is logged on every query: one level is enough for those.)
    const bool supported = format != Graphics::ImageFormat::Invalid;
    for (std::uint32_t level : {0u, 1u, mips, 255u})
        for (std::uint32_t slice : {0u, slices, 0xFFFFFFFFu})
        {
            if (!supported && (level != 0 || slice != 0xFFFFFFFFu))
                continue;
            const Graphics::ImageLevelView view = file.GetLevel(std::uint8_t(std::min(level, 255u)), slice);
            Check(view.Data >= file.GetData() && view.Data <= file.GetData() + file.GetSize());
        }

    if (!file.Validate().empty())
        return 0;

    // An accepted file: every stored level of the first, second and last slice is inside the
    // bytes (all 2048 slices would make each run slow; the last one ends the data). With a mip
    // count of 0 every slice is level 0 at the data start.
    const std::uint32_t levels = std::max(mips, 1u);
    for (std::uint32_t slice : {0u, std::min(1u, slices - 1), slices - 1})
        for (std::uint32_t level = 0; level < levels; ++level)
            ReadLevel(file, file.GetLevel(std::uint8_t(level), slice));
    return 0;
}
