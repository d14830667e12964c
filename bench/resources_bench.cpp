// Image and resource costs: pixel conversion of a 2048x2048 image between common formats next
// to memcpy of the same bytes (the limit), mip-chain generation, and resource-manager lookups.
#include "Graphics/ImageFormatInfo.h"
#include "Graphics/ImageManip.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
    constexpr std::uint32_t Side = 2048;
    using Graphics::ImageFormat;

    std::vector<std::uint8_t> Image(ImageFormat format)
    {
        const std::uint64_t size = Graphics::ImageFormatInfo::GetImageSize(format, {Side, Side});
        std::vector<std::uint8_t> pixels(size);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i * 31);
        if (Graphics::ImageFormatInfo::IsFloatingPoint(format))
            for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
            {
                const float v = float(i % 997) / 997.0f;
                std::memcpy(&pixels[i], &v, 4);
            }
        return pixels;
    }

    // Bytes processed count the source and destination images, as a copy reads and writes both.
    void Convert(benchmark::State& state, ImageFormat from, ImageFormat to)
    {
        const auto source = Image(from);
        auto dest = Image(to);
        const std::uint32_t fromPitch = Graphics::ImageFormatInfo::GetRowPitch(from, Side);
        const std::uint32_t toPitch = Graphics::ImageFormatInfo::GetRowPitch(to, Side);
        for (auto _ : state)
        {
            Graphics::ImageManip::Convert(from, to, {Side, Side}, source.data(), fromPitch, dest.data(), toPitch);
            benchmark::DoNotOptimize(dest.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size() + dest.size()));
    }

    void Memcpy(benchmark::State& state, ImageFormat format)
    {
        const auto source = Image(format);
        auto dest = Image(format);
        for (auto _ : state)
        {
            std::memcpy(dest.data(), source.data(), source.size());
            benchmark::DoNotOptimize(dest.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size() + dest.size()));
    }

    // Every level of a 2048x2048 chain from the level above, as texture decoding builds it.
    void MipChain(benchmark::State& state, ImageFormat format)
    {
        const glm::uvec3 resolution{Side, Side, 1};
        const std::uint8_t levels = Graphics::CalculateMipCount(resolution);
        std::vector<std::uint8_t> chain(Graphics::ImageFormatInfo::GetMipRangeSize(format, resolution, 0, levels));
        const auto top = Image(format);
        std::memcpy(chain.data(), top.data(), top.size());
        for (auto _ : state)
        {
            std::uint64_t offset = 0;
            for (std::uint8_t level = 1; level < levels; ++level)
            {
                const std::uint64_t above = Graphics::ImageFormatInfo::GetMipLevelSize(format, resolution, level - 1);
                const glm::uvec2 from{std::max(Side >> (level - 1), 1u), std::max(Side >> (level - 1), 1u)};
                const glm::uvec2 to{std::max(Side >> level, 1u), std::max(Side >> level, 1u)};
                Graphics::ImageManip::Resample(format, chain.data() + offset, from, chain.data() + offset + above, to);
                offset += above;
            }
            benchmark::DoNotOptimize(chain.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(top.size()));
    }
}

BENCHMARK_CAPTURE(Memcpy, RGBA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB_8u8u8u_to_RGBA_8u8u8u8u, ImageFormat::RGB_8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, BGRA_8u8u8u8u_to_RGBA_8u8u8u8u, ImageFormat::BGRA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, IA_8u8u_to_RGBA_8u8u8u8u, ImageFormat::IA_8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, RGBA_32f32f32f32f, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGBA_8u8u8u8u_to_RGBA_32f32f32f32f, ImageFormat::RGBA_8u8u8u8u, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB_32f32f32f_to_RGBA_32f32f32f32f, ImageFormat::RGB_32f32f32f, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGBA_32f32f32f32f_to_RGBA_8u8u8u8u, ImageFormat::RGBA_32f32f32f32f, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MipChain, RGBA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MipChain, RGBA_32f32f32f32f, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
