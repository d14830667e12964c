#pragma once
// Input layouts, created and cached per vertex shader, keyed by the mesh's enabled attributes and
// their offsets. Shader inputs the mesh carries read from vertex-buffer slot 0; the others read
// the default values buffer bound on slot 1 (per instance with an infinite step rate, so every
// vertex sees the same default; an input no attribute knows reads the 16 leading zero bytes).
//
// Each vertex-shader stage owns one cache for its lifetime; main thread only. A key whose layout
// could not be made stays null for the stage's life (no retry, nothing logged).
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Meshes/MeshBuilder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace Graphics::detail
{
    // What input-layout creation needs of a vertex shader: its reflected input signature in
    // order and its compiled code (absent: no layout can be made).
    struct VertexShaderInputs
    {
        struct Parameter
        {
            const char* SemanticName = nullptr; // lives as long as the shader stage
            std::uint8_t ComponentType = 0;     // 1 float, 2 signed integer, 3 unsigned integer
            std::uint8_t ComponentCount = 0;    // 1 to 4
        };
        std::span<const Parameter> Parameters;
        const void* Code = nullptr;
        std::size_t CodeLength = 0;
    };

    class InputLayoutCache
    {
    public:
        // (attribute, offset in the vertex) per enabled attribute, in attribute order.
        using Key = std::vector<std::pair<const VertexAttributeBase*, std::uint32_t>>;

        // A new reference to the layout for the attribute states (the mesh's enabled ones, in
        // attribute order), or null.
        UnknownPtr<ID3D11InputLayout> FindOrCreate(const MeshBuilder::AttribState* const* states, std::size_t count,
                                                   const VertexShaderInputs& shader);

        std::size_t GetSize() const { return m_Layouts.size(); }

    private:
        std::map<Key, UnknownPtr<ID3D11InputLayout>> m_Layouts;
        Key m_Scratch; // reused so that a lookup does not allocate
    };

    // The layout's element descriptions and its debug name, as CreateInputLayout makes them.
    struct InputLayoutElements
    {
        std::vector<D3D11_INPUT_ELEMENT_DESC> Elements;
        std::string DebugName;
    };
    InputLayoutElements DescribeInputLayout(const InputLayoutCache::Key& key, const VertexShaderInputs& shader);

    // A new input layout on the program's device, or null (no code, or the device refused it).
    // The element list is kept alive with the layout (private data under InputLayoutDescId).
    UnknownPtr<ID3D11InputLayout> CreateInputLayout(const InputLayoutCache::Key& key, const VertexShaderInputs& shader);

    inline constexpr GUID InputLayoutDescId{
        0x08588A3D, 0xB4EF, 0x4612, {0x90, 0x12, 0xED, 0x30, 0x0F, 0xE6, 0x1B, 0x25}};
} // namespace Graphics::detail
