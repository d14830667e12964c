// libFuzzer target: JSON text as a level, prefab, configuration file or the clipboard brings it,
// read into a Value tree (by the text reader and through a parsed document, which must agree),
// then into real reflected types through their records (the generic form) and written back. Bad
// data must be reported, never crash, and whatever is written back must be JSON that reads again.
#include "FuzzSupport.h"

#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    // As Serialization::OpenJSON parses files.
    constexpr unsigned ParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag;

    void CheckWrittenTextReads(const Serialization::Value& value)
    {
        const std::string text = Serialization::WriteValueToString(value);
        Serialization::Value again;
        FuzzSupport::Check(Serialization::ReadValueFromString(text, again, "written text"),
                           "written JSON does not read again");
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Serialization::Value tree;
    if (!Serialization::ReadValueFromString(text, tree, "fuzz input"))
        return 0;
    // The document path (as OpenJSON parses files) reads the same tree.
    rapidjson::Document document;
    document.Parse<ParseFlags>(text.data(), text.size());
    FuzzSupport::Check(!document.HasParseError(), "document parse refuses text the reader accepts");
    FuzzSupport::Check(Serialization::Value(document) == tree, "document and reader trees differ");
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
