/*
 * Maps each DXGI format the layer knows onto the OpenGL values used to create and upload textures
 * and to describe vertex attributes. It does this through one constant table with a row per
 * format. FindFormat looks up a row. RowPitchOf and RowCountOf then turn a width and height into
 * the byte and row layout of that format's data, counting texels, or 4x4 blocks for compressed
 * formats. A row with InternalFormat 0 has no texture form, and a row with Components 0 has no
 * vertex form, so finding a row does not mean every use is supported.
 */
#include "Platform/D3D11/D3D11Formats.h"

namespace D3D11Layer
{
    namespace
    {
        // clang-format off
        constexpr FormatInfo k_Formats[] = {
            // format                              internal                    upload          type                              bytes comp  depth  rt     comps attrib            norm   int
            {DXGI_FORMAT_R32G32B32A32_FLOAT,       GL_RGBA32F,                 GL_RGBA,        GL_FLOAT,                         16, false, false, true,  4, GL_FLOAT,          false, false},
            {DXGI_FORMAT_R32G32B32A32_UINT,        GL_RGBA32UI,                GL_RGBA_INTEGER,GL_UNSIGNED_INT,                  16, false, false, true,  4, GL_UNSIGNED_INT,   false, true},
            {DXGI_FORMAT_R32G32B32A32_SINT,        GL_RGBA32I,                 GL_RGBA_INTEGER,GL_INT,                           16, false, false, true,  4, GL_INT,            false, true},
            {DXGI_FORMAT_R32G32B32_FLOAT,          0,                          GL_RGB,         GL_FLOAT,                         12, false, false, false, 3, GL_FLOAT,          false, false},
            {DXGI_FORMAT_R32G32B32_UINT,           0,                          0,              0,                                12, false, false, false, 3, GL_UNSIGNED_INT,   false, true},
            {DXGI_FORMAT_R32G32B32_SINT,           0,                          0,              0,                                12, false, false, false, 3, GL_INT,            false, true},
            {DXGI_FORMAT_R16G16B16A16_FLOAT,       GL_RGBA16F,                 GL_RGBA,        GL_HALF_FLOAT,                     8, false, false, true,  4, GL_HALF_FLOAT,     false, false},
            {DXGI_FORMAT_R32G32_FLOAT,             GL_RG32F,                   GL_RG,          GL_FLOAT,                          8, false, false, true,  2, GL_FLOAT,          false, false},
            {DXGI_FORMAT_R32G32_UINT,              GL_RG32UI,                  GL_RG_INTEGER,  GL_UNSIGNED_INT,                   8, false, false, true,  2, GL_UNSIGNED_INT,   false, true},
            {DXGI_FORMAT_R32G32_SINT,              GL_RG32I,                   GL_RG_INTEGER,  GL_INT,                            8, false, false, true,  2, GL_INT,            false, true},
            {DXGI_FORMAT_R11G11B10_FLOAT,          GL_R11F_G11F_B10F,          GL_RGB,         GL_UNSIGNED_INT_10F_11F_11F_REV,   4, false, false, true,  0, 0,                 false, false},
            {DXGI_FORMAT_R8G8B8A8_UNORM,           GL_RGBA8,                   GL_RGBA,        GL_UNSIGNED_BYTE,                  4, false, false, true,  4, GL_UNSIGNED_BYTE,  true,  false},
            {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,      GL_SRGB8_ALPHA8,            GL_RGBA,        GL_UNSIGNED_BYTE,                  4, false, false, true,  0, 0,                 false, false},
            {DXGI_FORMAT_R8G8B8A8_UINT,            GL_RGBA8UI,                 GL_RGBA_INTEGER,GL_UNSIGNED_BYTE,                  4, false, false, true,  4, GL_UNSIGNED_BYTE,  false, true},
            {DXGI_FORMAT_R16G16_FLOAT,             GL_RG16F,                   GL_RG,          GL_HALF_FLOAT,                     4, false, false, true,  2, GL_HALF_FLOAT,     false, false},
            {DXGI_FORMAT_D24_UNORM_S8_UINT,        GL_DEPTH24_STENCIL8,        GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,            4, false, true,  false, 0, 0,                 false, false},
            {DXGI_FORMAT_R32_FLOAT,                GL_R32F,                    GL_RED,         GL_FLOAT,                          4, false, false, true,  1, GL_FLOAT,          false, false},
            {DXGI_FORMAT_R32_UINT,                 GL_R32UI,                   GL_RED_INTEGER, GL_UNSIGNED_INT,                   4, false, false, true,  1, GL_UNSIGNED_INT,   false, true},
            {DXGI_FORMAT_R32_SINT,                 GL_R32I,                    GL_RED_INTEGER, GL_INT,                            4, false, false, true,  1, GL_INT,            false, true},
            {DXGI_FORMAT_R8G8_UNORM,               GL_RG8,                     GL_RG,          GL_UNSIGNED_BYTE,                  2, false, false, true,  2, GL_UNSIGNED_BYTE,  true,  false},
            {DXGI_FORMAT_R16_UINT,                 GL_R16UI,                   GL_RED_INTEGER, GL_UNSIGNED_SHORT,                 2, false, false, true,  1, GL_UNSIGNED_SHORT, false, true},
            {DXGI_FORMAT_R8_UNORM,                 GL_R8,                      GL_RED,         GL_UNSIGNED_BYTE,                  1, false, false, true,  1, GL_UNSIGNED_BYTE,  true,  false},
            {DXGI_FORMAT_R9G9B9E5_SHAREDEXP,       GL_RGB9_E5,                 GL_RGB,         GL_UNSIGNED_INT_5_9_9_9_REV,       4, false, false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC1_UNORM,                GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,        0, 0,                                 8, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC1_UNORM_SRGB,           GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT,  0, 0,                                 8, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC2_UNORM,                GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,        0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC2_UNORM_SRGB,           GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT,  0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC3_UNORM,                GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,        0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC3_UNORM_SRGB,           GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT,  0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC7_UNORM,                GL_COMPRESSED_RGBA_BPTC_UNORM,           0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            {DXGI_FORMAT_BC7_UNORM_SRGB,           GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM,     0, 0,                                16, true,  false, false, 0, 0,                 false, false},
            // BGRA keeps the bytes in memory order; GL stores them as RGBA.
            {DXGI_FORMAT_B8G8R8A8_UNORM,           GL_RGBA8,                   GL_BGRA,        GL_UNSIGNED_BYTE,                  4, false, false, true,  0, 0,                 false, false},
            {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB,      GL_SRGB8_ALPHA8,            GL_BGRA,        GL_UNSIGNED_BYTE,                  4, false, false, true,  0, 0,                 false, false},
        };
        // clang-format on
    } // namespace

    // Linear scan of the static table that returns a pointer into it, so the record stays valid
    // for the whole program and is never freed by the caller.
    const FormatInfo* FindFormat(DXGI_FORMAT format)
    {
        // The table is small, so a plain scan is used; the first row whose Format matches wins.
        for (const FormatInfo& f : k_Formats)
            if (f.Format == format)
                return &f;
        // Null means the format is absent from the table. A found record may still have
        // InternalFormat 0 (for example R32G32B32_UINT), so callers that create textures must
        // check that field as well.
        return nullptr;
    }

    // Bytes in one row of texels, or of 4x4 blocks when the format is compressed, found from
    // BlockBytes.
    UINT RowPitchOf(const FormatInfo& info, UINT width)
    {
        // The width is rounded up to whole blocks: BC1 (8 bytes a block) at width 10 gives
        // (10+3)/4 = 3 blocks, so 24 bytes, while RGBA8 (4 bytes) at width 10 gives 40 bytes. A
        // width of 0 gives 0.
        return info.Compressed ? ((width + 3) / 4) * info.BlockBytes : width * info.BlockBytes;
    }

    // Compressed heights are rounded up to block rows the same way: height 1 or 4 gives 1 row,
    // height 5 gives 2, and height 0 gives 0. Uncompressed heights pass through unchanged.
    UINT RowCountOf(const FormatInfo& info, UINT height) { return info.Compressed ? (height + 3) / 4 : height; }
} // namespace D3D11Layer
