#pragma once
// Internal to the D3D11 layer: how each DXGI_FORMAT the engine uses maps onto OpenGL.
#include "Platform/D3D11/D3D11.h"

#include <epoxy/gl.h>

namespace D3D11Layer
{
    struct FormatInfo
    {
        DXGI_FORMAT Format;
        GLenum InternalFormat; // 0: no texture of this format
        GLenum UploadFormat;   // pixel transfer format (compressed: 0)
        GLenum UploadType;
        UINT BlockBytes; // bytes per texel, or per 4x4 block when compressed
        bool Compressed;
        bool DepthStencil;
        bool Renderable;
        // Vertex attribute / index use
        GLint Components; // 0: not a vertex format
        GLenum AttribType;
        bool Normalized;
        bool Integer;
    };

    // The format's record, or null when the layer does not support it.
    const FormatInfo* FindFormat(DXGI_FORMAT format);

    // Bytes of one row of texels (of blocks, when compressed) and the number of rows.
    UINT RowPitchOf(const FormatInfo& info, UINT width);
    UINT RowCountOf(const FormatInfo& info, UINT height);
} // namespace D3D11Layer
