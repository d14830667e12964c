// Value trees through JSON text: writing a tree of 10,000 objects with the project's writer
// settings, and reading that text back into a tree, next to a plain RapidJSON parse of the same
// text (the limit a reader on top of RapidJSON can reach).
#include "Serialization/JsonWriter.h"
#include "Utility/Value.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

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
            document.Parse<rapidjson::kParseCommentsFlag>(Text().data(), Text().size());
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
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRapidJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
