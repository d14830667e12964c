/*
 * Registers reflection records for the eight render-state enumerations, translates comparison,
 * stencil and texture-addressing values to Direct3D 11 constants, and formats any of them as
 * diagnostic text. Each reflection macro gives its enum a short name and a list of named values.
 * EnumText fetches that record and passes it to AppendEnumText, which writes "Name::Entry" or
 * "Name(value)". The two table translators index a constant array by the enum's numeric value, so
 * each array's order must follow the enumerator values.
 */
#include "Graphics/Device/RenderStateEnums.h"

#include "Utility/ReflectBuilders.h"

#include <stdexcept>

// AppendEnumText matches entries by Value, not by position, so listing AddColor before Multiply
// does not change the text it produces.
UTILITY_REFLECT_ENUM(Graphics::BlendMode, "BlendMode", "enum Graphics::BlendMode", {"Overwrite", 0}, {"AlphaTest", 1},
                     {"Blend", 2}, {"BlendPreMulAlpha", 3}, {"Add", 4}, {"AddAlpha", 5}, {"AddColor", 7},
                     {"Multiply", 6})
UTILITY_REFLECT_ENUM(Graphics::DrawMode, "DrawMode", "enum Graphics::DrawMode", {"Edges", 1}, {"Solid", 2})
UTILITY_REFLECT_ENUM(Graphics::AutoBool, "AutoBool", "enum Graphics::AutoBool", {"Auto", 0}, {"True", 1}, {"False", 2})
UTILITY_REFLECT_ENUM(Graphics::CompareFunc, "CompareFunc", "enum Graphics::CompareFunc", {"Never", 0}, {"Less", 1},
                     {"LessEqual", 2}, {"Greater", 3}, {"GreaterEqual", 4}, {"Equal", 5}, {"NotEqual", 6},
                     {"Always", 7})
UTILITY_REFLECT_ENUM(Graphics::StencilOp, "StencilOp", "enum Graphics::StencilOp", {"Keep", 0}, {"SetZero", 1},
                     {"Replace", 2}, {"Increment", 3}, {"IncrementWrap", 4}, {"Decrement", 5}, {"DecrementWrap", 6},
                     {"Invert", 7})
UTILITY_REFLECT_ENUM(Graphics::ImageFilter, "ImageFilter", "enum Graphics::ImageFilter", {"Nearest", 0}, {"Linear", 1})
UTILITY_REFLECT_ENUM(Graphics::MipLevelFilter, "MipLevelFilter", "enum Graphics::MipLevelFilter", {"Disabled", 0},
                     {"Nearest", 1}, {"Linear", 2})
UTILITY_REFLECT_ENUM(Graphics::TextureClampMode, "TextureClampMode", "enum Graphics::TextureClampMode", {"Repeat", 0},
                     {"MirroredRepeat", 1}, {"ClampToEdgeColor", 2}, {"ClampToBorderColor", 3})

namespace Graphics
{
    D3D11_COMPARISON_FUNC TranslateCompareFunc(CompareFunc func)
    {
        // Each index equals a CompareFunc value, from Never (0) to Always (7). For example,
        // GreaterEqual (4) picks D3D11_COMPARISON_GREATER_EQUAL.
        static constexpr D3D11_COMPARISON_FUNC table[] = {D3D11_COMPARISON_NEVER,         D3D11_COMPARISON_LESS,
                                                          D3D11_COMPARISON_LESS_EQUAL,    D3D11_COMPARISON_GREATER,
                                                          D3D11_COMPARISON_GREATER_EQUAL, D3D11_COMPARISON_EQUAL,
                                                          D3D11_COMPARISON_NOT_EQUAL,     D3D11_COMPARISON_ALWAYS};
        const auto index = std::size_t(func);
        // The enum is one unsigned byte, so the index is never negative. Values 8 to 255 throw.
        if (index >= std::size(table))
            throw std::runtime_error("Invalid CompareFunc value");
        return table[index];
    }

    D3D11_STENCIL_OP TranslateStencilOp(StencilOp op)
    {
        // Increment (3) maps to INCR_SAT and IncrementWrap (4) maps to INCR, because Direct3D's
        // plain INCR and DECR wrap around.
        static constexpr D3D11_STENCIL_OP table[] = {
            D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_ZERO,     D3D11_STENCIL_OP_REPLACE, D3D11_STENCIL_OP_INCR_SAT,
            D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_DECR_SAT, D3D11_STENCIL_OP_DECR,    D3D11_STENCIL_OP_INVERT};
        const auto index = std::size_t(op);
        if (index >= std::size(table))
            throw std::runtime_error("Invalid StencilOp value");
        return table[index];
    }

    D3D11_TEXTURE_ADDRESS_MODE TranslateClampMode(TextureClampMode mode)
    {
        // Repeat and every unnamed value reach the default branch.
        switch (mode)
        {
        case TextureClampMode::MirroredRepeat:
            return D3D11_TEXTURE_ADDRESS_MIRROR;
        case TextureClampMode::ClampToEdgeColor:
            return D3D11_TEXTURE_ADDRESS_CLAMP;
        case TextureClampMode::ClampToBorderColor:
            return D3D11_TEXTURE_ADDRESS_BORDER;
        default:
            return D3D11_TEXTURE_ADDRESS_WRAP;
        }
    }

    // Searches the Count entries linearly and stops at the first match, so a duplicated value
    // prints the earlier name. For example, BlendMode 6 gives "BlendMode::Multiply" and 9 gives
    // "BlendMode(9)".
    void AppendEnumText(std::string& out, const Utility::ReflectEnum& enumeration, std::int64_t value)
    {
        out += enumeration.Name;
        for (std::uint64_t i = 0; i < enumeration.Count; ++i)
            if (enumeration.Entries[i].Value == value)
            {
                out += "::";
                out += enumeration.Entries[i].Name;
                return;
            }
        out += '(';
        out += std::to_string(value);
        out += ')';
    }

    // The template is defined only here. The explicit instantiations below cover the eight enums,
    // so calling it with any other type from another file fails to link.
    template <typename E> std::string EnumText(E value)
    {
        std::string text;
        AppendEnumText(text, Utility::GetReflectEnum<E>(), std::int64_t(value));
        return text;
    }

    template std::string EnumText(BlendMode);
    template std::string EnumText(DrawMode);
    template std::string EnumText(AutoBool);
    template std::string EnumText(CompareFunc);
    template std::string EnumText(StencilOp);
    template std::string EnumText(ImageFilter);
    template std::string EnumText(MipLevelFilter);
    template std::string EnumText(TextureClampMode);
} // namespace Graphics
