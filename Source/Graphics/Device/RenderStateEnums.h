#pragma once
// The engine's own render-state enumerations: how a draw is blended and filled, how depth and
// stencil compare and update, how textures are filtered and addressed, and a three-way switch.
// Each takes one byte wherever it is stored (material value slots, state descriptors). Their
// reflection records (type name without namespace, entries in table order) give them their
// JSON form and inspector names; the state-object builders translate them to Direct3D 11.
#include "Platform/D3D11/D3D11.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>
#include <string>

namespace Graphics
{
    // Table order lists AddColor (7) before Multiply (6).
    enum class BlendMode : std::uint8_t
    {
        Overwrite = 0,
        AlphaTest = 1,
        Blend = 2,
        BlendPreMulAlpha = 3,
        Add = 4,
        AddAlpha = 5,
        Multiply = 6,
        AddColor = 7,
    };

    // 0 has no name and rasterises like Edges.
    enum class DrawMode : std::uint8_t
    {
        Edges = 1,
        Solid = 2,
    };

    // What Auto means is decided by the code that reads the value.
    enum class AutoBool : std::uint8_t
    {
        Auto = 0,
        True = 1,
        False = 2,
    };

    enum class CompareFunc : std::uint8_t
    {
        Never = 0,
        Less = 1,
        LessEqual = 2,
        Greater = 3,
        GreaterEqual = 4,
        Equal = 5,
        NotEqual = 6,
        Always = 7,
    };

    // Increment and Decrement saturate; the Wrap variants wrap around.
    enum class StencilOp : std::uint8_t
    {
        Keep = 0,
        SetZero = 1,
        Replace = 2,
        Increment = 3,
        IncrementWrap = 4,
        Decrement = 5,
        DecrementWrap = 6,
        Invert = 7,
    };

    // Any non-zero value filters linearly.
    enum class ImageFilter : std::uint8_t
    {
        Nearest = 0,
        Linear = 1,
    };

    enum class MipLevelFilter : std::uint8_t
    {
        Disabled = 0,
        Nearest = 1,
        Linear = 2,
    };

    enum class TextureClampMode : std::uint8_t
    {
        Repeat = 0,
        MirroredRepeat = 1,
        ClampToEdgeColor = 2,
        ClampToBorderColor = 3,
    };

    // Throw std::runtime_error "Invalid CompareFunc value" / "Invalid StencilOp value" outside 0..7.
    D3D11_COMPARISON_FUNC TranslateCompareFunc(CompareFunc func);
    D3D11_STENCIL_OP TranslateStencilOp(StencilOp op);
    // Outside 0..3: wrap, as Repeat.
    D3D11_TEXTURE_ADDRESS_MODE TranslateClampMode(TextureClampMode mode);

    // Diagnostics text of an enumeration value: "BlendMode::Blend", or "DrawMode(0)" for a value
    // without a name.
    void AppendEnumText(std::string& out, const Utility::ReflectEnum& enumeration, std::int64_t value);
    template <typename E> std::string EnumText(E value);
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::BlendMode)
UTILITY_REFLECT_DECLARE(Graphics::DrawMode)
UTILITY_REFLECT_DECLARE(Graphics::AutoBool)
UTILITY_REFLECT_DECLARE(Graphics::CompareFunc)
UTILITY_REFLECT_DECLARE(Graphics::StencilOp)
UTILITY_REFLECT_DECLARE(Graphics::ImageFilter)
UTILITY_REFLECT_DECLARE(Graphics::MipLevelFilter)
UTILITY_REFLECT_DECLARE(Graphics::TextureClampMode)
