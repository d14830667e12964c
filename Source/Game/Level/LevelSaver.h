#pragma once
// Level saving: the running level as one JSON document ("Settings", "TextureImports",
// "Textures", "GameObjects"), written to memory for the editor or to a level file, and the
// console commands save, load, restart and game_level.
//
// "Textures" lists the file texture configurations that differ from the default one for their
// name and that this level uses (referenced by its objects), in the texture manager's order.
// Writing an unchanged level twice gives the same text. Main thread only.
#include "Serialization/JsonWriter.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

namespace Graphics
{
    class BaseTextureConfig;
    class TextureManager;
} // namespace Graphics

namespace Serialization
{
    void SerializeLevel(MemoryJsonWriter& writer);
    void SerializeLevel(FileJsonWriter& writer);
    // The level document as text with the level-file settings.
    std::string SerializeLevelToString();

    // One element per configuration of the texture manager worth saving whose name is in `used`,
    // inside the array the caller opened; the manager's completed table is locked meanwhile.
    void SerializeTextureList(Graphics::TextureManager& manager, const std::unordered_set<std::string>& used,
                              MemoryJsonWriter& writer);
    void SerializeTextureList(Graphics::TextureManager& manager, const std::unordered_set<std::string>& used,
                              FileJsonWriter& writer);
    // At most one element for the configuration: file configurations that are not built-in
    // ("_" names) and not the default of their name.
    void SerializeTextures(MemoryJsonWriter& writer, std::shared_ptr<const Graphics::BaseTextureConfig> config);
    void SerializeTextures(FileJsonWriter& writer, std::shared_ptr<const Graphics::BaseTextureConfig> config);

    // The texture names the live objects reference.
    std::unordered_set<std::string> CollectUsedTextureNames();

    // Writes the level to `path` (resolved under the data root) through a temporary file that
    // replaces the target only once fully written; then it is the current level file. False,
    // reported, when anything failed: the old file stays as it was.
    bool SaveLevel(const std::filesystem::path& path);
} // namespace Serialization
