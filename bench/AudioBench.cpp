// Mixer cost: 64 voices through the bus tree (master, Unpaused/Paused, Music/SFX, Death; one bus
// pitched so those voices resample) at 48 kHz, with a level meter on the master bus. Reports the
// CPU time per second of audio against the budget of 2% of one core.
#include "Platform/Audio/Fmod.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Two percent of one core, the limit the report compares against.
    constexpr double BudgetFraction = 0.02;

    // Writes one second of stereo 16-bit PCM at 48 kHz; both channels carry the same sine at
    // amplitude 3000 out of 32767.
    void WriteSine(const std::filesystem::path& path, double freq)
    {
        const std::uint32_t frames = 48000;
        std::vector<std::int16_t> data(frames * 2);
        for (std::uint32_t i = 0; i < frames; ++i)
            data[i * 2] = data[i * 2 + 1] = static_cast<std::int16_t>(3000 * std::sin(i * 2 * M_PI * freq / 48000));
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // 48000 frames times 2 channels times 2 bytes gives 192000; the RIFF size adds the 36
        // header bytes that follow its own field.
        const std::uint32_t bytes = frames * 4;
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        // fmt chunk: 16 bytes long, format 1 (PCM), 2 channels, 48000 Hz, 192000 bytes per second,
        // 4-byte frames, 16 bits per sample.
        u32(16);
        u16(1);
        u16(2);
        u32(48000);
        u32(48000 * 4);
        u16(4);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(data.data()), bytes);
    }

    // Copies every interleaved sample unchanged while taking the peak absolute level, the work of
    // a level meter; DoNotOptimize keeps the peak from being dropped.
    FMOD_RESULT PassThrough(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int channels, int*)
    {
        float peak = 0.0f;
        for (unsigned i = 0; i < length * static_cast<unsigned>(channels); ++i)
        {
            out[i] = in[i];
            peak = std::fmax(peak, std::fabs(in[i]));
        }
        benchmark::DoNotOptimize(peak);
        return FMOD_OK;
    }
} // namespace

static void BM_Mix64VoicesOneSecond(benchmark::State& state)
{
    // Sounds and bank go to a scratch folder under the system temp directory, removed once the
    // benchmark ends.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rc-audio-bench";
    std::filesystem::create_directories(folder);
    WriteSine(folder / "a.wav", 440.0);
    WriteSine(folder / "b.wav", 660.0);
    const char* buses[] = {"bus:/Unpaused/Music", "bus:/Unpaused/SFX", "bus:/Paused/Music", "bus:/Paused/SFX",
                           "bus:/Death"};
    std::string bank = R"({"buses": ["bus:/Unpaused/Music", "bus:/Unpaused/SFX", "bus:/Paused/Music",
        "bus:/Paused/SFX", "bus:/Death"], "events": [)";
    // Odd events use a.wav at 440 Hz and even ones b.wav at 660 Hz, every fourth is 3D, and
    // buses[i % 5] picks the bus; e0 is a 3D b.wav on Unpaused/Music.
    for (int i = 0; i < 64; ++i)
        bank += std::string(i ? "," : "") + R"({"path": "event:/e)" + std::to_string(i) + R"(", "sound": ")" +
                (i % 2 ? "a.wav" : "b.wav") + R"(", "loop": true, "3d": )" + (i % 4 == 0 ? "true" : "false") +
                R"(, "bus": ")" + buses[i % 5] + "\"}";
    bank += "]}";
    std::ofstream(folder / "Bench.bank") << bank;

    // The no-sound non-real-time output needs no audio device.
    FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD::Studio::System* system = nullptr;
    FMOD::Studio::System::create(&system);
    system->initialize(1024, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr);
    FMOD::Studio::Bank* loaded = nullptr;
    system->loadBankFile((folder / "Bench.bank").c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &loaded);
    for (int i = 0; i < 64; ++i)
    {
        FMOD::Studio::EventDescription* description = nullptr;
        system->getEvent(("event:/e" + std::to_string(i)).c_str(), &description);
        FMOD::Studio::EventInstance* instance = nullptr;
        description->createInstance(&instance);
        FMOD_3D_ATTRIBUTES at{};
        // As i % 9 runs from 0 to 8, x spans -4 to 4, spreading the 3D voices around the listener.
        at.position.x = static_cast<float>(i % 9) - 4.0f;
        instance->set3DAttributes(&at);
        instance->setVolume(0.1f);
        instance->start();
    }
    FMOD::Studio::Bus* bus = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    system->getBus("bus:/Unpaused/Music", &bus);
    bus->getChannelGroup(&group);
    // Pitch 1.5 on Unpaused/Music makes its voices resample.
    group->setPitch(1.5f);
    // bus:/ is the master bus; the meter DSP is added at its position 0.
    system->getBus("bus:/", &bus);
    bus->getChannelGroup(&group);
    FMOD::System* lowLevel = nullptr;
    system->getLowLevelSystem(&lowLevel);
    FMOD_DSP_DESCRIPTION description;
    description.numinputbuffers = description.numoutputbuffers = 1;
    description.read = &PassThrough;
    FMOD::DSP* dsp = nullptr;
    lowLevel->createDSP(&description, &dsp);
    group->addDSP(0, dsp);

    // One second of stereo: 48000 frames of two floats each.
    std::vector<float> out(48000 * 2);
    for (auto _ : state)
    {
        system->mix(out.data(), 48000);
        benchmark::DoNotOptimize(out.data());
    }
    system->release();
    std::filesystem::remove_all(folder);
}
// Process CPU time counts the mixer's work on every thread of the process, while UseRealTime sets
// the iteration count by wall time.
BENCHMARK(BM_Mix64VoicesOneSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter
    {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs)
            {
                // One iteration mixes one second of audio.
                const double cpuSeconds = run.GetAdjustedCPUTime() / 1e3;
                // With millisecond units the adjusted CPU time is in ms per iteration, and one
                // iteration is one second of audio: 12 ms gives 0.012 s, 1.2% of a core, ratio 0.6
                // against the 2% budget.
                std::printf("mixer CPU per second of audio: %.3f%% of one core; budget %.1f%%; ratio %.3f\n",
                            cpuSeconds * 100.0, BudgetFraction * 100.0, cpuSeconds / BudgetFraction);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
