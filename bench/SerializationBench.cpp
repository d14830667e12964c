// Value trees through JSON text: writing a tree of 10,000 objects with the project's writer
// settings, and reading that text back into a tree and into reflected objects, next to a plain
// RapidJSON parse of the same text (the limit a reader on top of RapidJSON can reach). The
// ratios to that parse are printed after the table.
#include "BenchRatio.h"
#include "Platform/Win32/Win32.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <vector>

namespace BenchTypes
{
    // The shape of the tree below as reflected types, as a level's components are read.
    struct Object
    {
        std::string Name;
        std::uint64_t Id = 0;
        float Scale = 0.0f;
        bool Visible = false;
        glm::vec3 Position{0.0f};
    };
    struct Level
    {
        std::vector<Object> GameObjects;
    };
} // namespace BenchTypes

UTILITY_REFLECT_CLASS(BenchTypes::Object, "BenchObject", "struct BenchTypes::Object")
{
    UTILITY_REFLECT_MEMBER("Name", Name);
    UTILITY_REFLECT_MEMBER("Id", Id);
    UTILITY_REFLECT_MEMBER("Scale", Scale);
    UTILITY_REFLECT_MEMBER("Visible", Visible);
    UTILITY_REFLECT_MEMBER("Position", Position);
}

UTILITY_REFLECT_CLASS(BenchTypes::Level, "BenchLevel", "struct BenchTypes::Level")
{
    UTILITY_REFLECT_MEMBER("GameObjects", GameObjects);
}

namespace
{
    // 10,000 objects shaped like saved components: numbers, a text, a float vector.
    Serialization::Value MakeTree()
    {
        using Serialization::Value;
        Value root;
        Value::Array& objects = root.MakeObject()["GameObjects"].MakeArray();
        objects.reserve(10000);
        for (int i = 0; i < 10000; ++i)
        {
            Value object;
            object.MakeObject();
            object["Name"] = "GameObject_" + std::to_string(i);
            object["Id"] = Value(std::uint64_t(i + 1));
            object["Scale"] = Value(1.25 + i * 0.001);
            object["Visible"] = Value(i % 2 == 0);
            object["Position"] = Value(Value::Array{Value(i * 0.5), Value(-i * 0.25), Value(0.0)});
            objects.push_back(std::move(object));
        }
        return root;
    }

    const Serialization::Value& Tree()
    {
        static const Serialization::Value tree = MakeTree();
        return tree;
    }

    const std::string& Text()
    {
        static const std::string text = Serialization::WriteValueToString(Tree());
        return text;
    }

    // Bytes of JSON text and objects handled, so the cases compare by throughput.
    void ReportThroughput(benchmark::State& state)
    {
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Text().size()));
        state.SetItemsProcessed(std::int64_t(state.iterations()) * 10000);
    }

    void BM_WriteValueTree(benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::string text = Serialization::WriteValueToString(Tree());
            benchmark::DoNotOptimize(text.data());
        }
        ReportThroughput(state);
    }

    void BM_ReadValueTree(benchmark::State& state)
    {
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(Text().data(),
                                                                                           Text().size());
            Serialization::Value tree(document);
            benchmark::DoNotOptimize(&tree);
        }
        ReportThroughput(state);
    }

    void BM_WriteAndReadBack(benchmark::State& state)
    {
        for (auto _ : state)
        {
            const std::string text = Serialization::WriteValueToString(Tree());
            rapidjson::Document document;
            document.Parse<rapidjson::kParseCommentsFlag>(text.data(), text.size());
            Serialization::Value tree(document);
            benchmark::DoNotOptimize(&tree);
        }
        ReportThroughput(state);
    }

    int ReadLevel(const Serialization::Value& tree, BenchTypes::Level& level)
    {
        return Utility::TypeInfoOf<BenchTypes::Level>().GetTypeData().Deserialize(&level, tree);
    }

    // As the level loader reads: the parsed document, its tree, the reflected objects.
    void BM_ReadReflected(benchmark::State& state)
    {
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(Text().data(),
                                                                                           Text().size());
            const Serialization::Value tree(document);
            BenchTypes::Level level;
            if (ReadLevel(tree, level) != 0 || level.GameObjects.size() != 10000)
                state.SkipWithError("the level did not read back");
            benchmark::DoNotOptimize(level.GameObjects.data());
        }
        ReportThroughput(state);
    }

    // Text straight into a tree (no document), then the reflected objects.
    void BM_ReadReflectedFromText(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Serialization::Value tree;
            Serialization::ReadValueFromString(Text(), tree, "the benchmark text");
            BenchTypes::Level level;
            if (ReadLevel(tree, level) != 0 || level.GameObjects.size() != 10000)
                state.SkipWithError("the level did not read back");
            benchmark::DoNotOptimize(level.GameObjects.data());
        }
        ReportThroughput(state);
    }

    void BM_ReadValueTreeFromText(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Serialization::Value tree;
            Serialization::ReadValueFromString(Text(), tree, "the benchmark text");
            benchmark::DoNotOptimize(&tree);
        }
        ReportThroughput(state);
    }

    // The limit: RapidJSON's own parse into its DOM, no Value tree.
    void BM_PlainRapidJsonParse(benchmark::State& state)
    {
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseCommentsFlag>(Text().data(), Text().size());
            benchmark::DoNotOptimize(&document);
        }
        ReportThroughput(state);
    }
} // namespace

BENCHMARK(BM_WriteValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadValueTreeFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReflected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReflectedFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRapidJsonParse)->Unit(benchmark::kMillisecond);

// Every iteration frees a tree of some megabytes and builds the next. With glibc's default
// thresholds the freed top of the heap goes back to the kernel after most iterations and the
// next tree faults every page in again (about 2,000 faults per read on the development machine),
// so the figures would measure the kernel's page faults and vary with the order of earlier
// frees. The readers and the plain parse therefore run on the heap the game sets up
// (Win32::KeepHeapPages); --default_heap keeps glibc's defaults.
int main(int argc, char** argv)
{
    bool defaultHeap = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string_view(argv[i]) == "--default_heap")
            defaultHeap = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!defaultHeap)
        Win32::KeepHeapPages();
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                for (const char* read : {"BM_ReadValueTree", "BM_ReadValueTreeFromText",
                                                         "BM_ReadReflected", "BM_ReadReflectedFromText"})
                                    recorder.PrintTimeRatio(read, "BM_PlainRapidJsonParse", 3.0);
                            });
}
