#pragma once
// The one texture manager: creates and loads texture data on the loading threads, hands out the
// error texture's data when a texture cannot be made, keeps the built-in texture slots and counts
// the bytes of all live texture data.
//
// One global instance held as an optional value: CreateTextureManager at graphics start-up
// (constructs it and runs Init), ShutdownAll at engine shut-down, DestroyTextureManager at
// graphics shut-down. The built-in handles are written only on the main thread.
#include "Graphics/Resources/ResourceManager.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/DataPath.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Graphics
{
    class TextureManager : public ResourceManager<BaseTextureConfig, TextureData>
    {
    public:
        // Colour-correction look-up tables, indexing m_ColorCorrectionLUTs.
        enum class CCLUT : std::int32_t
        {
            Default = 0,
            Inverted = 1,
            Hue_60 = 2,
            Hue_120 = 3,
            Hue_180 = 4,
            Hue_240 = 5,
            Hue_300 = 6,
            Monochrome = 7,
            NoBlue = 8,
        };
        static constexpr std::size_t CCLUTCount = 9;
        static const char* GetCCLUTName(CCLUT lut);

        TextureManager();
        // Finishes the loads still scheduled, then releases the look-up tables, the colour
        // textures, the error texture and the error data in that order.
        ~TextureManager() override;

        // Main thread, once: makes the error texture at once (its data is what every failed load
        // gets from then on), schedules the three colour textures and registers the nine lazy
        // colour-correction tables, whose slices are the files of
        // "Assets/textures/Color Correction/<name>/" in file-name order. A missing folder is
        // reported and its table draws as the error texture.
        void Init() override;
        // The base shut-down, then the error data is released.
        void ShutdownAll() override;
        // Asks the configuration for its texture data. Success adds its byte size to
        // m_AllocatedBytes; failure hands back the error texture's data and reports false.
        bool CreateResourceData(const BaseTextureConfig& config, std::shared_ptr<TextureData>& data) override;

        // The live manager, or null (any thread).
        static TextureManager* Instance() { return s_Instance.load(std::memory_order_acquire); }
        // Where file configurations resolve their frame file names: "Assets" / "textures".
        static const std::filesystem::path& GetTextureFolder();
        // A texture name from data (a frame file, a colour-table folder) resolved inside the
        // texture folder through the data-path resolver: case-insensitive, and refused when the
        // name is absolute or leaves the data root ("../../x" from the texture folder is fine).
        static Utility::DataPath ResolveTextureName(std::string_view name);

        std::shared_ptr<TextureData> m_ErrorTextureData;
        std::optional<Texture> m_ErrorTexture;            // "__ErrorTexture"
        std::optional<Texture> m_WhiteTexture;            // "_color_white"
        std::optional<Texture> m_BlackTexture;            // "_color_black"
        std::optional<Texture> m_BlackTransparentTexture; // "_color_black_transparent"
        std::array<std::optional<Texture>, CCLUTCount> m_ColorCorrectionLUTs;
        std::atomic<std::uint64_t> m_AllocatedBytes{0};

    private:
        static inline std::atomic<TextureManager*> s_Instance{nullptr};
    };

    // The global instance. GetTextureManager throws std::bad_optional_access while it is absent.
    bool HasTextureManager();
    TextureManager& GetTextureManager();
    TextureManager& CreateTextureManager();
    void DestroyTextureManager();
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::TextureManager::CCLUT)
UTILITY_REFLECT_DECLARE(D3D11_USAGE)
UTILITY_REFLECT_DECLARE(D3D11_BIND_FLAG)
UTILITY_REFLECT_DECLARE(D3D11_RESOURCE_MISC_FLAG)
