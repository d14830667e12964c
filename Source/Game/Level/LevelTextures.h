#pragma once
// The textures of a level: gathered from its "Textures" section, from texture names inside its
// objects (members named like a texture parameter of the materials) and from the JSON files its
// "TextureImports" list, merged and handed to the texture manager before the objects are made.
//
//   DeferredLoad::LevelTextures textures = DeferredLoad::PreloadTextures(document, "Serialization::LoadLevelImpl");
//   // textures.Handles: the level's own textures, to wait on when the level asks for it.
//
// Referenced textures load at once and never expire; textures of earlier levels that nothing
// references any more become expirable. Import paths resolve under the data root. Main thread.
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigFile.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization
{
    // The current level's "TextureImports", kept so that saving writes them back.
    std::vector<std::string>& GetLevelTextureImports();

    namespace DeferredLoad
    {
        struct LevelTextures
        {
            std::vector<std::string> Names;         // everything referenced, sorted, no duplicates
            std::vector<std::string> LevelNames;    // referenced by the level document itself, in order
            std::vector<Graphics::Texture> Handles; // resources of the configurations in LevelNames
            std::vector<std::shared_ptr<Graphics::TextureConfigFile>> Configs; // at most one per name
        };

        // The names of the registered material parameters that hold a texture.
        std::vector<std::string> TextureParameterNames();

        // Reads "TextureImports" into out (emptied first); non-text entries are reported.
        void DeserializeTextureImports(const rapidjson::Value& document, std::string_view name,
                                       std::vector<std::string>& out);
        // Appends the configurations of the document's "Textures" section.
        void GetTextureConfigs(const rapidjson::Value& document,
                               std::vector<std::shared_ptr<Graphics::TextureConfigFile>>& out);
        // Gathers one document and, recursively, its imports; `chain` holds the documents being
        // gathered and ends import cycles.
        void GetLevelTexturesImpl(const rapidjson::Value& document, const std::string& name,
                                  const std::vector<std::string>& parameterNames, LevelTextures& result,
                                  std::vector<std::string>& chain);
        // Gathers a level and merges: names sorted and unique, one configuration per name (the
        // level's own before its imports, earlier imports before later ones).
        LevelTextures GetLevelTextures(const rapidjson::Value& document, const std::string& name);
        // Gathers, logs the summary and asks the texture manager for every texture. Without a
        // texture manager (no graphics) only the gathering happens.
        LevelTextures PreloadTextures(const rapidjson::Value& document, const std::string& name);
    } // namespace DeferredLoad
} // namespace Serialization
