#pragma once
// The shader resource view materials bind for a texture's data: a view of the whole texture,
// 2D for a single-slice texture, made once per texture data and kept while that data lives.
// Main thread only.
#include "Graphics/UnknownPtr.h"

namespace Graphics
{
    class TextureData;

    // Null when the data has no texture or the device refuses the view.
    UnknownPtr<ID3D11ShaderResourceView> GetTextureView(const TextureData& data);
    // Drops the views of texture data that is gone; the renderer calls it once per frame.
    void PruneTextureViews();
    // Drops every view (graphics shut-down).
    void ClearTextureViews();
} // namespace Graphics
