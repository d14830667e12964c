/*
 * Creates Direct3D shader stages from the shader blobs compiled into the executable and binds a
 * material and a mesh through them for one draw. The ShaderStage constructor makes the device
 * shader of its type and, for vertex stages only, reads the input signature by reflection into the
 * parameters that input layouts are built from. Shader::Bind then, for each draw, picks the mesh's
 * enabled attributes, gets a matching layout from the vertex stage's cache, sets the stages, fills
 * the constant buffers from the material, and binds the base texture, falling back to the texture
 * manager's white texture.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shader.h"

#include "Graphics/GraphicsDevice.h"
#include "Graphics/Material.h"
#include "Graphics/OptimizedMesh.h"
#include "Graphics/TextureData.h"
#include "Graphics/TextureManager.h"
#include "Platform/D3D11/EmbeddedShader.h"

#include <glm/gtc/type_ptr.hpp>

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Graphics
{
    namespace
    {
        // Constant buffer b0 of Simple_VS.
        struct SimpleVertexConstants
        {
            glm::vec4 ColorScalar;
            // Each column fills one 16-byte constant register, which is why a 3x3 matrix is stored
            // as three vec4.
            glm::vec4 TextureMatrix[3]; // columns; the fourth float of each is unused
            glm::mat4 MVP;
        };
        // 16 bytes of colour, 48 of texture matrix and 64 of matrix make 128; the layout must
        // match the HLSL buffer byte for byte, so any added or reordered field has to keep this
        // check true.
        static_assert(sizeof(SimpleVertexConstants) == 128);

        // Constant buffer b0 of Simple_PS.
        struct SimplePixelConstants
        {
            // The padding rounds the buffer to 16 bytes, the size unit of a constant buffer.
            float AlphaTestReference;
            float Padding[3];
        };

        // Texture and sampler slot 0 of the pixel stage.
        constexpr std::int32_t k_BaseTextureSlot = 0;
        constexpr std::int32_t k_BaseSamplerSlot = 0;
    } // namespace

    ShaderStage::ShaderStage(ShaderStageType type, const D3D11Layer::EmbeddedShader& blob)
        : m_Type(type), m_Name(blob.Name)
    {
        ID3D11Device* device = GetDevice().Get();
        if (!device)
            throw std::runtime_error("Graphics::ShaderStage: no device for stage " + m_Name);
        // Starting from a failure code means a type matching no case below ends in the throw after
        // the switch.
        HRESULT hr = E_FAIL;
        switch (type)
        {
        case ShaderStageType::Vertex:
        {
            ID3D11VertexShader* shader = nullptr;
            hr = device->CreateVertexShader(blob.Data, blob.Size, nullptr, &shader);
            m_Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            break;
        }
        case ShaderStageType::Geometry:
        {
            ID3D11GeometryShader* shader = nullptr;
            hr = device->CreateGeometryShader(blob.Data, blob.Size, nullptr, &shader);
            m_Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            break;
        }
        case ShaderStageType::Pixel:
        {
            ID3D11PixelShader* shader = nullptr;
            hr = device->CreatePixelShader(blob.Data, blob.Size, nullptr, &shader);
            m_Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            break;
        }
        }
        // A null shader with a success code is treated as a failure too.
        if (FAILED(hr) || !m_Shader)
            throw std::runtime_error("Graphics::ShaderStage: the device refused stage " + m_Name);
        (void)m_Shader.SetDebugName(m_Name);

        // Geometry and pixel stages keep empty inputs; only vertex stages are reflected.
        if (type != ShaderStageType::Vertex)
            return;
        ID3D11ShaderReflection* reflectionRaw = nullptr;
        if (FAILED(
                D3DReflect(blob.Data, blob.Size, IID_ID3D11ShaderReflection, reinterpret_cast<void**>(&reflectionRaw))))
            throw std::runtime_error("Graphics::ShaderStage: no reflection of stage " + m_Name);
        auto reflection = UnknownPtr<ID3D11ShaderReflection>::Attach(reflectionRaw);
        D3D11_SHADER_DESC desc{};
        reflection->GetDesc(&desc);
        for (UINT i = 0; i < desc.InputParameters; ++i)
        {
            D3D11_SIGNATURE_PARAMETER_DESC p{};
            reflection->GetInputParameterDesc(i, &p);
            std::uint8_t componentType = 0;
            switch (p.ComponentType)
            {
            case D3D_REGISTER_COMPONENT_FLOAT32:
                componentType = 1;
                break;
            case D3D_REGISTER_COMPONENT_SINT32:
                componentType = 2;
                break;
            case D3D_REGISTER_COMPONENT_UINT32:
                componentType = 3;
                break;
            default:
                // Parameters of other component types are skipped for both lists, so the names and
                // parameters stay index-aligned.
                continue;
            }
            // The name is copied into a string the stage owns, since the reflected pointer belongs
            // to the reflection object held only inside this constructor.
            m_SemanticNames.emplace_back(p.SemanticName);
            // The popcount of the mask is the number of components used, e.g. a mask of 0b0111
            // gives 3; the name pointer is set after the loop.
            m_Parameters.push_back({nullptr, componentType, static_cast<std::uint8_t>(std::popcount(p.Mask))});
        }
        // Names are pointed to only once the list stops growing.
        for (std::size_t i = 0; i < m_Parameters.size(); ++i)
            m_Parameters[i].SemanticName = m_SemanticNames[i].c_str();
        m_Inputs.Parameters = m_Parameters;
        // The bytecode is kept with the signature because input layouts are later created against
        // it.
        m_Inputs.Code = blob.Data;
        m_Inputs.CodeLength = blob.Size;
    }

    Shader::Shader(std::string name, std::shared_ptr<const ShaderStage> vertex,
                   std::shared_ptr<const ShaderStage> pixel, PixelKind kind)
        : m_Name(std::move(name)), m_Vertex(std::move(vertex)), m_Pixel(std::move(pixel)), m_Kind(kind)
    {
    }

    bool Shader::Bind(IStateAPI& state, const glm::mat4& mvp, const Material& material, const ResolvedMesh& mesh) const
    {
        // Without geometry nothing at all is bound and the caller gets false.
        if (!mesh.Geometry)
            return false;

        // Input layout of the mesh's enabled attributes, in attribute order.
        const MeshBuilder::AttribState* enabled[64];
        // The pointers keep the mesh's attribute order, which the layout cache lookup depends on.
        std::size_t count = 0;
        for (const MeshBuilder::AttribState& attribute : mesh.Geometry->GetAttribStates())
            if (attribute.m_Enabled && count < std::size(enabled))
                enabled[count++] = &attribute;
        // The cache lives in the vertex stage, so one layout per attribute combination is made and
        // reused by every shader sharing that stage.
        state.SetInputLayout(m_Vertex->GetInputLayouts().FindOrCreate(enabled, count, m_Vertex->GetInputs()));

        state.SetShader(ShaderStageType::Vertex, m_Vertex->GetD3DShader());
        // The geometry stage is cleared so a shader left from an earlier draw does not stay bound.
        state.SetShader(ShaderStageType::Geometry, nullptr);
        state.SetShader(ShaderStageType::Pixel, m_Pixel->GetD3DShader());

        // Texture matrix: translate · scale (the texture rotation arrives with the full material).
        const glm::vec2 scale = material.GetTextureScale();
        const glm::vec2 translate = material.GetTextureTranslate();
        // Worked case: scale (2, 2) and translate (0.5, 0) map texture coordinate (0.25, 0.25, 1)
        // to (2·0.25 + 0.5, 2·0.25) = (1.0, 0.5).
        SimpleVertexConstants vertex{};
        vertex.ColorScalar = material.GetColorScalar();
        vertex.TextureMatrix[0] = {scale.x, 0.0f, 0.0f, 0.0f};
        vertex.TextureMatrix[1] = {0.0f, scale.y, 0.0f, 0.0f};
        vertex.TextureMatrix[2] = {translate.x, translate.y, 1.0f, 0.0f};
        vertex.MVP = mvp;
        state.SetConstantBufferData(ShaderStageType::Vertex, 0, &vertex, sizeof(vertex));

        // The FixGamma pixel stage gets no pixel constants here.
        if (m_Kind == PixelKind::Simple)
        {
            SimplePixelConstants pixel{};
            // Outside alpha-test mode the reference is negative infinity, a value no alpha lies
            // below, so no pixel fails the comparison.
            pixel.AlphaTestReference = material.GetBlendMode() == BlendMode::AlphaTest
                                           ? material.GetAlphaTestReference()
                                           : -std::numeric_limits<float>::infinity();
            state.SetConstantBufferData(ShaderStageType::Pixel, 0, &pixel, sizeof(pixel));
        }

        const Texture* texture = material.GetBaseTexture();
        // The white texture stands in only when the material has none and a texture manager with a
        // white texture exists.
        if (!texture && HasTextureManager() && GetTextureManager().m_WhiteTexture)
            texture = &*GetTextureManager().m_WhiteTexture;
        // When there is no texture or its snapshot has no data, the slot is given an empty view.
        UnknownPtr<ID3D11ShaderResourceView> view;
        if (texture)
            if (const auto data = std::static_pointer_cast<TextureData>(texture->GetSnapshot().Data))
                view = data->GetShaderResourceView();
        state.SetTexture(ShaderStageType::Pixel, k_BaseTextureSlot, view);
        state.SetSampler(ShaderStageType::Pixel, k_BaseSamplerSlot, material.GetBaseSampler());
        return true;
    }
} // namespace Graphics
