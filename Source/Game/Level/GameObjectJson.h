#pragma once
// The JSON form of a game object: "Name", an empty "Properties" and one member per component, in
// the fixed order of component types, each in its component's own form (ComponentJson.h).
//
//   SerializeGameObject(object.GetName(), id, writer);   // one object form at the writer's place
//   std::uint64_t id = DeserializeGameObject(entry);      // a new object from one parsed form
//
// Reading never trusts the text. Members are found by key ("Name" may come after components).
// Each component is read inside its own guard: a member that cannot be read (wrong JSON type,
// missing required member, integer out of range, short array, a value its component refuses) is
// reported with the object and the component and skipped, leaving nothing half-made in any
// pool; the rest of the object is read. Main thread only.
#include "Game/Level/JsonOut.h"
#include "Serialization/JsonWriter.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization
{
    void SerializeGameObject(std::string_view name, std::uint64_t id, JsonOut& out);
    void SerializeGameObject(std::string_view name, std::uint64_t id, MemoryJsonWriter& writer);
    void SerializeGameObject(std::string_view name, std::uint64_t id, FileJsonWriter& writer);

    // Creates one object from its form and returns its id. An entry that is not a JSON object is
    // reported and creates nothing (0 is returned).
    std::uint64_t DeserializeGameObject(const rapidjson::Value& entry);
    // Each entry of the array in turn, as DeserializeGameObject (with the same report of an object
    // that takes longer than a frame); the ids of the objects made are appended to created when
    // it is given.
    void DeserializeGameObjects(const rapidjson::Value& entries, std::vector<std::uint64_t>* created);

    // The document {"GameObjects": [object forms]} of the objects, in the order given (the shape of
    // prefab files and of the editor's clipboard).
    std::string WriteGameObjectsToString(const std::vector<std::uint64_t>& ids);
    // Parses such a document and creates its objects in order; returns their ids. Text that does
    // not parse, or without a "GameObjects" array, is reported (naming source) and creates nothing.
    std::vector<std::uint64_t> ReadGameObjectsFromString(std::string_view text, std::string_view source);

    // The member names under which the object form stores its component types, in writing order.
    std::vector<std::string_view> ComponentJsonNames();
} // namespace Serialization
