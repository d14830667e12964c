/*
 * Declares the Direct3D 11, DXGI and shader-reflection API that the engine's graphics code
 * compiles against: fixed-width aliases for the Windows types, HRESULT codes, GUID interface ids,
 * the enumerations and descriptor structs, and pure-virtual, reference-counted interfaces. A
 * caller gets the device, immediate context and swap chain from D3D11CreateDeviceAndSwapChain. It
 * then creates resources, views and state objects through ID3D11Device, binds them and draws
 * through ID3D11DeviceContext, and shows frames through IDXGISwapChain. Each interface carries a
 * static Iid built by RC_DECLARE_IID, so UuidOf<T>() and QueryInterface use one id per interface.
 * The info-queue, debug, annotation and reflection interfaces follow the same IUnknown ownership
 * rules, except the reflection sub-objects, which have no reference count.
 */
#pragma once
// Direct3D 11, DXGI and shader-reflection stand-in over OpenGL 4.5 core (SDL2 window, libepoxy).
//
// Covers (names, structs, flags and result codes as the engine's graphics code calls them):
//   D3D11CreateDeviceAndSwapChain   hardware driver only; the flag sets 0x42 / 0x2 / 0 (the debug
//                                   flags need a KHR_debug context and the debug layer, which debug
//                                   builds have and release builds have only with the environment
//                                   variable RC_D3D11_DEBUG=1; RC_D3D11_DEBUG=0 or
//                                   RC_D3D11_NO_DEBUG_LAYER=1 remove it, so they fail as on a
//                                   machine without it), feature levels 11_1 and 11_0
//   ID3D11Device                    Create{Buffer,Texture1D,Texture2D,Texture3D,ShaderResourceView,
//                                   RenderTargetView,DepthStencilView,InputLayout,Vertex/Geometry/
//                                   PixelShader,ClassLinkage,Blend/DepthStencil/Rasterizer/
//                                   SamplerState}, CheckFormatSupport, CheckFeatureSupport
//                                   (THREADING, D3D11_OPTIONS2), GetImmediateContext, private data
//   ID3D11DeviceContext             IA/VS/GS/PS/RS/OM setters, the getters of the state a pass saves
//                                   and restores (IA, VS/GS/PS shaders, VS/PS views, samplers and
//                                   constant buffers, RS, OM), clears, Map/Unmap,
//                                   UpdateSubresource, CopyResource, GenerateMips, Draw, DrawIndexed,
//                                   DrawInstanced, DrawIndexedInstanced, ClearState, Flush
//   IDXGISwapChain                  GetDevice, GetDesc, GetBuffer(0), ResizeBuffers, Present
//   IDXGIDevice / IDXGIAdapter / IDXGIFactory   GetAdapter, GetParent, MakeWindowAssociation,
//                                   IDXGIAdapter::GetDesc (the GL renderer string; no memory sizes)
//   IDXGIDebug (DXGIGetDebugInterface)          ReportLiveObjects: log lines + info-queue messages
//   ID3D11InfoQueue                 message store, count limit, retrieval filter, AddMessage
//   ID3DUserDefinedAnnotation       GL debug groups and markers
//   D3DReflect / ID3D11ShaderReflection         answered from the reflection record our shader
//                                   build embeds with each stage (see cmake/Shaders.cmake)
//
// Differences from the real platform:
//   - HWND is the SDL_Window* (created with SDL_WINDOW_OPENGL); the device owns a GL context on it.
//   - Threads: Create* may run on any thread. It validates, keeps the initial data, and the GL
//     object is made on the device's thread (the thread that created it) at first use or at the
//     next Present/Flush. Only the immediate context, on that thread, issues GL calls. Objects
//     released on another thread queue their GL names for deletion on the device's thread.
//   - Shader "bytecode" is the blob our shader build embeds (GLSL 4.50 + reflection record), not
//     DXBC. Stages link by varying location (declaration order), not by semantic.
//   - Texture and sampler registers are separate as in Direct3D; each draw binds the texture of
//     register t and the sampler of register s onto the GL unit of every pair a stage uses.
//   - MapOnDefaultTextures is reported false; DEFAULT textures are written with UpdateSubresource.
//   - No multisampling (SampleDesc must be {1, 0}), no UAVs, no cube maps, no deferred contexts.
//   - One viewport and one scissor rectangle (the first of those set); the getters report that one.
#include "Platform/D3D11/D3D11EnumData.h"

#include <cstddef>
#include <cstdint>

// Declared but not defined here, so HWND can alias a pointer to it without pulling SDL's headers
// into every file that includes this one.
struct SDL_Window;

// ----------------------------------------------------------------------------------------------
// Basic types, result codes, GUIDs
using HRESULT = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using UINT8 = std::uint8_t;
using UINT16 = std::uint16_t;
using UINT64 = std::uint64_t;
using ULONG = std::uint32_t;
using SIZE_T = std::size_t;
using BOOL = int;
using BYTE = std::uint8_t;
using FLOAT = float;
using LPCSTR = const char*;
using LPCWSTR = const char16_t*;
using HWND = SDL_Window*;
using HMODULE = void*;

#ifndef TRUE
// Guarded by TRUE alone, so if another header has already defined TRUE, FALSE is assumed to come
// with it and neither is redefined.
#define TRUE 1
#define FALSE 0
#endif
// Success is decided by sign alone, so S_FALSE (1) counts as success just like S_OK. The cast also
// lets a code held in an unsigned variable be tested: 0x80004005 cast to HRESULT is negative, so
// FAILED is true for it.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// The codes are written as unsigned hex literals and converted here. Any code with the top bit set
// becomes a negative HRESULT (0x80004005 becomes -2147467259 under C++20's modular conversion),
// and that is what makes every error code below satisfy FAILED.
constexpr HRESULT MakeHResult(std::uint32_t code) { return static_cast<HRESULT>(code); }
constexpr HRESULT S_OK = 0;
// A success code that is not S_OK: code that compares a result with == S_OK instead of using
// SUCCEEDED treats it as a failure.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT DXGI_ERROR_INVALID_CALL = MakeHResult(0x887A0001u);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = MakeHResult(0x887A0002u);
constexpr HRESULT DXGI_ERROR_MORE_DATA = MakeHResult(0x887A0003u);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = MakeHResult(0x887A0004u);
constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = MakeHResult(0x887A0005u);
constexpr HRESULT DXGI_ERROR_DEVICE_RESET = MakeHResult(0x887A0007u);
constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = MakeHResult(0x887A000Au);
constexpr HRESULT DXGI_ERROR_SDK_COMPONENT_MISSING = MakeHResult(0x887A002Du);
constexpr HRESULT D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS = MakeHResult(0x887C0001u);

// Sixteen bytes in the usual four-field layout. The defaulted == compares all four members, Data4
// element by element, so two IIDs are equal only when every byte matches.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

// Interface ids of this layer (our own values; only the published private-data key is the real one).
#define RC_DECLARE_IID(name, n)                                                                                        \
    inline constexpr IID IID_##name                                                                                    \
    {                                                                                                                  \
        0x5263D3D1u, 0x0b11, static_cast<std::uint16_t>(n), { 0x9a, 0x47, 0x52, 0x61, 0x74, 0x74, 0x6c, 0x65 }         \
    }
// Debug object name: the bytes of the name, no terminating zero (published key).
inline constexpr GUID WKPDID_D3DDebugObjectName{
    0x429b8c22, 0x9188, 0x4b0c, {0x87, 0x42, 0xac, 0xb0, 0xbf, 0x85, 0xc2, 0x00}};
// Values of the GUID apiId parameter that IDXGIDebug::ReportLiveObjects takes.
inline constexpr GUID DXGI_DEBUG_ALL{0xe48ae283, 0xda80, 0x490b, {0x87, 0xe6, 0x43, 0xe9, 0xa9, 0xcf, 0xda, 0x08}};
inline constexpr GUID DXGI_DEBUG_DX{0x35cdd7fc, 0x13b2, 0x421d, {0xa5, 0xd7, 0x7e, 0x44, 0x51, 0x28, 0x7d, 0x64}};

// ----------------------------------------------------------------------------------------------
// Enumerations and flags (DXGI_FORMAT and D3D11_MESSAGE_ID come from D3D11EnumData.h)
enum D3D_DRIVER_TYPE : int
{
    D3D_DRIVER_TYPE_UNKNOWN = 0,
    D3D_DRIVER_TYPE_HARDWARE = 1,
    D3D_DRIVER_TYPE_REFERENCE = 2,
    D3D_DRIVER_TYPE_NULL = 3,
    D3D_DRIVER_TYPE_SOFTWARE = 4,
    D3D_DRIVER_TYPE_WARP = 5,
};
// The values rise with the level (0xb000 for 11_0, 0xb100 for 11_1), so levels can be compared
// with < and >, for example to check that the level obtained is at least 11_0.
enum D3D_FEATURE_LEVEL : int
{
    D3D_FEATURE_LEVEL_9_1 = 0x9100,
    D3D_FEATURE_LEVEL_9_2 = 0x9200,
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
    D3D_FEATURE_LEVEL_11_1 = 0xb100,
    D3D_FEATURE_LEVEL_12_0 = 0xc000,
    D3D_FEATURE_LEVEL_12_1 = 0xc100,
};
// The value expected in the sdkVersion argument of D3D11CreateDeviceAndSwapChain.
constexpr UINT D3D11_SDK_VERSION = 7;
// Separate bits, combined with | into the UINT flags argument. The 0x42 set named above is
// D3D11_CREATE_DEVICE_DEBUGGABLE (0x40) together with D3D11_CREATE_DEVICE_DEBUG (0x2).
enum D3D11_CREATE_DEVICE_FLAG : UINT
{
    D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1,
    D3D11_CREATE_DEVICE_DEBUG = 0x2,
    D3D11_CREATE_DEVICE_SWITCH_TO_REF = 0x4,
    D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS = 0x8,
    D3D11_CREATE_DEVICE_BGRA_SUPPORT = 0x20,
    D3D11_CREATE_DEVICE_DEBUGGABLE = 0x40,
    D3D11_CREATE_DEVICE_PREVENT_ALTERING_LAYER_SETTINGS_FROM_REGISTRY = 0x80,
    D3D11_CREATE_DEVICE_DISABLE_GPU_TIMEOUT = 0x100,
    D3D11_CREATE_DEVICE_VIDEO_SUPPORT = 0x800,
};
enum D3D11_USAGE : int
{
    D3D11_USAGE_DEFAULT = 0,
    D3D11_USAGE_IMMUTABLE = 1,
    D3D11_USAGE_DYNAMIC = 2,
    D3D11_USAGE_STAGING = 3,
};
// The descriptors hold BindFlags as UINT, so several bits combine there without casts. For
// example, a vertex buffer that is also read as a shader resource uses 0x1 | 0x8 = 0x9.
enum D3D11_BIND_FLAG : UINT
{
    D3D11_BIND_VERTEX_BUFFER = 0x1,
    D3D11_BIND_INDEX_BUFFER = 0x2,
    D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8,
    D3D11_BIND_STREAM_OUTPUT = 0x10,
    D3D11_BIND_RENDER_TARGET = 0x20,
    D3D11_BIND_DEPTH_STENCIL = 0x40,
    D3D11_BIND_UNORDERED_ACCESS = 0x80,
    D3D11_BIND_DECODER = 0x200,
    D3D11_BIND_VIDEO_ENCODER = 0x400,
};
// These values start at bit 16 and share no bit with any D3D11_BIND_FLAG value. They go into the
// separate CPUAccessFlags field of each descriptor.
enum D3D11_CPU_ACCESS_FLAG : UINT
{
    D3D11_CPU_ACCESS_WRITE = 0x10000,
    D3D11_CPU_ACCESS_READ = 0x20000,
};
enum D3D11_RESOURCE_MISC_FLAG : UINT
{
    D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1,
    D3D11_RESOURCE_MISC_SHARED = 0x2,
    D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4,
    D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS = 0x10,
    D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS = 0x20,
    D3D11_RESOURCE_MISC_BUFFER_STRUCTURED = 0x40,
    D3D11_RESOURCE_MISC_RESOURCE_CLAMP = 0x80,
    D3D11_RESOURCE_MISC_SHARED_KEYEDMUTEX = 0x100,
    D3D11_RESOURCE_MISC_GDI_COMPATIBLE = 0x200,
    D3D11_RESOURCE_MISC_SHARED_NTHANDLE = 0x800,
    D3D11_RESOURCE_MISC_RESTRICTED_CONTENT = 0x1000,
    D3D11_RESOURCE_MISC_RESTRICT_SHARED_RESOURCE = 0x2000,
    D3D11_RESOURCE_MISC_RESTRICT_SHARED_RESOURCE_DRIVER = 0x4000,
    D3D11_RESOURCE_MISC_GUARDED = 0x8000,
    D3D11_RESOURCE_MISC_TILE_POOL = 0x20000,
    D3D11_RESOURCE_MISC_TILED = 0x40000,
    D3D11_RESOURCE_MISC_HW_PROTECTED = 0x80000,
};
// The value written by ID3D11Resource::GetType. It tells which descriptor and GetDesc belong to
// the resource before it is cast to a concrete interface.
enum D3D11_RESOURCE_DIMENSION : int
{
    D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
    D3D11_RESOURCE_DIMENSION_BUFFER = 1,
    D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};
// For members present in both, the numbers match D3D_SRV_DIMENSION (TEXTURE2D is 4 and TEXTURECUBE
// is 9 in each), so a reflection dimension can be cast to a view dimension for them. The
// multisampled values 6 and 7 exist only in this enum.
enum D3D11_SRV_DIMENSION : int
{
    D3D11_SRV_DIMENSION_UNKNOWN = 0,
    D3D11_SRV_DIMENSION_BUFFER = 1,
    D3D11_SRV_DIMENSION_TEXTURE1D = 2,
    D3D11_SRV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D11_SRV_DIMENSION_TEXTURE2D = 4,
    D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D11_SRV_DIMENSION_TEXTURE2DMS = 6,
    D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D11_SRV_DIMENSION_TEXTURE3D = 8,
    D3D11_SRV_DIMENSION_TEXTURECUBE = 9,
};
// Numbered differently from D3D11_DSV_DIMENSION: here TEXTURE2D is 4, while the depth-stencil enum
// has no BUFFER entry and gives TEXTURE2D the value 3. Never cast a value from one of these enums
// to the other.
enum D3D11_RTV_DIMENSION : int
{
    D3D11_RTV_DIMENSION_UNKNOWN = 0,
    D3D11_RTV_DIMENSION_BUFFER = 1,
    D3D11_RTV_DIMENSION_TEXTURE1D = 2,
    D3D11_RTV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D11_RTV_DIMENSION_TEXTURE2D = 4,
    D3D11_RTV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D11_RTV_DIMENSION_TEXTURE2DMS = 6,
    D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D11_RTV_DIMENSION_TEXTURE3D = 8,
};
// Texture2D and Texture2DArray are the only union members of D3D11_DEPTH_STENCIL_VIEW_DESC, so
// these two are the only dimensions that have data to read from it.
enum D3D11_DSV_DIMENSION : int
{
    D3D11_DSV_DIMENSION_UNKNOWN = 0,
    D3D11_DSV_DIMENSION_TEXTURE1D = 1,
    D3D11_DSV_DIMENSION_TEXTURE1DARRAY = 2,
    D3D11_DSV_DIMENSION_TEXTURE2D = 3,
    D3D11_DSV_DIMENSION_TEXTURE2DARRAY = 4,
    D3D11_DSV_DIMENSION_TEXTURE2DMS = 5,
    D3D11_DSV_DIMENSION_TEXTURE2DMSARRAY = 6,
};
// With PER_INSTANCE_DATA, InstanceDataStepRate in D3D11_INPUT_ELEMENT_DESC gives how many
// instances share one element. With PER_VERTEX_DATA it is 0.
enum D3D11_INPUT_CLASSIFICATION : int
{
    D3D11_INPUT_PER_VERTEX_DATA = 0,
    D3D11_INPUT_PER_INSTANCE_DATA = 1,
};
// Put in AlignedByteOffset, this all-ones value places the element directly after the previous
// element of the same input slot, so offsets need not be computed by hand.
constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xffffffffu;
// UNDEFINED is 0, so a zero-initialized topology variable reads as undefined rather than as any
// drawable list or strip.
enum D3D11_PRIMITIVE_TOPOLOGY : int
{
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
};
// The numbering starts at 1, and 12 and 13 are skipped. A D3D11_RENDER_TARGET_BLEND_DESC zeroed
// with {} therefore holds 0 in its blend fields, which names no member, so every field must be set
// explicitly.
enum D3D11_BLEND : int
{
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_COLOR = 3,
    D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9,
    D3D11_BLEND_INV_DEST_COLOR = 10,
    D3D11_BLEND_SRC_ALPHA_SAT = 11,
    D3D11_BLEND_BLEND_FACTOR = 14,
    D3D11_BLEND_INV_BLEND_FACTOR = 15,
};
// Also starts at 1: a zeroed BlendOp or BlendOpAlpha names no operation.
enum D3D11_BLEND_OP : int
{
    D3D11_BLEND_OP_ADD = 1,
    D3D11_BLEND_OP_SUBTRACT = 2,
    D3D11_BLEND_OP_REV_SUBTRACT = 3,
    D3D11_BLEND_OP_MIN = 4,
    D3D11_BLEND_OP_MAX = 5,
};
// Backed by UINT8, so the bits fit D3D11_RENDER_TARGET_BLEND_DESC::RenderTargetWriteMask. ALL is
// 1|2|4|8 = 15, and a mask of 0 writes no channel.
enum D3D11_COLOR_WRITE_ENABLE : UINT8
{
    D3D11_COLOR_WRITE_ENABLE_RED = 1,
    D3D11_COLOR_WRITE_ENABLE_GREEN = 2,
    D3D11_COLOR_WRITE_ENABLE_BLUE = 4,
    D3D11_COLOR_WRITE_ENABLE_ALPHA = 8,
    D3D11_COLOR_WRITE_ENABLE_ALL = 15,
};
// Starts at 1 like the blend values. A zeroed DepthFunc, StencilFunc or sampler ComparisonFunc
// holds no valid comparison.
enum D3D11_COMPARISON_FUNC : int
{
    D3D11_COMPARISON_NEVER = 1,
    D3D11_COMPARISON_LESS = 2,
    D3D11_COMPARISON_EQUAL = 3,
    D3D11_COMPARISON_LESS_EQUAL = 4,
    D3D11_COMPARISON_GREATER = 5,
    D3D11_COMPARISON_NOT_EQUAL = 6,
    D3D11_COMPARISON_GREATER_EQUAL = 7,
    D3D11_COMPARISON_ALWAYS = 8,
};
// Unlike most neighbouring enums this one starts at 0, so a zeroed D3D11_DEPTH_STENCIL_DESC
// validly means "no depth writes".
enum D3D11_DEPTH_WRITE_MASK : int
{
    D3D11_DEPTH_WRITE_MASK_ZERO = 0,
    D3D11_DEPTH_WRITE_MASK_ALL = 1,
};
// Starts at 1: KEEP must be set explicitly in each D3D11_DEPTH_STENCILOP_DESC field; zero is not
// KEEP.
enum D3D11_STENCIL_OP : int
{
    D3D11_STENCIL_OP_KEEP = 1,
    D3D11_STENCIL_OP_ZERO = 2,
    D3D11_STENCIL_OP_REPLACE = 3,
    D3D11_STENCIL_OP_INCR_SAT = 4,
    D3D11_STENCIL_OP_DECR_SAT = 5,
    D3D11_STENCIL_OP_INVERT = 6,
    D3D11_STENCIL_OP_INCR = 7,
    D3D11_STENCIL_OP_DECR = 8,
};
// The only values are 2 and 3, and a zeroed FillMode (0) names neither.
enum D3D11_FILL_MODE : int
{
    D3D11_FILL_WIREFRAME = 2,
    D3D11_FILL_SOLID = 3,
};
// NONE is 1, not 0, so a zeroed rasterizer desc does not mean "no culling".
enum D3D11_CULL_MODE : int
{
    D3D11_CULL_NONE = 1,
    D3D11_CULL_FRONT = 2,
    D3D11_CULL_BACK = 3,
};
// The values are bit combinations that can be read off the names: 0x1 makes the mip filter linear,
// 0x4 the magnification filter, 0x10 the minification filter, and 0x80 turns on comparison. So
// MIN_MAG_MIP_LINEAR is 0x10|0x4|0x1 = 0x15, and COMPARISON_MIN_MAG_MIP_LINEAR is 0x15|0x80 =
// 0x95.
enum D3D11_FILTER : int
{
    D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
    D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1,
    D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT = 0x4,
    D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR = 0x5,
    D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT = 0x10,
    D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x11,
    D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
    D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    D3D11_FILTER_ANISOTROPIC = 0x55,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR = 0x95,
    D3D11_FILTER_COMPARISON_ANISOTROPIC = 0xd5,
};
// Starts at 1: each of AddressU, AddressV and AddressW needs an explicit mode.
enum D3D11_TEXTURE_ADDRESS_MODE : int
{
    D3D11_TEXTURE_ADDRESS_WRAP = 1,
    D3D11_TEXTURE_ADDRESS_MIRROR = 2,
    D3D11_TEXTURE_ADDRESS_CLAMP = 3,
    D3D11_TEXTURE_ADDRESS_BORDER = 4,
    D3D11_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};
enum D3D11_MAP : int
{
    D3D11_MAP_READ = 1,
    D3D11_MAP_WRITE = 2,
    D3D11_MAP_READ_WRITE = 3,
    D3D11_MAP_WRITE_DISCARD = 4,
    D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};
// These bits combine in ClearDepthStencilView's clearFlags. DEPTH|STENCIL = 3 clears both, and a
// flag that is left out leaves that part of the view as it was.
enum D3D11_CLEAR_FLAG : UINT
{
    D3D11_CLEAR_DEPTH = 0x1,
    D3D11_CLEAR_STENCIL = 0x2,
};
// CheckFeatureSupport takes one of these together with a pointer to the matching
// D3D11_FEATURE_DATA_* struct and that struct's size.
enum D3D11_FEATURE : int
{
    D3D11_FEATURE_THREADING = 0,
    D3D11_FEATURE_DOUBLES = 1,
    D3D11_FEATURE_FORMAT_SUPPORT = 2,
    D3D11_FEATURE_D3D11_OPTIONS = 6,
    D3D11_FEATURE_D3D11_OPTIONS1 = 11,
    D3D11_FEATURE_D3D11_OPTIONS2 = 14,
};
// CheckFormatSupport reports a format's capabilities as an OR of these bits. For example, a format
// usable as a sampled 2D texture and as a render target shows at least 0x20|0x200|0x4000 = 0x4220.
enum D3D11_FORMAT_SUPPORT : UINT
{
    D3D11_FORMAT_SUPPORT_BUFFER = 0x1,
    D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER = 0x2,
    D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER = 0x4,
    D3D11_FORMAT_SUPPORT_SO_BUFFER = 0x8,
    D3D11_FORMAT_SUPPORT_TEXTURE1D = 0x10,
    D3D11_FORMAT_SUPPORT_TEXTURE2D = 0x20,
    D3D11_FORMAT_SUPPORT_TEXTURE3D = 0x40,
    D3D11_FORMAT_SUPPORT_TEXTURECUBE = 0x80,
    D3D11_FORMAT_SUPPORT_SHADER_LOAD = 0x100,
    D3D11_FORMAT_SUPPORT_SHADER_SAMPLE = 0x200,
    D3D11_FORMAT_SUPPORT_MIP = 0x1000,
    D3D11_FORMAT_SUPPORT_MIP_AUTOGEN = 0x2000,
    D3D11_FORMAT_SUPPORT_RENDER_TARGET = 0x4000,
    D3D11_FORMAT_SUPPORT_BLENDABLE = 0x8000,
    D3D11_FORMAT_SUPPORT_DEPTH_STENCIL = 0x10000,
    D3D11_FORMAT_SUPPORT_CPU_LOCKABLE = 0x20000,
    D3D11_FORMAT_SUPPORT_DISPLAY = 0x80000,
    D3D11_FORMAT_SUPPORT_VIDEO_ENCODER = 0x20000000,
};
enum D3D11_MESSAGE_CATEGORY : int
{
    D3D11_MESSAGE_CATEGORY_APPLICATION_DEFINED = 0,
    D3D11_MESSAGE_CATEGORY_MISCELLANEOUS = 1,
    D3D11_MESSAGE_CATEGORY_INITIALIZATION = 2,
    D3D11_MESSAGE_CATEGORY_CLEANUP = 3,
    D3D11_MESSAGE_CATEGORY_COMPILATION = 4,
    D3D11_MESSAGE_CATEGORY_STATE_CREATION = 5,
    D3D11_MESSAGE_CATEGORY_STATE_SETTING = 6,
    D3D11_MESSAGE_CATEGORY_STATE_GETTING = 7,
    D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION = 8,
    D3D11_MESSAGE_CATEGORY_EXECUTION = 9,
    D3D11_MESSAGE_CATEGORY_SHADER = 10,
};
// Lower numbers are more serious. A test such as severity <= D3D11_MESSAGE_SEVERITY_ERROR selects
// corruption and error messages and leaves out warnings, info and plain messages.
enum D3D11_MESSAGE_SEVERITY : int
{
    D3D11_MESSAGE_SEVERITY_CORRUPTION = 0,
    D3D11_MESSAGE_SEVERITY_ERROR = 1,
    D3D11_MESSAGE_SEVERITY_WARNING = 2,
    D3D11_MESSAGE_SEVERITY_INFO = 3,
    D3D11_MESSAGE_SEVERITY_MESSAGE = 4,
};
// There is no value 2. A swap-chain description holds exactly one of these four values.
enum DXGI_SWAP_EFFECT : int
{
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
    DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
};
enum DXGI_MODE_SCANLINE_ORDER : int
{
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
};
enum DXGI_MODE_SCALING : int
{
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
};
using DXGI_USAGE = UINT;
// Bits for DXGI_SWAP_CHAIN_DESC::BufferUsage. A back buffer that is both drawn to and sampled uses
// 0x10|0x20 = 0x30.
constexpr DXGI_USAGE DXGI_USAGE_SHADER_INPUT = 0x10;
constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
// Bits for IDXGIFactory::MakeWindowAssociation's flags, which may be combined. For example,
// 0x1|0x2 = 3 asks for no window changes and no Alt+Enter handling.
constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 0x1;
constexpr UINT DXGI_MWA_NO_ALT_ENTER = 0x2;
constexpr UINT DXGI_MWA_NO_PRINT_SCREEN = 0x4;
// ALL is SUMMARY|DETAIL|IGNORE_INTERNAL, that is 0x1|0x2|0x4 = 0x7. ReportLiveObjects receives
// these as its flags argument.
enum DXGI_DEBUG_RLO_FLAGS : int
{
    DXGI_DEBUG_RLO_SUMMARY = 0x1,
    DXGI_DEBUG_RLO_DETAIL = 0x2,
    DXGI_DEBUG_RLO_IGNORE_INTERNAL = 0x4,
    DXGI_DEBUG_RLO_ALL = 0x7,
};

// Shader reflection enumerations.
enum D3D_SHADER_INPUT_TYPE : int
{
    // The Type reported in D3D11_SHADER_INPUT_BIND_DESC. It tells whether BindPoint is a
    // constant-buffer register (b), a texture register (t) or a sampler register (s).
    D3D_SIT_CBUFFER = 0,
    D3D_SIT_TBUFFER = 1,
    D3D_SIT_TEXTURE = 2,
    D3D_SIT_SAMPLER = 3,
};
enum D3D_SRV_DIMENSION : int
{
    D3D_SRV_DIMENSION_UNKNOWN = 0,
    D3D_SRV_DIMENSION_BUFFER = 1,
    D3D_SRV_DIMENSION_TEXTURE1D = 2,
    D3D_SRV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D_SRV_DIMENSION_TEXTURE2D = 4,
    D3D_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D_SRV_DIMENSION_TEXTURE3D = 8,
    D3D_SRV_DIMENSION_TEXTURECUBE = 9,
};
enum D3D_REGISTER_COMPONENT_TYPE : int
{
    D3D_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D_REGISTER_COMPONENT_UINT32 = 1,
    D3D_REGISTER_COMPONENT_SINT32 = 2,
    D3D_REGISTER_COMPONENT_FLOAT32 = 3,
};
// The SystemValueType of a signature parameter. TARGET marks a pixel-shader output whose Register
// is the render-target index, POSITION marks the clip-space position, and UNDEFINED marks an
// ordinary varying.
enum D3D_NAME : int
{
    D3D_NAME_UNDEFINED = 0,
    D3D_NAME_POSITION = 1,
    D3D_NAME_TARGET = 64,
};
enum D3D_SHADER_VARIABLE_CLASS : int
{
    D3D_SVC_SCALAR = 0,
    D3D_SVC_VECTOR = 1,
    D3D_SVC_MATRIX_ROWS = 2,
    D3D_SVC_MATRIX_COLUMNS = 3,
    D3D_SVC_OBJECT = 4,
    D3D_SVC_STRUCT = 5,
};
// The values are not contiguous: UINT is 19. Compare with the named members, never with a range.
enum D3D_SHADER_VARIABLE_TYPE : int
{
    D3D_SVT_VOID = 0,
    D3D_SVT_BOOL = 1,
    D3D_SVT_INT = 2,
    D3D_SVT_FLOAT = 3,
    D3D_SVT_UINT = 19,
};
enum D3D_CBUFFER_TYPE : int
{
    D3D_CT_CBUFFER = 0,
};
// A bit tested in D3D11_SHADER_VARIABLE_DESC::uFlags: when set, the shader reads the variable;
// when clear, the variable is declared but unused.
enum D3D_SHADER_VARIABLE_FLAGS : UINT
{
    D3D_SVF_USED = 0x2,
};

// ----------------------------------------------------------------------------------------------
// Descriptions
struct DXGI_RATIONAL
{
    // A rate stored as a fraction, such as 60/1 or 60000/1001, so that rates that are not whole
    // numbers are exact.
    UINT Numerator;
    UINT Denominator;
};
struct DXGI_SAMPLE_DESC
{
    UINT Count;
    UINT Quality;
};
struct DXGI_MODE_DESC
{
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};
struct DXGI_ADAPTER_DESC
{
    char16_t Description[128]; // the GL renderer string (GL_RENDERER), cut to 127 characters
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory; // 0: OpenGL does not tell
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    // A locally unique adapter identifier kept as one 64-bit integer rather than as the two-part
    // struct.
    std::int64_t AdapterLuid;
};
struct DXGI_SWAP_CHAIN_DESC
{
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};
struct D3D11_SUBRESOURCE_DATA
{
    // SysMemPitch is the number of bytes from one row to the next, and SysMemSlicePitch the number
    // from one depth slice to the next (3D textures only). A 256-texel row of a 4-byte format has
    // a pitch of 1024.
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};
struct D3D11_MAPPED_SUBRESOURCE
{
    // RowPitch is the number of bytes between rows of pData. Code that writes through a mapping
    // should step rows by RowPitch, not by width times texel size, so it stays correct if the two
    // differ.
    void* pData;
    UINT RowPitch;
    UINT DepthPitch;
};
// right, bottom and back are one past the last texel. {0, 0, 0, 4, 4, 1} covers a 4 by 4 block in
// the first slice, and left equal to right covers nothing.
struct D3D11_BOX
{
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};
// StructureByteStride applies only to structured buffers. For vertex, index and constant buffers
// it is left 0, and ByteWidth alone gives the size in bytes.
struct D3D11_BUFFER_DESC
{
    UINT ByteWidth;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
    UINT StructureByteStride;
};
struct D3D11_TEXTURE1D_DESC
{
    UINT Width;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};
struct D3D11_TEXTURE2D_DESC
{
    UINT Width;
    UINT Height;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};
struct D3D11_TEXTURE3D_DESC
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    DXGI_FORMAT Format;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};
struct D3D11_TEX1D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};
struct D3D11_TEX1D_ARRAY_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D11_TEX2D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};
struct D3D11_TEX2D_ARRAY_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D11_TEX3D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};
// ViewDimension selects which union member holds the view's range. Reading any other member gives
// meaningless values, so the descriptor must be filled and read through the same member.
struct D3D11_SHADER_RESOURCE_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_SRV_DIMENSION ViewDimension;
    union
    {
        D3D11_TEX1D_SRV Texture1D;
        D3D11_TEX1D_ARRAY_SRV Texture1DArray;
        D3D11_TEX2D_SRV Texture2D;
        D3D11_TEX2D_ARRAY_SRV Texture2DArray;
        D3D11_TEX3D_SRV Texture3D;
    };
};
struct D3D11_TEX1D_RTV
{
    UINT MipSlice;
};
struct D3D11_TEX2D_RTV
{
    UINT MipSlice;
};
struct D3D11_TEX2D_ARRAY_RTV
{
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};
// For 3D render targets, FirstWSlice and WSize choose a range of depth slices inside mip MipSlice.
struct D3D11_TEX3D_RTV
{
    UINT MipSlice;
    UINT FirstWSlice;
    UINT WSize;
};
struct D3D11_RENDER_TARGET_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_RTV_DIMENSION ViewDimension;
    union
    {
        D3D11_TEX1D_RTV Texture1D;
        D3D11_TEX2D_RTV Texture2D;
        D3D11_TEX2D_ARRAY_RTV Texture2DArray;
        D3D11_TEX3D_RTV Texture3D;
    };
};
struct D3D11_TEX2D_DSV
{
    UINT MipSlice;
};
struct D3D11_TEX2D_ARRAY_DSV
{
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};
// Flags comes before the union, so a descriptor zeroed with {} has Flags 0 whatever dimension is
// chosen.
struct D3D11_DEPTH_STENCIL_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_DSV_DIMENSION ViewDimension;
    UINT Flags;
    union
    {
        D3D11_TEX2D_DSV Texture2D;
        D3D11_TEX2D_ARRAY_DSV Texture2DArray;
    };
};
struct D3D11_INPUT_ELEMENT_DESC
{
    LPCSTR SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D11_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
};
// RenderTargetWriteMask takes D3D11_COLOR_WRITE_ENABLE bits, and blending applies only where
// BlendEnable is nonzero.
struct D3D11_RENDER_TARGET_BLEND_DESC
{
    BOOL BlendEnable;
    D3D11_BLEND SrcBlend;
    D3D11_BLEND DestBlend;
    D3D11_BLEND_OP BlendOp;
    D3D11_BLEND SrcBlendAlpha;
    D3D11_BLEND DestBlendAlpha;
    D3D11_BLEND_OP BlendOpAlpha;
    UINT8 RenderTargetWriteMask;
};
// When IndependentBlendEnable is FALSE, only RenderTarget[0] applies, and it applies to all eight
// targets. When it is TRUE, each entry applies to its own target.
struct D3D11_BLEND_DESC
{
    BOOL AlphaToCoverageEnable;
    BOOL IndependentBlendEnable;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};
struct D3D11_DEPTH_STENCILOP_DESC
{
    D3D11_STENCIL_OP StencilFailOp;
    D3D11_STENCIL_OP StencilDepthFailOp;
    D3D11_STENCIL_OP StencilPassOp;
    D3D11_COMPARISON_FUNC StencilFunc;
};
// StencilReadMask and StencilWriteMask are 8-bit; the D3D11_DEFAULT_STENCIL_*_MASK constants
// (0xff) let every bit through.
struct D3D11_DEPTH_STENCIL_DESC
{
    BOOL DepthEnable;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask;
    D3D11_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    UINT8 StencilReadMask;
    UINT8 StencilWriteMask;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
};
// DepthBias is a whole number of depth units. SlopeScaledDepthBias scales with the polygon's
// slope, and DepthBiasClamp limits the sum. With all three at 0 there is no bias.
struct D3D11_RASTERIZER_DESC
{
    D3D11_FILL_MODE FillMode;
    D3D11_CULL_MODE CullMode;
    BOOL FrontCounterClockwise;
    INT DepthBias;
    FLOAT DepthBiasClamp;
    FLOAT SlopeScaledDepthBias;
    BOOL DepthClipEnable;
    BOOL ScissorEnable;
    BOOL MultisampleEnable;
    BOOL AntialiasedLineEnable;
};
// MinLOD and MaxLOD restrict which mips the sampler uses, so 0 and D3D11_FLOAT32_MAX allow all of
// them. BorderColor matters only with ADDRESS_BORDER, and ComparisonFunc only with the COMPARISON_
// filters.
struct D3D11_SAMPLER_DESC
{
    D3D11_FILTER Filter;
    D3D11_TEXTURE_ADDRESS_MODE AddressU;
    D3D11_TEXTURE_ADDRESS_MODE AddressV;
    D3D11_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT MipLODBias;
    UINT MaxAnisotropy;
    D3D11_COMPARISON_FUNC ComparisonFunc;
    FLOAT BorderColor[4];
    FLOAT MinLOD;
    FLOAT MaxLOD;
};
// The largest finite float, used where a field should mean "no upper limit", such as MaxLOD.
constexpr float D3D11_FLOAT32_MAX = 3.402823466e+38f;
constexpr UINT D3D11_DEFAULT_STENCIL_READ_MASK = 0xff;
constexpr UINT D3D11_DEFAULT_STENCIL_WRITE_MASK = 0xff;
// Register counts per stage. Setters are called with a start and a count, and start + count must
// not exceed these: at most 128 views, 16 samplers and 14 constant buffers.
constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;
constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
// OMSetRenderTargets takes at most this many views, matching the eight entries of
// D3D11_BLEND_DESC::RenderTarget.
constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;
// The upper bound for startSlot + count in IASetVertexBuffers and IAGetVertexBuffers.
constexpr UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 32;
constexpr UINT D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
constexpr UINT D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION = 16384;
constexpr UINT D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION = 2048;
constexpr UINT D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION = 2048;
// All bits set, so it cannot be mistaken for a real count of render targets.
constexpr UINT D3D11_KEEP_RENDER_TARGETS_AND_DEPTH_STENCIL = 0xffffffffu;

// Width and Height are in pixels from the top-left corner. MinDepth and MaxDepth map the depth
// range, usually 0 and 1.
struct D3D11_VIEWPORT
{
    FLOAT TopLeftX;
    FLOAT TopLeftY;
    FLOAT Width;
    FLOAT Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};
// Signed pixel edges, with right and bottom exclusive: {0, 0, 64, 32} is a 64 by 32 area, and
// right <= left is empty.
struct D3D11_RECT
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
// Filled by CheckFeatureSupport(D3D11_FEATURE_THREADING, ...), with dataSize set to sizeof of this
// struct.
struct D3D11_FEATURE_DATA_THREADING
{
    BOOL DriverConcurrentCreates;
    BOOL DriverCommandLists;
};
// 32 bytes, as the engine zeroes and passes it.
struct D3D11_FEATURE_DATA_D3D11_OPTIONS2
{
    BOOL PSSpecifiedStencilRefSupported;
    BOOL TypedUAVLoadAdditionalFormats;
    BOOL ROVsSupported;
    int ConservativeRasterizationTier;
    int TiledResourcesTier;
    // Reads FALSE, so DEFAULT textures are never mapped.
    BOOL MapOnDefaultTextures;
    BOOL StandardSwizzle;
    BOOL UnifiedMemoryArchitecture;
};

// Info queue records.
struct D3D11_MESSAGE
{
    D3D11_MESSAGE_CATEGORY Category;
    D3D11_MESSAGE_SEVERITY Severity;
    D3D11_MESSAGE_ID ID;
    const char* pDescription;
    // For the description "abc" this is 4.
    SIZE_T DescriptionByteLength; // including the terminating zero
};
// Each Num* field is the number of entries in the list that follows it.
struct D3D11_INFO_QUEUE_FILTER_DESC
{
    UINT NumCategories;
    D3D11_MESSAGE_CATEGORY* pCategoryList;
    UINT NumSeverities;
    D3D11_MESSAGE_SEVERITY* pSeverityList;
    UINT NumIDs;
    D3D11_MESSAGE_ID* pIDList;
};
struct D3D11_INFO_QUEUE_FILTER
{
    D3D11_INFO_QUEUE_FILTER_DESC AllowList;
    D3D11_INFO_QUEUE_FILTER_DESC DenyList;
};
// The number of messages an info queue keeps unless SetMessageCountLimit changes it.
constexpr UINT64 D3D11_INFO_QUEUE_DEFAULT_MESSAGE_COUNT_LIMIT = 1024;

// Reflection records.
struct D3D11_SHADER_DESC
{
    // ConstantBuffers, BoundResources, InputParameters and OutputParameters are the exclusive
    // upper bounds of the index arguments of the matching ID3D11ShaderReflection methods. A shader
    // with 2 constant buffers accepts indices 0 and 1.
    UINT Version;
    LPCSTR Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    UINT InputParameters;
    UINT OutputParameters;
};
struct D3D11_SHADER_INPUT_BIND_DESC
{
    LPCSTR Name;
    D3D_SHADER_INPUT_TYPE Type;
    // BindPoint is the first register of the binding (b, t or s, depending on Type), and BindCount
    // is how many consecutive registers it covers.
    UINT BindPoint;
    UINT BindCount;
    UINT uFlags;
    int ReturnType;
    D3D_SRV_DIMENSION Dimension;
    UINT NumSamples;
};
struct D3D11_SIGNATURE_PARAMETER_DESC
{
    LPCSTR SemanticName;
    UINT SemanticIndex;
    UINT Register;
    D3D_NAME SystemValueType;
    D3D_REGISTER_COMPONENT_TYPE ComponentType;
    // Mask has one bit per component: x is 1, y 2, z 4 and w 8. A float4 parameter has a mask of
    // 0xF, and a float2 in x and y has 0x3.
    BYTE Mask;
    BYTE ReadWriteMask;
    UINT Stream;
};
struct D3D11_SHADER_BUFFER_DESC
{
    LPCSTR Name;
    D3D_CBUFFER_TYPE Type;
    UINT Variables;
    // Size is the buffer's size in bytes. Variables is the exclusive upper bound of
    // GetVariableByIndex's index.
    UINT Size;
    UINT uFlags;
};
struct D3D11_SHADER_VARIABLE_DESC
{
    LPCSTR Name;
    // StartOffset is the variable's byte offset from the start of its constant buffer. StartOffset
    // + Size is where the next data may begin.
    UINT StartOffset;
    UINT Size;
    UINT uFlags;
    void* DefaultValue;
    UINT StartTexture;
    UINT TextureSize;
    UINT StartSampler;
    UINT SamplerSize;
};
struct D3D11_SHADER_TYPE_DESC
{
    D3D_SHADER_VARIABLE_CLASS Class;
    D3D_SHADER_VARIABLE_TYPE Type;
    UINT Rows;
    UINT Columns;
    // Elements is the array length, 0 for something that is not an array. Members is the number of
    // struct members, which is also the bound on GetMemberTypeByIndex's index.
    UINT Elements;
    UINT Members;
    UINT Offset;
    LPCSTR Name;
};

// ----------------------------------------------------------------------------------------------
// Interfaces. Every object is reference counted: a Create*/Get*/QueryInterface that returns an
// object adds a reference the caller owns and gives back with Release.
RC_DECLARE_IID(IUnknown, 0);
// RC_DECLARE_IID places n in Data3 and keeps the other fields fixed, so the ids of this layer
// differ only by n. Every n passed to RC_DECLARE_IID or RC_D3D_INTERFACE (0 to 23, 30 to 36, and
// 40) must stay distinct, or two interfaces would answer to the same id. n is cast to 16 bits, so
// it must stay below 65536.
RC_DECLARE_IID(ID3D11DeviceChild, 1);
RC_DECLARE_IID(ID3D11Resource, 2);
// Defines Iid as a reference to the inline IID_name constant, so each interface refers to one
// shared object. A derived interface's Iid hides its base's, so ID3D11Buffer::Iid is the buffer
// id, not the id of ID3D11Resource.
#define RC_INTERFACE_IID(name) static constexpr const IID& Iid = IID_##name

// The destructor is protected, so no caller can delete an object through an interface pointer.
// Objects end only through Release, when the count reaches zero.
struct IUnknown
{
    RC_INTERFACE_IID(IUnknown);
    // When riid names no interface the object has, the standard result is E_NOINTERFACE, with
    // *object set to null.
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Returns T's own Iid. Because each interface's Iid hides its base's, UuidOf<ID3D11Texture2D>()
// yields the texture id, not ID3D11Resource's.
template <class T> constexpr const IID& UuidOf() { return T::Iid; }

struct ID3D11Device;
struct ID3D11Resource;

struct ID3D11DeviceChild : IUnknown
{
    RC_INTERFACE_IID(ID3D11DeviceChild);
    virtual void GetDevice(ID3D11Device** device) = 0;
    // In the usual pattern, *dataSize holds the room in data on entry and the stored size on
    // return. WKPDID_D3DDebugObjectName is one such key.
    virtual HRESULT GetPrivateData(REFGUID guid, UINT* dataSize, void* data) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, UINT dataSize, const void* data) = 0;
    virtual HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) = 0;
};
struct ID3D11Resource : ID3D11DeviceChild
{
    RC_INTERFACE_IID(ID3D11Resource);
    virtual void GetType(D3D11_RESOURCE_DIMENSION* dimension) = 0;
};
// Declares an interface's IID with number n, then the struct with its Iid and the method
// declarations given as the remaining arguments. An empty last argument, as for ID3D11InputLayout,
// gives an interface with no methods of its own.
#define RC_D3D_INTERFACE(name, base, n, ...)                                                                           \
    RC_DECLARE_IID(name, n);                                                                                           \
    struct name : base                                                                                                 \
    {                                                                                                                  \
        RC_INTERFACE_IID(name);                                                                                        \
        __VA_ARGS__                                                                                                    \
    }

RC_D3D_INTERFACE(ID3D11Buffer, ID3D11Resource, 3, virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11Texture1D, ID3D11Resource, 4, virtual void GetDesc(D3D11_TEXTURE1D_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11Texture2D, ID3D11Resource, 5, virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11Texture3D, ID3D11Resource, 6, virtual void GetDesc(D3D11_TEXTURE3D_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11View, ID3D11DeviceChild, 7, virtual void GetResource(ID3D11Resource** resource) = 0;);
RC_D3D_INTERFACE(ID3D11ShaderResourceView, ID3D11View, 8,
                 virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11RenderTargetView, ID3D11View, 9, virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11DepthStencilView, ID3D11View, 10,
                 virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11BlendState, ID3D11DeviceChild, 11, virtual void GetDesc(D3D11_BLEND_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11DepthStencilState, ID3D11DeviceChild, 12,
                 virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11RasterizerState, ID3D11DeviceChild, 13, virtual void GetDesc(D3D11_RASTERIZER_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11SamplerState, ID3D11DeviceChild, 14, virtual void GetDesc(D3D11_SAMPLER_DESC* desc) = 0;);
RC_D3D_INTERFACE(ID3D11InputLayout, ID3D11DeviceChild, 15, );
RC_D3D_INTERFACE(ID3D11VertexShader, ID3D11DeviceChild, 16, );
RC_D3D_INTERFACE(ID3D11GeometryShader, ID3D11DeviceChild, 17, );
RC_D3D_INTERFACE(ID3D11PixelShader, ID3D11DeviceChild, 18, );
RC_D3D_INTERFACE(ID3D11ClassLinkage, ID3D11DeviceChild, 19, );
struct ID3D11ClassInstance;

RC_DECLARE_IID(ID3D11DeviceContext, 20);
struct ID3D11DeviceContext : ID3D11DeviceChild
{
    RC_INTERFACE_IID(ID3D11DeviceContext);
    // Input assembler
    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    // strides and offsets are parallel to buffers and each has count entries. Entry i applies to
    // slot startSlot + i, with stride and offset in bytes.
    virtual void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                    const UINT* offsets) = 0;
    // offset is the number of bytes into the buffer where the indices start. format gives their
    // size, 16-bit or 32-bit.
    virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;
    // State that a pass saves is handed back with new references. Each non-null object returned
    // must be Released after it has been set back, or it stays alive.
    virtual void IAGetInputLayout(ID3D11InputLayout** layout) = 0;
    virtual void IAGetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer** buffers, UINT* strides,
                                    UINT* offsets) = 0;
    virtual void IAGetIndexBuffer(ID3D11Buffer** buffer, DXGI_FORMAT* format, UINT* offset) = 0;
    virtual void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) = 0;
    // Shader stages
    virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
    virtual void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) = 0;
    virtual void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    virtual void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) = 0;
    // start is the first b register and count the number of buffers that follow. Entry i binds
    // register start + i.
    virtual void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    virtual void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) = 0;
    // Getters hand out one new reference per object (null where nothing is bound); class
    // instances are never used, so their count reads 0.
    virtual void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* count) = 0;
    virtual void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance** instances, UINT* count) = 0;
    virtual void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* count) = 0;
    // Only the vertex and pixel stages have resource, sampler and constant-buffer getters.
    // Geometry-shader bindings can be set but not read back.
    virtual void VSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) = 0;
    virtual void PSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) = 0;
    virtual void VSGetSamplers(UINT start, UINT count, ID3D11SamplerState** samplers) = 0;
    virtual void PSGetSamplers(UINT start, UINT count, ID3D11SamplerState** samplers) = 0;
    virtual void VSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers) = 0;
    virtual void PSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers) = 0;
    // Rasterizer and output merger
    virtual void RSSetState(ID3D11RasterizerState* state) = 0;
    virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
    virtual void RSSetScissorRects(UINT count, const D3D11_RECT* rects) = 0;
    virtual void RSGetState(ID3D11RasterizerState** state) = 0;
    // In: room in the array (null array: asks for the count); out: the number set.
    virtual void RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports) = 0;
    virtual void RSGetScissorRects(UINT* count, D3D11_RECT* rects) = 0;
    // count is at most 8. depth may be null for drawing without a depth-stencil view.
    virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                    ID3D11DepthStencilView* depth) = 0;
    virtual void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depth) = 0;
    // blendFactor supplies the color used by D3D11_BLEND_BLEND_FACTOR and
    // D3D11_BLEND_INV_BLEND_FACTOR. sampleMask is a bit mask of samples.
    virtual void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) = 0;
    // stencilRef is the reference value that the state's stencil tests compare against and that
    // STENCIL_OP_REPLACE writes.
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
    virtual void OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask) = 0;
    virtual void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) = 0;
    // Work
    virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) = 0;
    // clearFlags takes D3D11_CLEAR_FLAG bits. stencil is 8-bit, like the stencil masks.
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags, FLOAT depth, UINT8 stencil) = 0;
    // subresource is mip + arraySlice × MipLevels. In a texture with 5 mips, mip 2 of array slice
    // 1 is subresource 7. Buffers use 0.
    virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT mapFlags,
                        D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
    // Called once for each successful Map, with the same resource and subresource.
    virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
    // A null box writes the whole subresource. rowPitch and depthPitch describe the layout of the
    // source data, in the same way as D3D11_SUBRESOURCE_DATA's pitches.
    virtual void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                                   UINT rowPitch, UINT depthPitch) = 0;
    virtual void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) = 0;
    virtual void GenerateMips(ID3D11ShaderResourceView* view) = 0;
    virtual void Draw(UINT vertexCount, UINT startVertex) = 0;
    // baseVertex is added to each index before the vertex is fetched and may be negative. Index 3
    // with baseVertex -1 reads vertex 2.
    virtual void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) = 0;
    virtual void DrawInstanced(UINT vertexCountPerInstance, UINT instanceCount, UINT startVertex,
                               UINT startInstance) = 0;
    // startInstance offsets the instance number used for per-instance elements. Drawing 3
    // instances from startInstance 2 reads instance data 2, 3 and 4.
    virtual void DrawIndexedInstanced(UINT indexCountPerInstance, UINT instanceCount, UINT startIndex, INT baseVertex,
                                      UINT startInstance) = 0;
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
};

RC_DECLARE_IID(ID3D11Device, 21);
struct ID3D11Device : IUnknown
{
    RC_INTERFACE_IID(ID3D11Device);
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                 ID3D11Buffer** buffer) = 0;
    virtual HRESULT CreateTexture1D(const D3D11_TEXTURE1D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                    ID3D11Texture1D** texture) = 0;
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                    ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                    ID3D11Texture3D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderBytecode,
                                      SIZE_T bytecodeLength, ID3D11InputLayout** layout) = 0;
    virtual HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                         ID3D11GeometryShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                      ID3D11PixelShader** shader) = 0;
    virtual HRESULT CreateClassLinkage(ID3D11ClassLinkage** linkage) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    // The result is an OR of D3D11_FORMAT_SUPPORT bits.
    virtual HRESULT CheckFormatSupport(DXGI_FORMAT format, UINT* support) = 0;
    virtual HRESULT CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT dataSize) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, UINT* dataSize, void* data) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, UINT dataSize, const void* data) = 0;
    virtual HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
    // Returns the flags given to D3D11CreateDeviceAndSwapChain, so code can check afterwards, for
    // example, whether the debug bit 0x2 was used.
    virtual UINT GetCreationFlags() = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
};

RC_DECLARE_IID(ID3D11InfoQueue, 22);
struct ID3D11InfoQueue : IUnknown
{
    RC_INTERFACE_IID(ID3D11InfoQueue);
    virtual HRESULT SetMessageCountLimit(UINT64 limit) = 0; // (UINT64)-1: unlimited
    virtual UINT64 GetMessageCountLimit() = 0;
    virtual void ClearStoredMessages() = 0;
    // Index among the messages the retrieval filter lets through. Call with a null message first
    // for the byte size of the record (the description follows it in the same block).
    virtual HRESULT GetMessage(UINT64 index, D3D11_MESSAGE* message, SIZE_T* messageByteLength) = 0;
    // Counts every stored message. The next method counts only those the retrieval filter lets
    // through, and those are the messages GetMessage's index runs over, from 0 to that count minus
    // one.
    virtual UINT64 GetNumStoredMessages() = 0;
    virtual UINT64 GetNumStoredMessagesAllowedByRetrievalFilter() = 0;
    // Counts the messages dropped because the store was already at the message count limit.
    // ClearStoredMessages does not restore them.
    virtual UINT64 GetNumMessagesDiscardedByMessageCountLimit() = 0;
    virtual HRESULT AddRetrievalFilterEntries(D3D11_INFO_QUEUE_FILTER* filter) = 0;
    virtual void ClearRetrievalFilter() = 0;
    // description is a zero-terminated string. Its length plus one becomes DescriptionByteLength
    // of the stored record.
    virtual HRESULT AddMessage(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                               LPCSTR description) = 0;
    virtual HRESULT AddApplicationMessage(D3D11_MESSAGE_SEVERITY severity, LPCSTR description) = 0;
};

RC_DECLARE_IID(ID3DUserDefinedAnnotation, 23);
struct ID3DUserDefinedAnnotation : IUnknown
{
    RC_INTERFACE_IID(ID3DUserDefinedAnnotation);
    virtual INT BeginEvent(LPCWSTR name) = 0; // nesting depth after the call, -1 on failure
    // Returns the nesting depth after the group closes, so a balanced Begin/End pair returns to
    // the depth it had before BeginEvent.
    virtual INT EndEvent() = 0;
    virtual void SetMarker(LPCWSTR name) = 0;
    virtual BOOL GetStatus() = 0; // true while debug groups reach a tool (KHR_debug context)
};

RC_DECLARE_IID(IDXGIObject, 30);
struct IDXGIObject : IUnknown
{
    RC_INTERFACE_IID(IDXGIObject);
    virtual HRESULT SetPrivateData(REFGUID guid, UINT dataSize, const void* data) = 0;
    virtual HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, UINT* dataSize, void* data) = 0;
    // Returns the parent as the interface riid names, with a new reference. For example, an
    // adapter asked with IDXGIFactory's Iid gives the factory, the path to MakeWindowAssociation.
    virtual HRESULT GetParent(REFIID riid, void** parent) = 0;
};
RC_DECLARE_IID(IDXGIAdapter, 31);
struct IDXGIAdapter : IDXGIObject
{
    RC_INTERFACE_IID(IDXGIAdapter);
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
};
RC_DECLARE_IID(IDXGIDevice, 32);
struct IDXGIDevice : IDXGIObject
{
    RC_INTERFACE_IID(IDXGIDevice);
    // Reached by calling QueryInterface on the device with IDXGIDevice's Iid. GetAdapter then
    // leads to the adapter description and, through GetParent, to the factory.
    virtual HRESULT GetAdapter(IDXGIAdapter** adapter) = 0;
};
RC_DECLARE_IID(IDXGIFactory, 33);
struct IDXGIFactory : IDXGIObject
{
    RC_INTERFACE_IID(IDXGIFactory);
    // flags combine the DXGI_MWA_* bits. GetWindowAssociation gives back the window of the last
    // association.
    virtual HRESULT MakeWindowAssociation(HWND window, UINT flags) = 0;
    virtual HRESULT GetWindowAssociation(HWND* window) = 0;
};
RC_DECLARE_IID(IDXGIDeviceSubObject, 34);
struct IDXGIDeviceSubObject : IDXGIObject
{
    RC_INTERFACE_IID(IDXGIDeviceSubObject);
    // Gives the device that made this object, as the interface riid names, with a reference the
    // caller owns.
    virtual HRESULT GetDevice(REFIID riid, void** device) = 0;
};
RC_DECLARE_IID(IDXGISwapChain, 35);
struct IDXGISwapChain : IDXGIDeviceSubObject
{
    RC_INTERFACE_IID(IDXGISwapChain);
    // syncInterval is the number of vertical blanks to wait before the frame is shown. 0 presents
    // without waiting.
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    virtual HRESULT GetBuffer(UINT index, REFIID riid, void** surface) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    // Fails with DXGI_ERROR_INVALID_CALL while the application holds references to the back buffer.
    virtual HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
};
using DXGI_DEBUG_ID = GUID;
RC_DECLARE_IID(IDXGIDebug, 36);
struct IDXGIDebug : IUnknown
{
    RC_INTERFACE_IID(IDXGIDebug);
    // apiId is one of the DXGI_DEBUG_* GUIDs, and flags combine DXGI_DEBUG_RLO_* bits.
    virtual HRESULT ReportLiveObjects(GUID apiId, DXGI_DEBUG_RLO_FLAGS flags) = 0;
};

// Reflection: the sub-objects belong to the ID3D11ShaderReflection and are not reference counted.
struct ID3D11ShaderReflectionType
{
    // Returns the description of a type owned by the reflection object. Pointers from
    // GetMemberTypeByIndex stay valid only as long as that owner does.
    virtual HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* desc) = 0;
    // index must be below D3D11_SHADER_TYPE_DESC::Members of this type.
    virtual ID3D11ShaderReflectionType* GetMemberTypeByIndex(UINT index) = 0;
    virtual LPCSTR GetMemberTypeName(UINT index) = 0;

protected:
    // The destructor is protected and not virtual, and these objects have no Release, so a caller
    // never deletes or frees one. Releasing the owning ID3D11ShaderReflection ends all of them.
    ~ID3D11ShaderReflectionType() = default;
};
struct ID3D11ShaderReflectionVariable
{
    virtual HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* desc) = 0;
    virtual ID3D11ShaderReflectionType* GetType() = 0;

protected:
    ~ID3D11ShaderReflectionVariable() = default;
};
struct ID3D11ShaderReflectionConstantBuffer
{
    virtual HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* desc) = 0;
    // index must be below the buffer's Variables count. GetVariableByName finds the variable by
    // its name in the shader instead.
    virtual ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT index) = 0;
    virtual ID3D11ShaderReflectionVariable* GetVariableByName(LPCSTR name) = 0;

protected:
    ~ID3D11ShaderReflectionConstantBuffer() = default;
};
RC_DECLARE_IID(ID3D11ShaderReflection, 40);
// The one counted object of the reflection set. Keep it until all constant-buffer, variable and
// type pointers taken from it are no longer used.
struct ID3D11ShaderReflection : IUnknown
{
    RC_INTERFACE_IID(ID3D11ShaderReflection);
    virtual HRESULT GetDesc(D3D11_SHADER_DESC* desc) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) = 0;
    // index must be below D3D11_SHADER_DESC::BoundResources. The result tells which b, t or s
    // registers a resource takes.
    virtual HRESULT GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) = 0;
    // index must be below InputParameters, and for the output method below OutputParameters.
    virtual HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) = 0;
    virtual HRESULT GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) = 0;
};

// ----------------------------------------------------------------------------------------------
// Entry points
struct IDXGIAdapter;
// Creates the device, its immediate context and the swap chain on desc->OutputWindow (an SDL
// window made with SDL_WINDOW_OPENGL). Must run on the thread that will render.
HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                      const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                                      const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain,
                                      ID3D11Device** device, D3D_FEATURE_LEVEL* obtainedLevel,
                                      ID3D11DeviceContext** context);
// riid names the debug interface wanted, for example IDXGIDebug's Iid. On success *debug holds a
// reference that the caller must Release.
HRESULT DXGIGetDebugInterface(REFIID riid, void** debug);
// srcData is a stage blob as our shader build embeds it; riid must be IID_ID3D11ShaderReflection.
HRESULT D3DReflect(const void* srcData, SIZE_T srcDataSize, REFIID riid, void** reflector);
