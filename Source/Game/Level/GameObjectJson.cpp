/*
 * Writes and reads game objects in their JSON object form, driving both directions from one table
 * of component rows built once in writing-position order. Writing walks that table, finds each
 * component the object holds through the component registry, and calls the row's writer. Reading
 * creates the object, applies "Name" and the CameraTarget marker under "Properties", then hands
 * every other member to the row with the same key, each inside its own exception guard. The batch
 * reader times each object with one ScopeTimer lap. The string reader parses iteratively and holds
 * a MaterialShareScope, so material forms that are equal across the whole batch are read only
 * once.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/GameObjectJson.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/GameObjectStore.h"
#include "Game/ComponentTypes.h"
#include "Game/Level/ComponentRows.h"
#include "Game/World/CameraTarget.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/ReflectTypeInfo.h"
#include "Utility/ScopeTimer.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <exception>

namespace Serialization
{
    namespace ComponentRows
    {
        // Shared by the reflected reads that get a nonzero result; the context supplies the object
        // and component names for the message.
        void ReportGenericFailure(std::string_view function, const ReadContext& context)
        {
            Utility::LogError() << "Failure in " << function << "()"
                                << " reading \"" << context.Component << "\" of GameObject \"" << context.ObjectName
                                << "\"" << std::endl;
        }
    } // namespace ComponentRows

    namespace
    {
        using Row = ComponentRow;

        // The object form's component members, in writing order.
        const std::vector<Row>& Rows()
        {
            // A function-local static, built on the first call and kept for the program's life.
            // Its order, taken from each type's WritePosition, fixes the member order of every
            // written object and of ComponentJsonNames.
            static const std::vector<Row> rows = []
            {
                std::vector<Row> inOrder;
                for (const Engine::ComponentType* type :
                     Engine::GetComponentTypesInOrder(&Engine::ComponentType::WritePosition))
                    inOrder.push_back(type->JsonRow());
                return inOrder;
            }();
            return rows;
        }

        // A linear scan that compares keys byte for byte and returns the first match. It returns
        // null for an unknown member so that the caller can report and skip it.
        const Row* FindRow(std::string_view key)
        {
            for (const Row& row : Rows())
                if (row.Key == key)
                    return &row;
            return nullptr;
        }

        // Reads one component member inside its own guard and attaches what was read.
        void ReadComponent(Engine::GameObject& object, const Row& row, const JsonValue& value)
        {
            // These two names label every error and warning reported while this component is read.
            const ReadContext context{object.GetName(), row.Key};
            std::int64_t index = -1;
            try
            {
                // Hand-written readers expect an object, so a value of the wrong JSON kind is
                // refused here, before the reader runs. Rows with NeedsObject false accept any
                // value.
                if (row.NeedsObject)
                    JsonIn::AsObject(value, row.Key);
                index = row.Read(value, context);
            }
            catch (const std::exception& error)
            {
                // The early return keeps SetComponent from running, so nothing is attached for
                // this member; the caller goes on with the object's other members.
                Utility::LogError() << "Serialization::DeserializeGameObject"
                                    << "(): GameObject \"" << object.GetName() << "\": component \"" << row.Key
                                    << "\" skipped: " << error.what() << std::endl;
                return;
            }
            catch (...)
            {
                // Throws of any other type are caught too, so one reader cannot abort the whole
                // object.
                Utility::LogError() << "Serialization::DeserializeGameObject"
                                    << "(): GameObject \"" << object.GetName() << "\": component \"" << row.Key
                                    << "\" skipped: its reader failed" << std::endl;
                return;
            }
            // Reached only when the reader returned without throwing.
            object.SetComponent(row.TypeId(), index);
        }

        // Wraps the concrete writer in a JsonOut and writes one object through the common
        // overload; the unique_ptr frees the wrapper when the object is done.
        template <class Writer> void SerializeWith(std::string_view name, std::uint64_t id, Writer& writer)
        {
            const std::unique_ptr<JsonOut> out = JsonOut::Over(writer);
            SerializeGameObject(name, id, *out);
        }
    } // namespace

    void SerializeGameObject(std::string_view name, std::uint64_t id, JsonOut& out)
    {
        // The written name stops at the first NUL byte, so "Door\0x" is written as "Door". The
        // same shown name labels every error context below.
        const std::string_view shownName = name.substr(0, name.find('\0'));
        out.SetContext(shownName, "Name");
        out.StartObject();
        out.MemberString("Name", shownName);
        // "Properties" is always written empty; the reader only looks inside it for a CameraTarget
        // member.
        out.Key("Properties");
        out.StartObject();
        out.EndObject();
        const auto& registry = Engine::GetComponentRegistry();
        // Writers only read: the object found once stays valid for the whole object.
        const Engine::GameObject& object = Engine::GetGameObject(id);
        // Counts the components actually emitted, for the check after the loop.
        std::size_t written = 0;
        for (const Row& row : Rows())
        {
            const std::uint64_t typeId = row.TypeId();
            const std::int64_t index = object.GetComponentIndex(typeId);
            // Skips types the object lacks (negative index) and type ids that would index past the
            // end of the registry.
            if (index < 0 || typeId >= registry.size())
                continue;
            // Null when the pool has nothing at that index. Such a component is skipped and then
            // shows up in the count mismatch below.
            const Engine::Component* component = registry[typeId].Get(static_cast<std::uint64_t>(index));
            if (!component)
                continue;
            out.SetContext(shownName, row.Key);
            row.Write(*component, out);
            ++written;
        }
        // A component the object holds but that was not written makes the counts differ, and the
        // whole object is dumped to the error log; the form is still closed.
        if (written != object.GetComponentCount())
            Utility::LogError() << "ERROR: GameObject Failed to Serialize\n" << object << std::flush;
        out.EndObject();
    }

    void SerializeGameObject(std::string_view name, std::uint64_t id, MemoryJsonWriter& writer)
    {
        SerializeWith(name, id, writer);
    }
    void SerializeGameObject(std::string_view name, std::uint64_t id, FileJsonWriter& writer)
    {
        SerializeWith(name, id, writer);
    }

    namespace
    {
        // data() is handed to ScopeTimer as a C string, which works because this view comes from a
        // NUL-terminated literal.
        constexpr std::string_view ObjectTimerName = "Serialization::DeserializeGameObject";
        // An object that takes longer than a frame is reported.
        constexpr std::int64_t ObjectTimerThreshold = 16'666'700;

        std::uint64_t ReadGameObject(const rapidjson::Value& entry)
        {
            // A non-object entry returns 0 before any object is created; callers take 0 to mean
            // that nothing was made.
            RC_FAIL_COND_V_MSG(!entry.IsObject(), 0,
                               "Serialization::DeserializeGameObject(): A GameObject entry must be a JSON object; the "
                               "entry is skipped");
            // The object exists from here on, even if every one of its components later fails.
            const std::uint64_t id = Engine::CreateGameObject();
            Engine::GameObject& object = Engine::GetGameObject(id);
            const JsonValue* name = JsonIn::Find(entry, "Name");
            // Without a text name the object keeps its default name, which is logged. String drops
            // everything from an embedded NUL onward.
            if (name && name->IsString())
                object.SetName(JsonIn::String(*name, "Name"));
            else
                Utility::LogError() << "Serialization::DeserializeGameObject"
                                    << "(): A GameObject entry without a text \"Name\" is named \"" << object.GetName()
                                    << "\"" << std::endl;

            // A "CameraTarget" member attaches a default CameraTarget; its value is not read, and
            // the other members of "Properties" are ignored.
            if (const JsonValue* properties = JsonIn::Find(entry, "Properties"))
                if (properties->IsObject() && JsonIn::Has(*properties, "CameraTarget"))
                    object.SetComponent(
                        Engine::ComponentPool<Engine::CameraTarget>::TypeId(),
                        static_cast<std::int64_t>(Engine::ComponentPool<Engine::CameraTarget>::Create()));

            // Members are handled in document order, so "Name" may come after components, and
            // components are attached in the order they appear rather than in writing order.
            for (const auto& member : entry.GetObject())
            {
                const std::string_view key(member.name.GetString(), member.name.GetStringLength());
                if (JsonIn::IsKey(key, "Name") || JsonIn::IsKey(key, "Properties"))
                    continue;
                const Row* row = FindRow(key);
                if (!row)
                {
                    // An unknown member is logged, and the rest of the object is still read.
                    Utility::LogError() << "ERROR: Component cannot be Deserialized! - " << key << std::endl;
                    continue;
                }
                ReadComponent(object, *row, member.value);
            }
            return id;
        }
    } // namespace

    std::uint64_t DeserializeGameObject(const rapidjson::Value& entry)
    {
        // The timer spans this one object and reports it only when it runs past the threshold.
        Utility::ScopeTimer timer(ObjectTimerName.data());
        timer.threshold = ObjectTimerThreshold;
        return ReadGameObject(entry);
    }

    void DeserializeGameObjects(const rapidjson::Value& entries, std::vector<std::uint64_t>* created)
    {
        // One lap per object: the end of one object's read is the start of the next's. As with
        // the timer of a single object, an object whose read throws is not reported.
        Utility::ScopeTimer timer(ObjectTimerName.data());
        timer.threshold = ObjectTimerThreshold;
        for (const auto& entry : entries.GetArray())
        {
            const std::uint64_t id = ReadGameObject(entry);
            // A lap is taken after every entry, including a non-object entry that created nothing.
            timer.Lap();
            // Id 0 marks a skipped entry, so no id is recorded for it.
            if (id != 0 && created)
                created->push_back(id);
        }
        // Every object was timed by its own lap.
        timer.active = false;
    }

    // Each id must name an existing object, and each object is written under its current name.
    std::string WriteGameObjectsToString(const std::vector<std::uint64_t>& ids)
    {
        rapidjson::StringBuffer buffer;
        MemoryJsonWriter writer(buffer);
        ConfigureJsonWriter(writer);
        const std::unique_ptr<JsonOut> out = JsonOut::Over(writer);
        // Every object is written through the one shared JsonOut, so all of them land in the same
        // array.
        out->StartObject();
        out->Key("GameObjects");
        out->StartArray();
        for (const std::uint64_t id : ids)
            SerializeGameObject(Engine::GetGameObject(id).GetName(), id, *out);
        out->EndArray();
        out->EndObject();
        // The length comes from GetSize, so the copy does not depend on a terminating NUL.
        return std::string(buffer.GetString(), buffer.GetSize());
    }

    std::vector<std::uint64_t> ReadGameObjectsFromString(std::string_view text, std::string_view source)
    {
        std::vector<std::uint64_t> ids;
        // The iterative parse keeps its state on the heap, so no text can exhaust the stack here;
        // the readers below are safe at any depth too (the UI tree is capped, every other form
        // has a fixed shape, and generic values convert without recursion).
        rapidjson::Document document;
        // Comments in the text are accepted.
        document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
        // On a parse error, nothing is created and the empty list is returned; the message names
        // the source and the byte offset.
        RC_FAIL_COND_V_MSG(document.HasParseError(), ids,
                           "Cannot parse " << source << ": " << rapidjson::GetParseError_En(document.GetParseError())
                                           << " (at byte offset " << document.GetErrorOffset() << ")");
        const JsonValue* objects = document.IsObject() ? JsonIn::Find(document, "GameObjects") : nullptr;
        RC_FAIL_COND_V_MSG(!objects || !objects->IsArray(), ids, source << " has no \"GameObjects\" array");
        ids.reserve(objects->Size());
        // Held for the whole batch, so materials with identical JSON in different objects are read
        // once and then copied.
        const MaterialShareScope sharing;
        DeserializeGameObjects(*objects, &ids);
        return ids;
    }
    // Built from the same rows, so the names come in the order the members are written.
    std::vector<std::string_view> ComponentJsonNames()
    {
        std::vector<std::string_view> names;
        for (const Row& row : Rows())
            names.push_back(row.Key);
        return names;
    }
} // namespace Serialization
