#pragma once
// How the level editor moves data in and out of the running level: the open and save dialogs,
// New, Open, Save and Save As of level files, prefab files (saved from the selection, loaded by
// dialog or from the Create menu's browser of "Prefab/"), Create > Empty GameObject, the
// clipboard operations (objects as JSON text {"GameObjects": [...]}) and the Add Component menu.
//
// Level and prefab paths chosen in a dialog must lie inside the data root; any other path is
// refused with an error line. Operations that change the level set ForceSnapshot so the change is
// recorded for undo. Main thread only, inside the ImGui frame.
#include "Platform/Desktop/FileDialogs.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Editor
{
    extern const std::vector<FileDialogs::Filter> LevelFilter;
    extern const std::vector<FileDialogs::Filter> PrefabFilter;
    extern const std::vector<FileDialogs::Filter> ImageFilter;

    // The chosen path (absolute) or empty text. The folder is relative to the working folder.
    std::string OpenFileDialog(const std::string& folder, const std::vector<FileDialogs::Filter>& filters,
                               const std::string& title);
    std::string SaveFileDialog(const std::string& folder, const std::vector<FileDialogs::Filter>& filters,
                               const std::string& title, const std::string& defaultExtension);
    // The chosen path relative to the data root; nothing (an error line under `function`) when it
    // lies outside.
    std::optional<std::filesystem::path> DataRootRelative(const std::string& chosen, const char* function);

    // The new-level confirmation: requested by File > New and Ctrl+N, drawn by ShowNewLevelPopup.
    void RequestNewLevel();
    bool NewLevelRequested();
    void ShowNewLevelPopup();

    void OpenLevel();
    // Writes the level to its current file (Save As when it has none).
    void Save();
    // Writes the level to a new file, which becomes the current level file.
    void SaveLevelAs();
    void SaveSelectionAsPrefab();
    void LoadPrefab();
    // Adds the prefab file's objects (a path relative to the data root) and selects exactly them;
    // false when the file cannot be opened.
    bool LoadPrefabFile(const std::filesystem::path& path);

    void Copy();
    void Cut();
    void Paste();
    // Copy, then Paste: new copies of the selection, which stays on the originals.
    void Duplicate();
    // The clipboard form of the selected objects.
    std::string SelectionAsJSON();

    // Creates "GameObject" with a Transform at the origin of scale (100, 100) and selects it.
    std::uint64_t CreateEmptyObject();
    void ShowCreateMenu();
    void ShowPrefabBrowser(const std::filesystem::path& folder);
    void ShowAddComponentMenu();
    // Adds a component of the named item ("Health", "Collider Circle", ...) to every selected
    // object that has none of that type; false for a name no item has.
    bool AddComponentToSelection(std::string_view item);
} // namespace Editor
