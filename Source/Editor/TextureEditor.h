#pragma once
// The texture editor: the window "Texture Editor" (shown while `editor_tex` is non-zero) listing
// every file texture the texture manager knows with a preview, the properties of the current one
// (each edit is applied and reloaded in the frame it is made), Add Texture and Remove Texture.
// The texture field of the property inspector (Inspector::EditTexture, FieldEditors.h) lives here
// too: a combo over the same list, an image-file browser and a way into this window.
//
// Main thread only, inside the ImGui frame. Previews of one frame of an animated texture are
// temporary views handed to ImGuiSystem's deferred-release list; views of texture data that dies
// while ImGui names it are dropped from the draw data by ImGuiSystem.
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Resources/BaseResource.h"

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Graphics
{
    class BaseResourceManager;
    class BaseTextureConfig;
    class TextureConfigFile;
    class TextureData;
} // namespace Graphics

namespace Editor
{
    // The window's state, kept for the whole run.
    struct TextureEditorState
    {
        std::weak_ptr<const Graphics::BaseResourceConfig> CurrentTextureConfig;
        std::weak_ptr<Graphics::BaseResourceData> CurrentTextureData; // while the list draws it
        bool ScrollToCurrentTexture = false;
    };
    TextureEditorState& GetTextureEditorState();

    // The window while `editor_tex` is non-zero; its close button sets `editor_tex` to 0.
    void ShowTextureEditorWindow();
    // Raises the desired width and height to 400.
    void TextureEditorSizeConstraint(ImGuiSizeCallbackData* data);
    void ShowTextureEditorMenuBar();
    void ShowTextureList();
    void ShowTextureProperties();

    // A snapshot of every resource of the manager (touching each: expired ones load again),
    // pending ones first, each once; the two table locks are taken one after the other and
    // released before any resource is touched.
    std::vector<Graphics::ResourceSnapshot> CollectTextures(Graphics::BaseResourceManager& manager);
    // By name, character by character in lower case, a prefix first.
    bool CompareTextureNames(const Graphics::ResourceSnapshot& a, const Graphics::ResourceSnapshot& b);
    // File textures and the full-frame render target's colour texture; not the built-in ones.
    bool IsListedTexture(const Graphics::ResourceSnapshot& snapshot);
    // The listed textures of the texture manager, sorted.
    std::vector<Graphics::ResourceSnapshot> GetSortedTextureList();
    void SelectTexture(const Graphics::ResourceSnapshot& snapshot);

    // The frame (array slice) an animated preview shows at ImGui time `seconds`: one per second,
    // wrapping.
    std::uint32_t PreviewFrame(double seconds, std::uint32_t frames);
    // A view of the preview frame of a 2D texture resource, released after this frame's draw data
    // was rendered; the error texture's view when the resource has no 2D texture or the view
    // cannot be made.
    Graphics::UnknownPtr<ID3D11ShaderResourceView> AutoSelectSingleFrame(ID3D11Resource* resource);
    // The row preview of a texture of aspect `aspect` (width / height): 200 high, narrowed to the
    // column's width; and its tooltip image, 512 on the longer side.
    ImVec2 PreviewSize(float aspect, float columnWidth);
    ImVec2 PreviewTooltipSize(float aspect);

    // A new image-file texture configuration of one name (its only frame), expiring and loaded on
    // first use, as the editor makes them (Add Texture, the texture field, crash heads).
    std::shared_ptr<Graphics::TextureConfigFile> NewFileTexture(std::string_view name);
} // namespace Editor
