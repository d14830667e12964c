/*
 * Implements the editor's file and clipboard actions. Dialog requests get an absolute start
 * folder, and chosen paths are made relative to the data root, and refused outside it, before any
 * level or prefab is loaded or saved. Copy, cut, paste and duplicate move the selection through
 * the system clipboard as {"GameObjects": [...]} JSON text. Most actions first stop the level when
 * it is Playing, and those that change the level set ForceSnapshot. A file-local flag carries a
 * New request from the menu to the confirmation popup, which is drawn every frame until it is
 * answered.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Sections: dialogs and paths; New; level files; prefabs; clipboard; Create menu. The Add Component
// menu, which names every component type, is AddComponentMenu.cpp.
#include "Editor/EditorFiles.h"

#include "Audio/AudioEngine.h"
#include "Editor/FilePicker.h"
#include "Editor/JsonLoader.h"
#include "Editor/PlayControls.h"
#include "Editor/SaveErrors.h"
#include "Editor/Selection.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/LogicEvents.h"
#include "Engine/Transform.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSaver.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Platform/Desktop/Desktop.h"
#include "Serialization/OpenJSON.h"
#include "Utility/Assert.h"
#include "Utility/DataPath.h"
#include "Utility/FileReader.h"
#include "Utility/FileWriter.h"
#include "Utility/Log.h"

#include <imgui.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace Editor
{
    // Each filter pairs a label with semicolon-separated patterns. The "Any Files" entry lets any
    // file be picked; its location is still checked by DataRootRelative.
    const std::vector<FileDialogs::Filter> LevelFilter{{"Level Files", "*.json;*.jsonc;*.lvl"}, {"Any Files", "*.*"}};
    const std::vector<FileDialogs::Filter> PrefabFilter{{"Prefab Files", "*.json;*.jsonc;*.prefab"},
                                                        {"Any Files", "*.*"}};
    // No catch-all entry here, so only the listed image types are offered.
    const std::vector<FileDialogs::Filter> ImageFilter{{"Image Files", "*.png;*.jpg;*.dds;*.tga;*.bmp"}};

    namespace
    {
        // A relative folder: the dialogs make it absolute, while the Create menu's browser lists
        // it as it stands, relative to the working folder.
        constexpr const char* k_PrefabFolder = "Prefab";
        // Set by RequestNewLevel and cleared only by the popup's Yes or No, so the popup returns
        // each frame until it is answered.
        bool s_NewLevelRequested = false;

        // Only Playing is stopped; any other play state is left as it is.
        void StopWhilePlaying()
        {
            if (PlayState == Playing)
                Stop();
        }

        FileDialogs::Request MakeRequest(bool save, const std::string& folder,
                                         const std::vector<FileDialogs::Filter>& filters, const std::string& title)
        {
            FileDialogs::Request request;
            request.Save = save;
            std::error_code ec;
            // When absolute() fails, its error_code form yields an empty path, which then becomes
            // the request's folder.
            request.Folder = std::filesystem::absolute(folder, ec).string();
            request.Filters = filters;
            request.Title = title;
            return request;
        }

        // The selected objects as {"GameObjects": [...]}, in selection order.
        std::string WriteObjects(const std::vector<std::uint64_t>& ids)
        {
            rapidjson::StringBuffer buffer;
            Serialization::MemoryJsonWriter writer(buffer);
            Serialization::ConfigureJsonWriter(writer);
            writer.StartObject();
            writer.Key("GameObjects");
            // Ids that no longer exist are skipped, so an empty or fully stale selection still
            // yields {"GameObjects": []}.
            writer.StartArray();
            // A level switch's loading screen belongs to no level and is never copied or saved.
            for (std::uint64_t id : ids)
                if (Engine::GameObjectExists(id) && !Serialization::DeferredLoad::IsLoadingScreenObject(id))
                    Serialization::SerializeGameObject(Engine::GetGameObject(id).GetName(), id, writer);
            writer.EndArray();
            writer.EndObject();
            return std::string(buffer.GetString(), buffer.GetSize());
        }
    } // namespace

    // ---- Dialogs and paths ----

    std::string OpenFileDialog(const std::string& folder, const std::vector<FileDialogs::Filter>& filters,
                               const std::string& title)
    {
        // Callers treat the empty text that Show returns as a cancelled dialog.
        return FileDialogs::Show(MakeRequest(false, folder, filters, title));
    }

    std::string SaveFileDialog(const std::string& folder, const std::vector<FileDialogs::Filter>& filters,
                               const std::string& title, const std::string& defaultExtension)
    {
        FileDialogs::Request request = MakeRequest(true, folder, filters, title);
        // Only saves get a default extension; levels and prefabs both pass ".json".
        request.DefaultExtension = defaultExtension;
        return FileDialogs::Show(request);
    }

    std::optional<std::filesystem::path> DataRootRelative(const std::string& chosen, const char* function)
    {
        std::error_code ec;
        const std::filesystem::path root = std::filesystem::weakly_canonical(Utility::DataRootFolder(), ec);
        const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(chosen, ec), ec);
        const std::filesystem::path relative = full.lexically_relative(root);
        std::string error;
        // The path is outside the root on any filesystem error, on an empty relative path
        // (lexically_relative gives one when the root names differ, e.g. another drive), or when
        // it starts with "..". A path inside the root can still be refused by ResolveDataPath, and
        // that refusal's text becomes the error.
        if (ec || relative.empty() || *relative.begin() == "..")
            error = "\"" + chosen + "\" is not inside the data folder";
        else if (const Utility::DataPath resolved = Utility::ResolveDataPath(relative.generic_string());
                 resolved.Refused())
            error = resolved.error;
        // On error the message names the caller's function and the result is empty.
        RC_FAIL_COND_V_MSG(!error.empty(), std::nullopt, function << "(): " << error);
        // For a data root of /data and a chosen /data/levels/a.json this is "levels/a.json". A
        // chosen /other/a.json gives "../other/a.json" and is refused above.
        return relative;
    }

    // ---- New ----

    void RequestNewLevel() { s_NewLevelRequested = true; }
    bool NewLevelRequested() { return s_NewLevelRequested; }

    void ShowNewLevelPopup()
    {
        // OpenPopup runs on every frame while the request stands, so the modal stays up until it
        // is answered.
        if (!s_NewLevelRequested)
            return;
        ImGui::OpenPopup("Confirm Action");
        // EndPopup may only follow a BeginPopupModal that returned true, hence the early return on
        // frames it is not shown.
        if (!ImGui::BeginPopupModal("Confirm Action", nullptr,
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_AlwaysAutoResize))
            return;
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "Are you sure?\nThis will delete any unsaved progress.");
        if (ImGui::Button("Yes"))
        {
            // Yes clears the current level path, so the next Save asks for a file. It also sets
            // the destroy flag on every object in the store and empties the selection so it names
            // none of them.
            Serialization::CurrentLevelPath().clear();
            for (auto& [id, object] : Engine::GetGameObjectStore())
                object.SetDestroyFlag(true);
            ClearSelection();
            s_NewLevelRequested = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        // No only withdraws the request; the level is left untouched.
        if (ImGui::Button("No"))
        {
            s_NewLevelRequested = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    // ---- Level files ----

    void OpenLevel()
    {
        const RetryScope retry(&OpenLevel);
        StopWhilePlaying();
        // The camera is moved to the origin before the dialog, and only when a renderer exists, so
        // this also happens when the dialog is cancelled.
        if (Graphics::HasRenderer())
            Graphics::GetRenderer().SetCameraPosition({0.0f, 0.0f});
        const std::string chosen = OpenFileDialog("levels", LevelFilter, "Browse for Level...");
        if (chosen.empty())
            return;
        const std::optional<std::filesystem::path> path = DataRootRelative(chosen, "Editor::OpenLevel");
        // A path outside the data root or a failed load ends here, leaving the selection and the
        // sounds as they were.
        if (!path || !Serialization::LoadLevel(*path))
            return;
        // After a successful load, logic events are broadcast once with 0, the old selection is
        // dropped and every sound under "bus:/" is stopped.
        Engine::BroadcastLogicEvents(0.0f);
        ClearSelection();
        AudioEngine::StopAllBusEvents("bus:/", false);
    }

    void Save()
    {
        StopWhilePlaying();
        // A level that was never saved has no path, so Save falls through to Save As.
        if (Serialization::CurrentLevelPath().empty())
        {
            SaveLevelAs();
            return;
        }
        // The start time is taken before the save, so the sleep below only pads the total to 100
        // ms. A 30 ms save waits 70 ms more; a 150 ms save does not wait, because sleep_until
        // returns at once for a past time.
        const auto start = std::chrono::steady_clock::now();
        const Desktop::WaitCursor cursor;
        const std::filesystem::path path = Serialization::CurrentLevelPath();
        RunSave(path.string(), [&] { return Serialization::SaveLevel(path); });
        // The wait cursor shows long enough to be seen.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
    }

    void SaveLevelAs()
    {
        const RetryScope retry(&SaveLevelAs);
        StopWhilePlaying();
        // The dialog starts in "levels" with ".json" as the default extension; a cancelled dialog
        // leaves the current level path unchanged.
        const std::string chosen = SaveFileDialog("levels", LevelFilter, "Save Level...", ".json");
        if (chosen.empty())
            return;
        // The saved file becomes the current level file, so a later Save writes it again.
        RunSave(chosen,
                [&]
                {
                    // The data-root check runs inside the save callable, so a path outside the
                    // root counts as a failed save for RunSave.
                    const std::optional<std::filesystem::path> path = DataRootRelative(chosen, "Editor::SaveLevelAs");
                    return path && Serialization::SaveLevel(*path);
                });
    }

    // ---- Prefabs ----

    void SaveSelectionAsPrefab()
    {
        const RetryScope retry(&SaveSelectionAsPrefab);
        StopWhilePlaying();
        // The selected objects belong to the level that a pending switch replaces.
        RC_FAIL_COND_MSG(Serialization::IsLevelSwitchPending(),
                         "Editor::SaveSelectionAsPrefab(): No prefab was saved: a level switch is running and "
                         "replaces the selected objects; save the prefab once the new level is in");
        // The level-switch check above runs before this dialog, so no dialog opens while a switch
        // is pending.
        const std::string chosen = SaveFileDialog(k_PrefabFolder, PrefabFilter, "Save Prefab...", ".json");
        // The empty selection is checked only after the dialog, so a file can be picked and then
        // nothing is written.
        if (chosen.empty() || Selection.empty())
            return;
        RunSave(chosen,
                [&]
                {
                    const std::optional<std::filesystem::path> path =
                        DataRootRelative(chosen, "Editor::SaveSelectionAsPrefab");
                    if (!path)
                        return false;
                    // The relative path is resolved again to get the target file; a refusal's
                    // error text becomes the reason in the warning.
                    const Utility::DataPath target = Utility::ResolveDataPath(path->generic_string());
                    std::string why = target.error;
                    // The JSON is built from the selection's current ids. Any reason the write
                    // reports goes into why, replacing the resolve error.
                    if (!target.Refused() &&
                        Utility::WriteFileAtomically(target.path, WriteObjects(Selection.Ids()), &why))
                        return true;
                    // A failure logs an info line and a warning with the reason, then reports
                    // false to RunSave.
                    Utility::LogInfo() << "File couldn't be opened! - " << chosen << std::endl;
                    Utility::LogWarn() << "Editor::SaveSelectionAsPrefab(): " << chosen << " was not saved: " << why
                                       << std::endl;
                    return false;
                });
    }

    bool LoadPrefabFile(const std::filesystem::path& path)
    {
        // Listed entries may be anything: only a regular file is read, and a FIFO never blocks.
        const Utility::DataPath resolved = Utility::ResolveDataPath(path.generic_string());
        std::string text;
        std::string why = resolved.error;
        // The file must be found and must fit within Utility::k_DataFileLimit. When neither step
        // gave a reason, the message falls back to the ENOENT text.
        if (!resolved.Found() || !Utility::ReadFileText(resolved.path, Utility::k_DataFileLimit, text, &why))
        {
            Utility::LogInfo() << "File " << path.string() << " couldn't be opened! - "
                               << (why.empty() ? std::strerror(ENOENT) : why) << std::endl;
            return false;
        }
        std::vector<std::uint64_t> created;
        // The ids of the added objects are collected here. The old selection is then cleared and
        // each new id is selected in turn.
        AddObjectsFromJSONText(text, &created);
        ClearSelection();
        for (std::uint64_t id : created)
            SelectObject(id, true);
        // As after opening a level, logic events are broadcast once with 0, and ForceSnapshot is
        // set for the added objects.
        Engine::BroadcastLogicEvents(0.0f);
        ForceSnapshot = true;
        return true;
    }

    void LoadPrefab()
    {
        const RetryScope retry(&LoadPrefab);
        StopWhilePlaying();
        const std::string chosen = OpenFileDialog(k_PrefabFolder, PrefabFilter, "Browse for Prefab...");
        if (chosen.empty())
            return;
        // A path outside the data root is reported by DataRootRelative, and nothing is loaded.
        if (const std::optional<std::filesystem::path> path = DataRootRelative(chosen, "Editor::LoadPrefab"))
            LoadPrefabFile(*path);
    }

    // ---- Clipboard ----

    std::string SelectionAsJSON() { return WriteObjects(Selection.Ids()); }

    void Copy()
    {
        // ForceSnapshot is set even with nothing selected; only a non-empty selection replaces the
        // clipboard text.
        ForceSnapshot = true;
        if (!Selection.empty())
            Desktop::SetClipboardText(SelectionAsJSON());
    }

    void Cut()
    {
        ForceSnapshot = true;
        if (Selection.empty())
            return;
        // Copy runs before DestroySelected so the clipboard holds the objects before they are
        // destroyed.
        Copy();
        DestroySelected();
    }

    void Paste()
    {
        ForceSnapshot = true;
        const std::optional<std::string> text = Desktop::GetClipboardText();
        if (!text)
            return;
        rapidjson::Document document;
        // The text must parse as a JSON object with a "GameObjects" array before
        // LoadFromJSONString reads it again. Any other clipboard text, such as plain words, is
        // ignored.
        if (!Serialization::ParseJSONText(*text, document) || !document.IsObject())
            return;
        const auto objects = document.FindMember("GameObjects");
        if (objects == document.MemberEnd() || !objects->value.IsArray())
            return;
        LoadFromJSONString(*text, false);
        Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.0f);
    }

    void Duplicate()
    {
        ForceSnapshot = true;
        // Copy replaces the clipboard, so whatever was copied before is lost. With an empty
        // selection Copy leaves the clipboard as it was, and Paste inserts its old contents.
        Copy();
        Paste();
    }

    // ---- Create menu ----

    std::uint64_t CreateEmptyObject()
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Engine::GameObject& object = Engine::GetGameObject(id);
        object.SetName("GameObject");
        // The Transform is created in its pool with position (0, 0, 0), size (100, 100) and
        // rotation 0. Its pool index is stored on the object as a signed 64-bit value under the
        // Transform type id.
        const std::uint64_t index =
            Engine::ComponentPool<Engine::Transform>::Create(glm::vec3(0.0f), glm::vec2(100.0f, 100.0f), 0.0f);
        object.SetComponent(Engine::ComponentPool<Engine::Transform>::TypeId(), static_cast<std::int64_t>(index));
        SelectObject(id, false);
        ForceSnapshot = true;
        return id;
    }

    void ShowCreateMenu()
    {
        // BeginMenu returns false while the menu is closed, and EndMenu must then not be called.
        if (!ImGui::BeginMenu("Create"))
            return;
        if (ImGui::MenuItem("Empty GameObject"))
            CreateEmptyObject();
        ImGui::Separator();
        // The "Prefab" folder is browsed relative to the working folder, below a separator.
        ShowPrefabBrowser(k_PrefabFolder);
        ImGui::EndMenu();
    }

    void ShowPrefabBrowser(const std::filesystem::path& folder)
    {
        std::error_code ec;
        // A missing or unreadable folder shows nothing; ec takes the error instead of an
        // exception.
        if (!std::filesystem::is_directory(folder, ec))
            return;
        // Sorted, so the menu reads the same on every run; entries that cannot be read are left out.
        std::vector<std::filesystem::directory_entry> entries;
        // increment(ec) is the non-throwing step. Iteration stops at the first error and keeps the
        // entries read so far.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        // Entries sort by path, so "Boss.json" comes before "enemy.json" because upper case sorts
        // first.
        std::sort(entries.begin(), entries.end());
        for (const std::filesystem::directory_entry& entry : entries)
        {
            const std::string label = entry.path().filename().string();
            // A folder becomes a submenu filled by recursion, so nested folders give nested menus.
            // Anything else, including an entry whose type cannot be read, is a menu item that
            // loads it as a prefab whatever its extension.
            if (entry.is_directory(ec))
            {
                if (ImGui::BeginMenu(label.c_str()))
                {
                    ShowPrefabBrowser(entry.path());
                    ImGui::EndMenu();
                }
            }
            else if (ImGui::MenuItem(label.c_str()))
                LoadPrefabFile(entry.path());
        }
    }
} // namespace Editor
