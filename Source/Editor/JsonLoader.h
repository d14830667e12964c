#pragma once
// The editor's loaders that turn JSON text or a JSON file into objects of the running level (the
// undo history, the play controls' restore, pasted and imported objects). Main thread only.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace Editor
{
    // Parses the text (comments allowed) and loads it: with fullSwitch the level is replaced by
    // the document's level, otherwise its "GameObjects" join the running level. Never through a
    // loading screen. Text that is not a JSON object loads nothing.
    void LoadFromJSONString(std::string_view text, bool fullSwitch);
    // Reads the open file from its position and adds the document's "GameObjects" to the level;
    // the ids of the created objects are appended to `created` when given.
    void LoadFromJSONFile(std::FILE* file, bool allowLoadingScreen, std::vector<std::uint64_t>* created);
    // LoadFromJSONFile's work on text already read.
    void AddObjectsFromJSONText(std::string_view text, std::vector<std::uint64_t>* created);
} // namespace Editor
