// Image and resource costs: pixel conversion of a 2048x2048 image between common formats next
// to memcpy of the same bytes (the limit), mip-chain generation, and resource-manager lookups.
// The conversions' throughput as a share of memcpy's is printed after the table.
#include "BenchRatio.h"
#include "Graphics/Resources/ResourceManager.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/ImageManip.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t Side = 2048;
    using Graphics::ImageFormat;

    // Fills a buffer of the format's full size with a repeating byte pattern, i * 31 cut to 8 bits
    // (byte 1 is 31, byte 9 is 279 - 256 = 23), so the inputs are not all zeros.
    std::vector<std::uint8_t> Image(ImageFormat format)
    {
        const std::uint64_t size = Graphics::ImageFormatInfo::GetImageSize(format, {Side, Side});
        std::vector<std::uint8_t> pixels(size);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i * 31);
        // For float formats each whole 4-byte word is rewritten as a float in [0, 1), such as 4 /
        // 997 at byte 4, so converters read ordinary values rather than whatever floats the byte
        // pattern happens to spell.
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
        // The destination is built with Image too, so its pages are already written before the
        // timed loop and the first iteration does not pay to fault them in.
        auto dest = Image(to);
        // Pitches come from the format, so Convert steps each image's rows by that image's own row
        // width.
        const std::uint32_t fromPitch = Graphics::ImageFormatInfo::GetRowPitch(from, Side);
        const std::uint32_t toPitch = Graphics::ImageFormatInfo::GetRowPitch(to, Side);
        for (auto _ : state)
        {
            Graphics::ImageManip::Convert(from, to, {Side, Side}, source.data(), fromPitch, dest.data(), toPitch);
            // DoNotOptimize and ClobberMemory make the written pixels count as used, so the
            // compiler cannot drop the conversion.
            benchmark::DoNotOptimize(dest.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size() + dest.size()));
    }

    // The copy baseline, with the same byte accounting as Convert, so the conversions' throughput
    // can be divided by this one.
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
        // Every level lies in one buffer, level 0 first and each smaller level straight after the
        // one above it.
        std::vector<std::uint8_t> chain(Graphics::ImageFormatInfo::GetMipRangeSize(format, resolution, 0, levels));
        const auto top = Image(format);
        // Level 0 is copied in once; each iteration rebuilds levels 1 and up from it, so every
        // iteration does the same work.
        std::memcpy(chain.data(), top.data(), top.size());
        for (auto _ : state)
        {
            // offset is where the level above the current one starts. For level 1 it is 0 and the
            // destination is offset + the size of level 0; offset then moves on by that size.
            std::uint64_t offset = 0;
            for (std::uint8_t level = 1; level < levels; ++level)
            {
                const std::uint64_t above = Graphics::ImageFormatInfo::GetMipLevelSize(format, resolution, level - 1);
                // The max with 1 keeps a side from shifting to 0 at the small end of the chain.
                const glm::uvec2 from{std::max(Side >> (level - 1), 1u), std::max(Side >> (level - 1), 1u)};
                const glm::uvec2 to{std::max(Side >> level, 1u), std::max(Side >> level, 1u)};
                Graphics::ImageManip::Resample(format, chain.data() + offset, from, chain.data() + offset + above, to);
                offset += above;
            }
            benchmark::DoNotOptimize(chain.data());
            benchmark::ClobberMemory();
        }
        // Only level 0's bytes are counted, not the whole chain's.
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(top.size()));
    }
} // namespace

namespace
{
    // Resource tables: 10,000 named resources created and looked up from several threads. The
    // configurations are lazy, so the numbers are the tables, locks and shared state alone.
    struct BenchConfig : Graphics::BaseResourceConfig
    {
    };
    struct BenchData : Graphics::BaseResourceData
    {
    };
    // A manager whose resource data is an empty object, so create and find costs are the tables'
    // and locks' alone.
    class BenchManager : public Graphics::ResourceManager<BenchConfig, BenchData>
    {
    public:
        void Init() override {}
        // Always succeeds and never loads anything.
        bool CreateResourceData(const BenchConfig&, std::shared_ptr<BenchData>& data) override
        {
            data = std::make_shared<BenchData>();
            return true;
        }
    };

    constexpr int Resources = 10000;
    // ResourceCreate's iteration g reads names g * 10,000 up to (g + 1) * 10,000 - 1. Its
    // iteration count must therefore stay at most Generations, and each iteration meets names the
    // manager has not yet seen.
    constexpr int Generations = 8; // iterations of the creation benchmark, each with fresh names

    // Names are "bench/<g>/<i>.png", distinct across all generations.
    std::vector<std::shared_ptr<const BenchConfig>> MakeConfigs(int generations)
    {
        std::vector<std::shared_ptr<const BenchConfig>> configs;
        for (int g = 0; g < generations; ++g)
            for (int i = 0; i < Resources; ++i)
            {
                auto config = std::make_shared<BenchConfig>();
                config->Name = Utility::PooledString("bench/" + std::to_string(g) + "/" + std::to_string(i) + ".png");
                config->LazyLoad = true;
                config->AllowExpiration = true;
                configs.push_back(std::move(config));
            }
        return configs;
    }

    // Shared by every thread of one run. Thread 0 creates it before the timed loop and deletes it
    // after, and the library's start and end barriers keep the other threads' use between those
    // two points.
    BenchManager* s_Bench = nullptr;

    void ResourceCreate(benchmark::State& state)
    {
        // Built once per process and shared by the 1-, 4- and 8-thread runs. Each run has a new
        // manager, so the names are new to it.
        static const auto configs = MakeConfigs(Generations);
        if (state.thread_index() == 0)
            s_Bench = new BenchManager();
        int generation = 0;
        for (auto _ : state)
        {
            const int begin = generation * Resources;
            // Threads take interleaved indices: with 4 threads, thread 1 takes begin + 1, begin +
            // 5, begin + 9 and so on. Together they cover each of the generation's 10,000 names
            // exactly once.
            for (int i = begin + state.thread_index(); i < begin + Resources; i += state.threads())
                benchmark::DoNotOptimize(s_Bench->GetOrCreate(configs[std::size_t(i)]));
            ++generation;
        }
        // Each thread reports its own share. With 8 iterations and 4 threads that is 8 * 10,000 /
        // 4 = 20,000 items.
        state.SetItemsProcessed(std::int64_t(state.iterations()) * Resources / state.threads());
        if (state.thread_index() == 0)
        {
            s_Bench->ShutdownAll();
            delete s_Bench;
        }
    }

    void ResourceLookup(benchmark::State& state)
    {
        // Thread 0 creates all 10,000 resources before the loop, so the timed calls only find
        // resources that already exist.
        static const auto configs = MakeConfigs(1);
        if (state.thread_index() == 0)
        {
            s_Bench = new BenchManager();
            for (const auto& config : configs)
                s_Bench->GetOrCreate(config);
        }
        for (auto _ : state)
            for (int i = state.thread_index(); i < Resources; i += state.threads())
            {
                const Graphics::BaseResource handle(s_Bench->FindResource(configs[std::size_t(i)]->Name));
                // Reading through the handle's shared data uses the lookup's result, so it cannot
                // be optimized away.
                benchmark::DoNotOptimize(handle.GetSharedData()->GetAtom(false));
            }
        state.SetItemsProcessed(std::int64_t(state.iterations()) * Resources / state.threads());
        if (state.thread_index() == 0)
        {
            s_Bench->ShutdownAll();
            delete s_Bench;
        }
    }
} // namespace

// The iteration count is pinned to Generations for the reason above. Real time is reported because
// CPU time summed over several threads would not show wall-clock cost.
BENCHMARK(ResourceCreate)
    ->Iterations(Generations)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Lookups reuse the same names every pass, so the library picks the iteration count.
BENCHMARK(ResourceLookup)->Threads(1)->Threads(4)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// BENCHMARK_CAPTURE names each entry "function/capture", such as "Memcpy/RGBA_8u8u8u8u". main's
// ratio lists look entries up by exactly these strings, so renaming one means changing both
// places.
BENCHMARK_CAPTURE(Memcpy, RGBA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB_8u8u8u_to_RGBA_8u8u8u8u, ImageFormat::RGB_8u8u8u, ImageFormat::RGBA_8u8u8u8u)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, BGRA_8u8u8u8u_to_RGBA_8u8u8u8u, ImageFormat::BGRA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, IA_8u8u_to_RGBA_8u8u8u8u, ImageFormat::IA_8u8u, ImageFormat::RGBA_8u8u8u8u)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, RGBA_32f32f32f32f, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGBA_8u8u8u8u_to_RGBA_32f32f32f32f, ImageFormat::RGBA_8u8u8u8u,
                  ImageFormat::RGBA_32f32f32f32f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB_32f32f32f_to_RGBA_32f32f32f32f, ImageFormat::RGB_32f32f32f,
                  ImageFormat::RGBA_32f32f32f32f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGBA_32f32f32f32f_to_RGBA_8u8u8u8u, ImageFormat::RGBA_32f32f32f32f,
                  ImageFormat::RGBA_8u8u8u8u)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MipChain, RGBA_8u8u8u8u, ImageFormat::RGBA_8u8u8u8u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MipChain, RGBA_32f32f32f32f, ImageFormat::RGBA_32f32f32f32f)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The callback gets the recorded results once the table has been printed and pairs each
    // conversion with a copy by name.
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                // Each conversion against the copy of the wider of its two formats.
                                const char* eightBit[] = {"Convert/RGB_8u8u8u_to_RGBA_8u8u8u8u",
                                                          "Convert/BGRA_8u8u8u8u_to_RGBA_8u8u8u8u",
                                                          "Convert/IA_8u8u_to_RGBA_8u8u8u8u"};
                                for (const char* name : eightBit)
                                    recorder.PrintThroughputRatio(name, "Memcpy/RGBA_8u8u8u8u", 0.5);
                                const char* floats[] = {"Convert/RGBA_8u8u8u8u_to_RGBA_32f32f32f32f",
                                                        "Convert/RGB_32f32f32f_to_RGBA_32f32f32f32f",
                                                        "Convert/RGBA_32f32f32f32f_to_RGBA_8u8u8u8u"};
                                for (const char* name : floats)
                                    recorder.PrintThroughputRatio(name, "Memcpy/RGBA_32f32f32f32f", 0.5);
                            });
}
