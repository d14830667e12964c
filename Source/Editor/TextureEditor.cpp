// The texture editor window and the property inspector's texture field.
//
//   1. the texture list: collecting, filtering, ordering
//   2. previews
//   3. the window: menu bar, list, properties
//   4. the texture field (Inspector::EditTexture)
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/TextureEditor.h"

#include "Editor/DeferredRelease.h"
#include "Editor/Gui.h"
#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace Editor
{
    namespace
    {
        // Read every frame by ShowTextureEditorWindow: any non-zero value shows the window. The
        // window's close button writes 0 to it, and the texture field's "<Open Texture Editor>"
        // entry writes 1.
        Utility::ConVar editor_tex("editor_tex", "0", "Shows the texture editor.");

        // Each list row's height, and the largest height its preview may take; PreviewSize derives
        // the preview's width from it.
        constexpr float k_RowHeight = 200.0f;
        // The longer side of the enlarged preview shown in a tooltip while a row's image is
        // hovered.
        constexpr float k_TooltipSide = 512.0f;

        // A null resource adds nothing. Touch runs before the atom is read, so an expired resource
        // is queued to load again while its current config, data and state go into the list.
        void AppendSnapshot(const Graphics::BaseResource::SharedResource& resource,
                            std::vector<Graphics::ResourceSnapshot>& out)
        {
            if (!resource)
                return;
            resource->Touch();
            const auto atom = resource->GetAtom(false);
            out.push_back({atom->Config, atom->Data, atom->State});
        }

        // The error texture's view and size: the preview of a texture without data.
        struct Preview
        {
            Graphics::UnknownPtr<ID3D11ShaderResourceView> View;
            // Width and height default to 1, so an empty preview gives aspect 1 instead of a
            // division by zero in the list.
            float Width = 1.0f;
            float Height = 1.0f;
        };

        // Without an error texture, or while its data is not loaded, the default is returned: a
        // null view of 1 x 1.
        Preview ErrorPreview()
        {
            Preview preview;
            auto& manager = Graphics::GetTextureManager();
            if (!manager.m_ErrorTexture)
                return preview;
            if (const auto data = manager.m_ErrorTexture->GetTypedSnapshot().Data)
                preview = {data->GetShaderResourceView(), float(data->m_Resolution.x), float(data->m_Resolution.y)};
            return preview;
        }

        // A texture with a z resolution above 1 is an array, and it gets a view of the one slice
        // picked by time. Any other texture uses its own view. Both cases use resolution x and y
        // as the size.
        Preview PreviewOf(const Graphics::TextureData* data, const Preview& fallback)
        {
            if (!data)
                return fallback;
            const float width = float(data->m_Resolution.x), height = float(data->m_Resolution.y);
            if (data->m_Resolution.z <= 1)
                return {data->GetShaderResourceView(), width, height};
            return {AutoSelectSingleFrame(data->m_Texture.Get()), width, height};
        }

        // ImGui receives the raw view pointer as its texture id; the id itself holds no reference
        // to the view.
        ImTextureID Id(const Graphics::UnknownPtr<ID3D11ShaderResourceView>& view)
        {
            return static_cast<ImTextureID>(view.Get());
        }
    } // namespace

    // A function-local static, built on the first call and kept for the whole run. The window, the
    // list and the properties pane all share it.
    TextureEditorState& GetTextureEditorState()
    {
        static TextureEditorState state;
        return state;
    }

    // ---- 1. the texture list ----

    std::vector<Graphics::ResourceSnapshot> CollectTextures(Graphics::BaseResourceManager& manager)
    {
        // The resources are copied out under each table's lock and touched after it: touching an
        // expired resource moves it from the completed table to the pending one, which must not
        // happen under a walk of the table. A load finishing between the two walks could list a
        // resource twice; each is listed once.
        std::vector<Graphics::BaseResource::SharedResource> resources;
        {
            // Pending entries keep their resource inside a group, so the group's Resource member
            // is what gets collected.
            const std::lock_guard<Utility::RecursiveSpinLock> lock(manager.GetPendingLock());
            for (const auto& [name, group] : manager.GetPending())
                resources.push_back(group->Resource);
        }
        {
            const std::lock_guard<Utility::RecursiveSpinLock> lock(manager.GetCompletedLock());
            for (const auto& [name, resource] : manager.GetCompleted())
                resources.push_back(resource);
        }
        // Deduplication goes by resource address, and the first copy seen wins. A resource found
        // in both tables therefore keeps its place among the pending ones.
        std::vector<Graphics::ResourceSnapshot> snapshots;
        std::unordered_set<const void*> seen;
        for (const auto& resource : resources)
            if (seen.insert(resource.get()).second)
                AppendSnapshot(resource, snapshots);
        return snapshots;
    }

    bool CompareTextureNames(const Graphics::ResourceSnapshot& a, const Graphics::ResourceSnapshot& b)
    {
        // A snapshot without a config compares by pointer value: a null config sorts ahead of
        // every config that has a name.
        if (!a.Config || !b.Config)
            return a.Config.get() < b.Config.get();
        // The compare is case-insensitive, byte by byte. "Apple" sorts before "banana", and "wall"
        // sorts before "wall_a" because a prefix comes first.
        const std::string_view x = a.Config->Name.View(), y = b.Config->Name.View();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](unsigned char c, unsigned char d)
                                            { return std::tolower(c) < std::tolower(d); });
    }

    bool IsListedTexture(const Graphics::ResourceSnapshot& snapshot)
    {
        // Only configs that are TextureConfigFile, plus the one render target named here, are
        // listed. Snapshots without a config fail the first test and are dropped.
        return snapshot.Config && (dynamic_cast<const Graphics::TextureConfigFile*>(snapshot.Config.get()) ||
                                   snapshot.Config->Name.View() == "_rt_FullFrameFB1_texture");
    }

    std::vector<Graphics::ResourceSnapshot> GetSortedTextureList()
    {
        std::vector<Graphics::ResourceSnapshot> list = CollectTextures(Graphics::GetTextureManager());
        std::sort(list.begin(), list.end(), CompareTextureNames);
        // erase_if keeps the sorted order. It also removes every snapshot without a config, which
        // is why callers of this list read Config without a null check.
        std::erase_if(list, [](const Graphics::ResourceSnapshot& s) { return !IsListedTexture(s); });
        return list;
    }

    void SelectTexture(const Graphics::ResourceSnapshot& snapshot)
    {
        // Only the config is stored, and only weakly. CurrentTextureData is filled in when the
        // list next draws the selected row.
        GetTextureEditorState().CurrentTextureConfig = snapshot.Config;
    }

    std::shared_ptr<Graphics::TextureConfigFile> NewFileTexture(std::string_view name)
    {
        auto config = std::make_shared<Graphics::TextureConfigFile>(name);
        config->AllowExpiration = true;
        config->LazyLoad = true;
        return config;
    }

    // ---- 2. previews ----

    std::uint32_t PreviewFrame(double seconds, std::uint32_t frames)
    {
        // With no frames, or an infinite or NaN time, slice 0 is shown.
        if (frames == 0 || !std::isfinite(seconds))
            return 0;
        // fmod keeps the sign of seconds. At 7.5 s with 3 frames, slice is 1.5 and frame 1 is
        // shown. A negative time gives a negative slice, which is shown as 0.
        const double slice = std::fmod(seconds, double(frames));
        return slice < 0.0 ? 0u : std::uint32_t(slice);
    }

    Graphics::UnknownPtr<ID3D11ShaderResourceView> AutoSelectSingleFrame(ID3D11Resource* resource)
    {
        // Asks the resource for its 2D texture interface. A null resource, or one that is not a 2D
        // texture, falls back to the error view.
        const auto texture =
            resource ? Graphics::UnknownPtr<ID3D11Resource>(resource).TryQueryAs<ID3D11Texture2D>() : nullptr;
        if (!texture)
            return ErrorPreview().View;
        const auto owned = Graphics::UnknownPtr<ID3D11Texture2D>::Attach(texture);
        D3D11_TEXTURE2D_DESC desc{};
        owned->GetDesc(&desc);
        D3D11_SHADER_RESOURCE_VIEW_DESC view{};
        view.Format = desc.Format;
        view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
        // The view covers every mip level (first 0, count UINT(-1) meaning all) and exactly one
        // array slice, chosen from ImGui time. The preview therefore steps one slice per second.
        view.Texture2DArray = {0, UINT(-1), PreviewFrame(ImGui::GetTime(), desc.ArraySize), 1};
        ID3D11Device* device = nullptr;
        // GetDevice adds a reference to the device; Attach adopts that reference, so it is
        // released when owner goes away.
        owned->GetDevice(&device);
        const auto owner = Graphics::UnknownPtr<ID3D11Device>::Attach(device);
        ID3D11ShaderResourceView* made = nullptr;
        // A missing device, a failed (negative) HRESULT or a null view each log the message and
        // return the error texture's view.
        RC_FAIL_COND_V_MSG(!owner || owner->CreateShaderResourceView(resource, &view, &made) < 0 || !made,
                           ErrorPreview().View, "AutoSelectSingleFrame(): Failed to create temporary SRV");
        auto result = Graphics::UnknownPtr<ID3D11ShaderResourceView>::Attach(made);
        // Queued so that the view is released once the draw data naming it this frame has been
        // rendered.
        ImGuiSystem::AddDeferredRelease(made);
        return result;
    }

    ImVec2 PreviewSize(float aspect, float columnWidth)
    {
        // The width is limited by the column. Aspect 2 needs 400 wide: a 300-wide column gives 300
        // x 150, and a 500-wide column keeps 400 x 200.
        if (columnWidth < aspect * k_RowHeight)
            return {columnWidth, columnWidth / aspect};
        return {aspect * k_RowHeight, k_RowHeight};
    }

    ImVec2 PreviewTooltipSize(float aspect)
    {
        // Wide images fit the width: aspect 2 gives 512 x 256 and aspect 0.5 gives 256 x 512.
        // Aspect exactly 1 takes the second branch, giving 512 x 512.
        return aspect > 1.0f ? ImVec2(k_TooltipSide, k_TooltipSide / aspect)
                             : ImVec2(k_TooltipSide * aspect, k_TooltipSide);
    }

    // ---- 3. the window ----

    void TextureEditorSizeConstraint(ImGuiSizeCallbackData* data)
    {
        // ImGui calls this while sizing the window. It works together with the minimum passed at
        // SetNextWindowSizeConstraints to hold each side at 400 or more.
        data->DesiredSize.x = std::max(data->DesiredSize.x, 400.0f);
        data->DesiredSize.y = std::max(data->DesiredSize.y, 400.0f);
    }

    void ShowTextureEditorWindow()
    {
        if (editor_tex.GetInt() == 0)
            return;
        bool open = true;
        // A maximum of -1 leaves that side unbounded.
        ImGui::SetNextWindowSizeConstraints({400.0f, 400.0f}, {-1.0f, -1.0f}, TextureEditorSizeConstraint);
        if (ImGui::Begin("Texture Editor", &open, ImGuiWindowFlags_MenuBar))
        {
            ShowTextureEditorMenuBar();
            // Two resizable columns, the list on the left and the properties on the right. The
            // second NextColumn wraps back to the first, and Columns(1) ends the layout.
            ImGui::Columns(2, nullptr, true);
            ShowTextureList();
            ImGui::NextColumn();
            ShowTextureProperties();
            ImGui::NextColumn();
            ImGui::Columns(1);
        }
        else
            GetTextureEditorState().CurrentTextureConfig.reset();
        // End must match Begin whatever Begin returned.
        ImGui::End();
        // The close button clears open during Begin. Writing 0 hides the window from the next
        // frame on.
        if (!open)
            editor_tex.Set("0");
    }

    void ShowTextureEditorMenuBar()
    {
        if (!ImGui::BeginMenuBar())
            return;
        if (ImGui::MenuItem("Add Texture"))
        {
            // Creates a texture with an empty name. Its snapshot is read at once, and a config
            // that is not present yet is logged instead of selected.
            const Graphics::Texture texture(NewFileTexture(""), Graphics::ResourceCreateMode::GetOrCreate);
            const Graphics::ResourceSnapshot snapshot = texture.GetSnapshot();
            if (snapshot.Config)
                SelectTexture(snapshot);
            else
                Utility::LogError() << "ShowTextureEditorMenuBar"
                                    << "(): Failed to create new texture: Config wasn't immediately available"
                                    << std::endl;
        }
        ImGui::EndMenuBar();
    }

    void ShowTextureList()
    {
        const Inspector::ScopedID id("ShowTextureList");
        // An empty label and size -1 fill the column. When the box is not drawn, the list is not
        // rebuilt either.
        if (!ImGui::BeginListBox("", {-1.0f, -1.0f}))
            return;
        TextureEditorState& state = GetTextureEditorState();
        // The list is collected and sorted anew every frame, which touches every resource each
        // time.
        const std::vector<Graphics::ResourceSnapshot> list = GetSortedTextureList();
        // The error preview is looked up once per frame and shared by every row that has no data.
        const Preview fallback = ErrorPreview();
        ImGui::Columns(2, nullptr, true);
        for (const Graphics::ResourceSnapshot& texture : list)
        {
            // Each row's ID is its config's address, so two rows with equal names stay distinct.
            const Inspector::ScopedID row(texture.Config.get());
            // The weak pointer locks to null once the selected config has died, and then no row is
            // current.
            const bool current = texture.Config == state.CurrentTextureConfig.lock();
            if (ImGui::Selectable(texture.Config->Name.Str().c_str(), current, ImGuiSelectableFlags_SpanAllColumns,
                                  {0.0f, k_RowHeight}))
                SelectTexture(texture);
            if (current)
            {
                // Only a drawn current row refreshes CurrentTextureData; the properties pane reads
                // it after the list has drawn.
                state.CurrentTextureData = texture.Data;
                // Set after a property edit. The scroll happens once, centring the row, and then
                // the flag is cleared.
                if (state.ScrollToCurrentTexture)
                {
                    ImGui::SetScrollHereY(0.5f);
                    state.ScrollToCurrentTexture = false;
                }
            }
            const Preview preview = PreviewOf(static_cast<const Graphics::TextureData*>(texture.Data.get()), fallback);
            // A row without data uses the 1 x 1 fallback, giving aspect 1.
            const float aspect = preview.Width / preview.Height;
            ImGui::NextColumn();
            // Measured after NextColumn, so the width is that of the preview column.
            const ImVec2 size = PreviewSize(aspect, ImGui::GetContentRegionAvail().x);
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
            ImGui::Image(Id(preview.View), size, {0, 0}, {1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1.0f});
            if (ImGui::IsItemHovered())
            {
                ImGui::BeginTooltip();
                ImGui::Image(Id(preview.View), PreviewTooltipSize(aspect));
                ImGui::EndTooltip();
            }
            ImGui::PopStyleVar();
            // Moves back to the name column for the next row.
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
        ImGui::EndListBox();
    }

    void ShowTextureProperties()
    {
        const Inspector::ScopedID id("ShowTextureProperties");
        struct Child
        {
            // EndChild runs in the destructor on every return path, since ImGui needs it even when
            // BeginChild returned false.
            bool Open = ImGui::BeginChild("ShowTextureProperties", {0.0f, 0.0f}, false, 0);
            ~Child() { ImGui::EndChild(); }
        } child;
        if (!child.Open)
            return;
        ImGui::TextUnformatted("Texture Settings");
        ImGui::NewLine();
        TextureEditorState& state = GetTextureEditorState();
        // Null when nothing is selected or when the selected config has died.
        const auto config =
            std::static_pointer_cast<const Graphics::BaseTextureConfig>(state.CurrentTextureConfig.lock());
        if (!config)
        {
            ImGui::TextDisabled("No texture selected");
            return;
        }
        if (const auto data = std::static_pointer_cast<Graphics::TextureData>(state.CurrentTextureData.lock()))
            ImGui::Text("Dimensions: %u x %u", data->m_Resolution.x, data->m_Resolution.y);
        else
        {
            ImGui::TextUnformatted("Dimensions: ");
            ImGui::SameLine();
            ImGui::TextDisabled("???");
        }
        ImGui::NewLine();

        // Edits are made on a fresh clone every frame. The live config changes only through
        // CreateResource, and only when the editor reports a change.
        const std::shared_ptr<Graphics::BaseTextureConfig> clone = config->Clone();
        if (Inspector::ClassFieldsEditor(clone->GetReflectedObject(), clone->GetClassData(), Inspector::Hints()))
        {
            // Applied (and reloaded unless LazyLoad) in the frame of the edit; a changed Name moves
            // the texture to the new name.
            Graphics::GetTextureManager().CreateResource(config->Name, clone, Graphics::ResourceCreateMode::Replace);
            // The selection follows the clone just handed to CreateResource, and the list scrolls
            // to it in the next frame.
            state.CurrentTextureConfig = clone;
            state.ScrollToCurrentTexture = true;
        }

        ImGui::NewLine();
        // Three red button colours, pushed together and popped together by PopStyleColor(3) below.
        ImGui::PushStyleColor(ImGuiCol_Button, {0.79607844f, 0.28235295f, 0.28235295f, 1.0f});
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, {0.87058824f, 0.3137255f, 0.3137255f, 1.0f});
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, {0.9019608f, 0.18039216f, 0.18039216f, 1.0f});
        if (ImGui::Button("Remove Texture"))
            Graphics::GetTextureManager().UnloadResource(config->Name, true);
        ImGui::PopStyleColor(3);
    }
} // namespace Editor

// ---- 4. the texture field ----

namespace Inspector
{
    bool EditTexture(std::string_view label, void* value, const Utility::ReflectTypeInfo& type, const Hints& hints)
    {
        // Every ID inside the field is scoped under the address of the field's type info.
        const ScopedID id(&type);
        Editor::Gui::Text(label);
        if (!hints.Tooltip.empty())
            ItemTooltip(hints.Tooltip);
        ImGui::SameLine();

        // The field's value is a Graphics::Texture, and it is assigned in place when a pick is
        // made.
        auto& texture = *static_cast<Graphics::Texture*>(value);
        // "<Browse...>" is drawn inside the combo's popup, which is closed when the editor's own
        // picker answers: the pick is kept under an ID of the field itself.
        const ImGuiID browse = ImGui::GetID("<Browse...>");
        bool changed = false;
        const auto takeImage = [&](const std::string& relative)
        {
            // An empty string means there is no pick to take.
            if (relative.empty())
                return;
            // The field switches to a file texture named by the relative path that was picked.
            texture = Graphics::Texture(Editor::NewFileTexture(relative), Graphics::ResourceCreateMode::GetOrCreate);
            changed = true;
        };
        takeImage(BrowseForImage(browse, false));

        const Graphics::ResourceSnapshot snapshot = texture.GetSnapshot();
        const std::string preview = snapshot.Config ? snapshot.Config->Name.Str() : "<ERROR, CONFIG NOT LOADED>";
        const ScopedItemWidth width(-1.0f);
        // With the combo closed, only the poll above can have changed the texture.
        if (!ImGui::BeginCombo("", preview.c_str()))
            return changed;
        // Passes true here, unlike the poll above, which passes false.
        if (ImGui::Selectable("<Browse...>"))
            takeImage(BrowseForImage(browse, true));
        // Only sets the variable; the window appears when ShowTextureEditorWindow next runs.
        if (ImGui::Selectable("<Open Texture Editor>"))
            Editor::editor_tex.Set("1");
        // The same sorted, filtered list the window shows, rebuilt every frame while the combo is
        // open.
        for (const Graphics::ResourceSnapshot& listed : Editor::GetSortedTextureList())
        {
            const ScopedID row(listed.Config.get());
            // The current entry is highlighted by comparing config pointers, not names.
            if (ImGui::Selectable(listed.Config->Name.Str().c_str(), listed.Config == snapshot.Config))
            {
                texture = Graphics::Texture(std::static_pointer_cast<const Graphics::BaseTextureConfig>(listed.Config),
                                            Graphics::ResourceCreateMode::GetOrCreate);
                changed = true;
                // Stops at the first pick, since the field has already changed.
                break;
            }
        }
        // Reached only when BeginCombo returned true, as ImGui requires.
        ImGui::EndCombo();
        return changed;
    }
} // namespace Inspector
