#pragma once
// DXGI_FORMAT: the pixel formats of the Direct3D 11 / DXGI stand-in layer, with their published
// numeric values (0 to 115 and 130 to 132) and names. Header only, so code that only needs the
// format numbers (image formats, texture descriptions) can use it without linking the layer.
//
// Covers: the DXGI_FORMAT enumeration and DXGIFormatName (the published name of a value, or null
// for a value without one). Does not cover: format support queries (the device answers those).
//
// The list below is the one copy of the names: the layer's DXGI_FORMAT name table
// (D3D11EnumTables) expands it too, and tools/gen-d3d11-enum-tables.py checks it against the
// published enumeration.
#include <cstdint>

// X(name suffix, value) for every named DXGI_FORMAT value, in value order.
// clang-format off
#define RC_DXGI_FORMAT_LIST(X) \
    X(UNKNOWN, 0) \
    X(R32G32B32A32_TYPELESS, 1) X(R32G32B32A32_FLOAT, 2) X(R32G32B32A32_UINT, 3) X(R32G32B32A32_SINT, 4) \
    X(R32G32B32_TYPELESS, 5) X(R32G32B32_FLOAT, 6) X(R32G32B32_UINT, 7) X(R32G32B32_SINT, 8) \
    X(R16G16B16A16_TYPELESS, 9) X(R16G16B16A16_FLOAT, 10) X(R16G16B16A16_UNORM, 11) X(R16G16B16A16_UINT, 12) \
    X(R16G16B16A16_SNORM, 13) X(R16G16B16A16_SINT, 14) \
    X(R32G32_TYPELESS, 15) X(R32G32_FLOAT, 16) X(R32G32_UINT, 17) X(R32G32_SINT, 18) \
    X(R32G8X24_TYPELESS, 19) X(D32_FLOAT_S8X24_UINT, 20) X(R32_FLOAT_X8X24_TYPELESS, 21) X(X32_TYPELESS_G8X24_UINT, 22) \
    X(R10G10B10A2_TYPELESS, 23) X(R10G10B10A2_UNORM, 24) X(R10G10B10A2_UINT, 25) X(R11G11B10_FLOAT, 26) \
    X(R8G8B8A8_TYPELESS, 27) X(R8G8B8A8_UNORM, 28) X(R8G8B8A8_UNORM_SRGB, 29) X(R8G8B8A8_UINT, 30) \
    X(R8G8B8A8_SNORM, 31) X(R8G8B8A8_SINT, 32) \
    X(R16G16_TYPELESS, 33) X(R16G16_FLOAT, 34) X(R16G16_UNORM, 35) X(R16G16_UINT, 36) X(R16G16_SNORM, 37) \
    X(R16G16_SINT, 38) \
    X(R32_TYPELESS, 39) X(D32_FLOAT, 40) X(R32_FLOAT, 41) X(R32_UINT, 42) X(R32_SINT, 43) \
    X(R24G8_TYPELESS, 44) X(D24_UNORM_S8_UINT, 45) X(R24_UNORM_X8_TYPELESS, 46) X(X24_TYPELESS_G8_UINT, 47) \
    X(R8G8_TYPELESS, 48) X(R8G8_UNORM, 49) X(R8G8_UINT, 50) X(R8G8_SNORM, 51) X(R8G8_SINT, 52) \
    X(R16_TYPELESS, 53) X(R16_FLOAT, 54) X(D16_UNORM, 55) X(R16_UNORM, 56) X(R16_UINT, 57) X(R16_SNORM, 58) \
    X(R16_SINT, 59) \
    X(R8_TYPELESS, 60) X(R8_UNORM, 61) X(R8_UINT, 62) X(R8_SNORM, 63) X(R8_SINT, 64) X(A8_UNORM, 65) \
    X(R1_UNORM, 66) X(R9G9B9E5_SHAREDEXP, 67) X(R8G8_B8G8_UNORM, 68) X(G8R8_G8B8_UNORM, 69) \
    X(BC1_TYPELESS, 70) X(BC1_UNORM, 71) X(BC1_UNORM_SRGB, 72) \
    X(BC2_TYPELESS, 73) X(BC2_UNORM, 74) X(BC2_UNORM_SRGB, 75) \
    X(BC3_TYPELESS, 76) X(BC3_UNORM, 77) X(BC3_UNORM_SRGB, 78) \
    X(BC4_TYPELESS, 79) X(BC4_UNORM, 80) X(BC4_SNORM, 81) \
    X(BC5_TYPELESS, 82) X(BC5_UNORM, 83) X(BC5_SNORM, 84) \
    X(B5G6R5_UNORM, 85) X(B5G5R5A1_UNORM, 86) X(B8G8R8A8_UNORM, 87) X(B8G8R8X8_UNORM, 88) \
    X(R10G10B10_XR_BIAS_A2_UNORM, 89) X(B8G8R8A8_TYPELESS, 90) X(B8G8R8A8_UNORM_SRGB, 91) \
    X(B8G8R8X8_TYPELESS, 92) X(B8G8R8X8_UNORM_SRGB, 93) \
    X(BC6H_TYPELESS, 94) X(BC6H_UF16, 95) X(BC6H_SF16, 96) \
    X(BC7_TYPELESS, 97) X(BC7_UNORM, 98) X(BC7_UNORM_SRGB, 99) \
    X(AYUV, 100) X(Y410, 101) X(Y416, 102) X(NV12, 103) X(P010, 104) X(P016, 105) X(420_OPAQUE, 106) \
    X(YUY2, 107) X(Y210, 108) X(Y216, 109) X(NV11, 110) X(AI44, 111) X(IA44, 112) X(P8, 113) X(A8P8, 114) \
    X(B4G4R4A4_UNORM, 115) \
    X(P208, 130) X(V208, 131) X(V408, 132)
// clang-format on

enum DXGI_FORMAT : std::uint32_t
{
#define RC_DXGI_FORMAT_ENUMERATOR(name, value) DXGI_FORMAT_##name = value,
    RC_DXGI_FORMAT_LIST(RC_DXGI_FORMAT_ENUMERATOR)
#undef RC_DXGI_FORMAT_ENUMERATOR
        DXGI_FORMAT_FORCE_UINT = 0xffffffffu,
};

// The published name ("DXGI_FORMAT_BC2_UNORM") of a named value; null for any other value.
constexpr const char* DXGIFormatName(DXGI_FORMAT format)
{
    switch (format)
    {
#define RC_DXGI_FORMAT_NAME_CASE(name, value)                                                                          \
    case DXGI_FORMAT_##name:                                                                                           \
        return "DXGI_FORMAT_" #name;
        RC_DXGI_FORMAT_LIST(RC_DXGI_FORMAT_NAME_CASE)
#undef RC_DXGI_FORMAT_NAME_CASE
    default:
        return nullptr;
    }
}
