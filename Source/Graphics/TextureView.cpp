#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureView.h"

#include "Graphics/GraphicsDevice.h"
#include "Graphics/TextureData.h"

#include <unordered_map>

namespace Graphics
{
    namespace
    {
        struct CachedView
        {
            const ID3D11Resource* Resource = nullptr;
            UnknownPtr<ID3D11ShaderResourceView> View;
            std::uint64_t LastFrame = 0;
        };
        // Keyed by the data object; an entry is valid only while it still holds the same resource
        // (the view keeps that resource alive, so its address cannot be reused meanwhile).
        std::unordered_map<const TextureData*, CachedView> s_Views;
        std::uint64_t s_Frame = 0;
    } // namespace

    UnknownPtr<ID3D11ShaderResourceView> GetTextureView(const TextureData& data)
    {
        if (!data.m_Texture)
            return {};
        CachedView& entry = s_Views[&data];
        entry.LastFrame = s_Frame;
        if (entry.Resource == data.m_Texture.Get() && entry.View)
            return entry.View;
        entry.Resource = data.m_Texture.Get();
        entry.View.Reset();
        ID3D11ShaderResourceView* view = nullptr;
        if (GetDevice() && SUCCEEDED(GetDevice()->CreateShaderResourceView(data.m_Texture.Get(), nullptr, &view)))
            entry.View = UnknownPtr<ID3D11ShaderResourceView>::Attach(view);
        return entry.View;
    }

    void PruneTextureViews()
    {
        // Views live one frame beyond their last use, which bounds the cache by what is drawn.
        std::erase_if(s_Views, [](const auto& entry) { return entry.second.LastFrame + 1 < s_Frame; });
        ++s_Frame;
    }

    void ClearTextureViews() { s_Views.clear(); }
} // namespace Graphics
