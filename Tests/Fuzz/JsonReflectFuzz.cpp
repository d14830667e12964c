// libFuzzer target: JSON text as a level, prefab or configuration file brings it, read into real
// reflected types through their records (the generic form), then written back. Bad data must be
// reported, never crash, and whatever is written back must be JSON that reads again.
#include "FuzzSupport.h"

#include "Engine/Components/Bomb.h"
#include "Engine/Components/CharacterInput.h"
#include "Engine/Components/Follow.h"
#include "Engine/Components/Health.h"
#include "Engine/Components/MovementC.h"
#include "Engine/Components/NodeMap.h"
#include "Engine/Components/ReviveEffect.h"
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
    constexpr unsigned ParseFlags = rapidjson::kParseCommentsFlag; // as Serialization::OpenJSON reads files

    void CheckWrittenTextReads(const Serialization::Value& value)
    {
        const std::string text = Serialization::WriteValueToString(value);
        rapidjson::Document again;
        again.Parse<ParseFlags>(text.data(), text.size());
        FuzzSupport::Check(!again.HasParseError(), "written JSON does not parse again");
    }

    // Reads the value into a default T through T's record and writes the result back.
    template <class T> void ReadInto(const Serialization::Value& in)
    {
        const Utility::ReflectTypeInfo& type = Utility::TypeInfoOf<T>();
        T object{};
        const int result = type.GetTypeData().Deserialize(&object, in);
        FuzzSupport::Check(result >= 0 && result <= 2, "Deserialize returned an unknown result");
        Serialization::Value out;
        type.GetTypeData().Serialize(&object, out);
        CheckWrittenTextReads(out);
    }

    // The whole document, and the member named after the type when the document is an object.
    template <class T> void ReadTyped(const Serialization::Value& tree, std::string_view key)
    {
        ReadInto<T>(tree);
        if (tree.IsObject())
            if (const Serialization::Value* member = tree.Find(key))
                ReadInto<T>(*member);
    }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rapidjson::Document document;
    document.Parse<ParseFlags>(reinterpret_cast<const char*>(data), size);
    if (document.HasParseError())
        return 0;
    const Serialization::Value tree(document);
    CheckWrittenTextReads(tree);

    ReadTyped<Engine::Bomb>(tree, "Bomb");
    ReadTyped<Engine::Follow>(tree, "Follow");
    ReadTyped<Engine::ReviveEffect>(tree, "ReviveEffect");
    ReadTyped<Engine::MovementC>(tree, "MovementC");
    ReadTyped<Engine::CharacterInput>(tree, "CharacterInput");
    ReadTyped<std::vector<Engine::Health::StatusIcon>>(tree, "Status Icons");
    ReadTyped<std::vector<Engine::Health::HealthUIShake>>(tree, "UI Shake");
    ReadTyped<Engine::NodeMap::ENEMYTYPES>(tree, "Enemy Type");
    ReadTyped<std::map<std::string, std::vector<glm::vec4>>>(tree, "map");
    ReadTyped<std::optional<std::int8_t>>(tree, "optional");
    ReadTyped<std::vector<std::uint64_t>>(tree, "numbers");
    return 0;
}
