#pragma once
// Whole-image pixel routines over the 21 uncompressed ImageFormats (see ImageFormatVisit.h):
// conversion between formats, filling with one colour, and box-filter downscaling.
// No shared state: images may be processed on several threads at once. Pointers, sizes and
// pitches are the caller's responsibility; a format without a routine throws std::runtime_error
// before any pixel is touched.
#include "Graphics/Textures/ImageFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Graphics::ImageManip
{
    // Converts size.x x size.y pixels. Each row starts at its pointer plus y times its pitch;
    // bytes between a row's last pixel and the next row are neither read nor written.
    // Destination fields take the source field of the same channel letter, else the default
    // (alpha 1, everything else 0): intensity is never formed from colour or the reverse.
    // Returns false (touching nothing) when the formats are equal, true otherwise.
    bool Convert(ImageFormat sourceFormat, ImageFormat destFormat, glm::uvec2 size, const void* source,
                 std::uint32_t sourcePitch, void* dest, std::uint32_t destPitch);

    // Writes size.x x size.y tightly packed pixels of one colour. Colour components go to the
    // stored fields by position (the first stored field takes x), whatever their letters.
    void Fill(ImageFormat format, void* pixels, glm::uvec2 size, const glm::vec4& color);

    // Shrinks a tightly packed image into a smaller one of the same format with a box filter
    // (exact halving averages 2x2 blocks). The destination must not be larger than the source
    // on either side.
    void Resample(ImageFormat format, const void* source, glm::uvec2 sourceSize, void* dest, glm::uvec2 destSize);

    // Multiplies colour by alpha in place over width x height tightly packed pixels: 8-bit
    // channels become value * (alpha / 255) truncated (sRGB values as stored), float channels
    // value * alpha. Formats without alpha are left as they are.
    void PremultiplyAlpha(ImageFormat format, void* pixels, std::uint32_t width, std::uint32_t height);
} // namespace Graphics::ImageManip
