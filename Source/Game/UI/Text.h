#pragma once
// Engine::UI::Text: the UI element that shows a string. There is no glyph atlas: whenever the
// text, the material or the element's world size changes, the whole string (one or more lines)
// is rasterised with stb_truetype into one 8-bit bitmap that fits the element's box, which
// becomes the alpha of a white texture drawn on one quad. Font files come from "Assets/Font/"
// and are read once per process. Slot 0 draws the glyphs, slot 1 gives every metric, so an
// outline font lays out exactly like its fill font. Main thread only.
#include "Game/UI/UIElement.h"
#include "Graphics/Materials/Material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{
    // One font slot: the parsed font, pointing into the cached file bytes (never freed), or none
    // when the file could not be opened or parsed.
    struct FontSlot
    {
        const void* Info = nullptr; // stbtt_fontinfo of the font cache, shared by copies of a Text
        bool Valid() const { return Info != nullptr; }
    };

    // A rasterised text: Width x Height bytes of coverage, rows Width bytes apart.
    struct TextBitmap
    {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint8_t> Pixels;
    };

    class Text : public UIElement
    {
    public:
        // The outline font whose metrics come from its fill font.
        static constexpr std::string_view OutlineFontName = "UI_Fonts_GraffitiOutline_v2.ttf";
        static constexpr std::string_view FillFontName = "UI_Fonts_Graffiti_Fill_v2.ttf";

        // The default UI material with BaseTexture "_color_white"; both font slots loaded; the
        // text set (dirty).
        Text(std::string fontName, std::string_view utf8Text, glm::vec3 position, glm::vec2 scale, float rotation);
        Text(const Text& other);

        std::unique_ptr<UIElement> Clone() const override;
        // Rebuilds the text texture when dirty or when the world size changed (not for a zero
        // width or height).
        void Update(const TransformValues& parentWorld, float frameSeconds, bool inWorldSpace) override;
        void Draw(const TransformValues& parentWorld) override;
        // A green outline of the element for one frame.
        void DebugDraw(const TransformValues& parentWorld) override;

        // Stores the text (UTF-8 in, held as UTF-16) and marks it for rebuilding.
        void SetText(std::string_view utf8Text);
        // Copies the material with its BaseTexture replaced by "_color_white" (the next rebuild
        // puts the text texture back) and marks the text for rebuilding.
        void SetMaterial(const Graphics::Material& material);
        // Loads the named font of "Assets/Font/" into the slot (0 glyphs, 1 metrics). A file
        // that cannot be opened, or bytes that are not a font, leave the slot empty (logged).
        void LoadFont(const std::string& name, int slot);

        const std::string& GetFontName() const { return m_FontName; }
        const std::u16string& GetText() const { return m_Text; }
        std::string GetTextUtf8() const;
        const Graphics::Material& GetMaterial() const { return m_Material; }
        const FontSlot& GetFontSlot(int slot) const { return m_Fonts[slot == 0 ? 0 : 1]; }
        bool IsDirty() const { return m_Dirty; }
        glm::vec2 GetLastSize() const { return m_LastSize; }

        // The bitmap for a box of a by b units: (a + 10) x (b + 10) bytes with the lines scaled to
        // fit and centred. All zero when a font slot is empty or the text has no extent.
        TextBitmap RenderBitmap(std::int32_t a, std::int32_t b) const;
        // The texture name of a bitmap: "_UITextTex-<font>-<text>-<w>x<h>", numbers in hex.
        std::string TextureName(std::int32_t width, std::int32_t height) const;

        // Bound of each name list (font names, strings). Strings first seen once a list is full
        // are named by a hash of their text instead of a list position, so the lists never grow
        // past it however many strings a long run shows.
        static constexpr std::size_t NameListLimit = 4096;
        static std::size_t NameListSize(int list);

    private:
        void CreateTexture(const TextBitmap& bitmap);

        std::string m_FontName;
        std::u16string m_Text;
        FontSlot m_Fonts[2];
        bool m_Dirty = true;
        glm::vec2 m_LastSize{0.0f};
        Graphics::Material m_Material;
    };
} // namespace Engine::UI
