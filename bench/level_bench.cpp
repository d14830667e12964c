// Level switching: a generated level of 5,000 game objects (settings, textures, a realistic mix of
// components) read from its file and applied as a full level switch, next to RapidJSON parsing
// the same file alone (the limit; goal within 2x). After the timed runs, repeated full switches
// between two such levels must bring the object store, the live components and the heap back to
// where the first switch left them.
#include "BenchRatio.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/GameObjectStore.h"
#include "Game/Install.h"
#include "Game/Level/LevelLoader.h"
#include "Platform/Win32/Win32.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    constexpr int ObjectCount = 5000;

    // One object of the generated level: placed, mostly drawn, a third colliding, some characters.
    void WriteObject(std::ostringstream& out, int i, const char* prefix)
    {
        out << (i ? ", " : "") << "{\"Name\": \"" << prefix << i << "\", \"Properties\": {},";
        out << "\"Transform\": {\"Position\": [" << i * 12.5 << ", " << (i % 40) * -7.25 << ", " << (i % 9) * 0.1
            << "], \"Scale\": [" << 64 + i % 5 << ".0, 32.0], \"Rotation\": " << (i % 7) * 0.125
            << ", \"CenterPoint\": [0.5, 0.5]}";
        if (i % 5 != 0)
            out << ", \"Renderable\": {\"Mesh\": null, \"AnimationTimescale\": " << i % 3
                << ".0, \"UpdateFullFrameFB\": false, \"UseFullScreenMesh\": false}";
        if (i % 3 == 0)
            out << ", \"ColliderPolygon\": {\"PointOffsets\": [[-32.0, -16.0], [32.0, -16.0], [32.0, 16.0], "
                   "[-32.0, 16.0]], \"IsTriggerOnly\": false, \"ColliderGroup\": 2}";
        if (i % 11 == 0)
            out << ", \"ColliderLine\": {\"LeftPoint\": [-50.0, 0.0], \"RightPoint\": [50.0, 5.0], "
                   "\"IsTriggerOnly\": false, \"ColliderGroup\": 2}";
        if (i % 20 == 0)
            out << ", \"RigidBody\": {\"IsDynamic\": true, \"TerminalVelocity\": 2000.0, \"InverseMass\": 1.0, "
                   "\"DragCoefficient\": 0.1, \"Restitution\": 0.0, \"FrictionCoefficient\": 0.5, "
                   "\"GravityScalar\": 1.0}, \"ColliderCircle\": {\"Radius\": 30.0, \"Offset\": [0.0, 10.0], "
                   "\"IsTriggerOnly\": false, \"ColliderGroup\": 4}, \"Listener\": {\"VelocityOn\": "
                   "false}";
        out << "}";
    }

    std::string MakeLevel(const char* prefix)
    {
        std::ostringstream out;
        out << "{\"Settings\": {\"LoadingScreenEnabled\": \"false\", \"Music\": \"Stage\", "
               "\"PersistOldMusic\": \"true\"}, \"TextureImports\": [], "
               "\"Textures\": [{\"Name\": \"Tiles/a.png\", \"NoMips\": true}], \"GameObjects\": [";
        for (int i = 0; i < ObjectCount; ++i)
            WriteObject(out, i, prefix);
        out << "]}";
        return out.str();
    }

    // A data root of its own with the two levels.
    const std::filesystem::path& DataRoot()
    {
        static const std::filesystem::path root = []
        {
            const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rc-level-bench";
            std::filesystem::create_directories(folder / "levels");
            std::ofstream(folder / "levels/a.json", std::ios::binary) << MakeLevel("A_");
            std::ofstream(folder / "levels/b.json", std::ios::binary) << MakeLevel("B_");
            std::filesystem::current_path(folder);
            return folder;
        }();
        return root;
    }

    std::size_t LiveComponents()
    {
        std::size_t live = 0;
        for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
            for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                live += record.Get(i) != nullptr;
        return live;
    }

    void Report(benchmark::State& state)
    {
        state.SetItemsProcessed(std::int64_t(state.iterations()) * ObjectCount);
        state.SetBytesProcessed(std::int64_t(state.iterations()) *
                                std::int64_t(std::filesystem::file_size(DataRoot() / "levels/a.json")));
    }

    // Read, settings, old level destroyed, preload gathered, 5,000 objects made, systems told.
    void BM_LoadAndApplyLevel(benchmark::State& state)
    {
        DataRoot();
        int which = 0;
        for (auto _ : state)
        {
            if (!Serialization::LoadLevel(which++ % 2 ? "levels/b.json" : "levels/a.json"))
                state.SkipWithError("the level did not load");
        }
        Report(state);
    }

    // The limit: RapidJSON parsing the same file into its DOM, with the loader's reading settings.
    void BM_RapidJsonParseFile(benchmark::State& state)
    {
        DataRoot();
        std::vector<char> buffer(65536);
        for (auto _ : state)
        {
            std::FILE* file = std::fopen("levels/a.json", "rb");
            rapidjson::FileReadStream stream(file, buffer.data(), buffer.size());
            rapidjson::Document document;
            document.ParseStream<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(stream);
            std::fclose(file);
            benchmark::DoNotOptimize(&document);
        }
        Report(state);
    }

    // Full switches A -> B -> A ...: every count must come back to the first level's. The heap is
    // measured after 10 and after 30 pairs of switches: what the first pairs leave (pooled names,
    // pool slots, the log's buffers) stays, and nothing may grow after that.
    void CheckSwitchesReturnToBaseline()
    {
        DataRoot();
        const auto heapInUse = []
        {
            malloc_trim(0);
            return std::size_t(mallinfo2().uordblks);
        };
        const auto switchPairs = [](int pairs)
        {
            for (int i = 0; i < pairs; ++i)
            {
                Serialization::LoadLevel("levels/b.json");
                Serialization::LoadLevel("levels/a.json");
            }
        };
        switchPairs(10);
        const std::size_t objects = Engine::GetGameObjectStore().size();
        const std::size_t components = LiveComponents();
        const std::size_t heap = heapInUse();
        switchPairs(20);
        const std::size_t heapAfter = heapInUse();
        const std::size_t objectsAfter = Engine::GetGameObjectStore().size();
        const std::size_t componentsAfter = LiveComponents();
        const long long growth = static_cast<long long>(heapAfter) - static_cast<long long>(heap);
        std::printf("Full switches (20 pairs after 10): objects %zu -> %zu, live components %zu -> %zu, heap bytes in "
                    "use %zu -> %zu (%+lld): %s\n",
                    objects, objectsAfter, components, componentsAfter, heap, heapAfter, growth,
                    objects == objectsAfter && components == componentsAfter && growth <= 64 * 1024 ? "back to baseline"
                                                                                                    : "GROWING");
    }
} // namespace

BENCHMARK(BM_LoadAndApplyLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonParseFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The heap the game runs with (see SerializationBench.cpp).
    Win32::KeepHeapPages();
    Game::Install();
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                recorder.PrintTimeRatio("BM_LoadAndApplyLevel", "BM_RapidJsonParseFile", 2.0);
                                CheckSwitchesReturnToBaseline();
                            });
}
