/*
 * Turns compiled stage bytecode into ShaderStageData. CreateShaderStageData makes the D3D11 shader
 * object together with a class linkage. ReflectShaderStage fills the lists of samplers, textures,
 * constant buffers and input parameters. CreateStageDataFromBytes combines the two, prepares the
 * input-layout description, and lets the stage's logic look up its positions with the Find
 * functions here and list its material parameters. At draw time, ShaderStage picks an input layout
 * for the mesh's enabled attributes, and VariantShader compiles a variant on first use.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/ShaderStage.h"

#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

UTILITY_REFLECT_ENUM(Graphics::ShaderStageType, "ShaderStageType", "enum Graphics::ShaderStageType", {"Vertex", 0},
                     {"Geometry", 1}, {"Pixel", 2})

namespace Graphics
{
    namespace
    {
        // The first record with the name wins. The position is its index, clamped to the int32
        // maximum, or -1 when no record matches; a member left at -2 was therefore never searched.
        template <class Record>
        const Record* FindByName(const std::vector<Record>& list, std::string_view name, std::int32_t* position)
        {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].Name == name)
                {
                    if (position)
                        *position = std::int32_t(std::min<std::size_t>(i, std::numeric_limits<std::int32_t>::max()));
                    return &list[i];
                }
            if (position)
                *position = -1;
            return nullptr;
        }

        // Describes a reflected type recursively, with size = rows × columns × 4 bytes; a float4x4
        // gives 4 × 4 × 4 = 64. If any member fails to reflect, the whole result is empty.
        ShaderStageData::VariableInfo ReflectShaderType(ID3D11ShaderReflectionType* type)
        {
            ShaderStageData::VariableInfo info;
            D3D11_SHADER_TYPE_DESC desc{};
            if (!type || FAILED(type->GetDesc(&desc)))
                return {};
            // A nameless type gets "<nullptr>", so an empty TypeName only ever marks a failure,
            // which is what the member check below relies on.
            info.TypeName = desc.Name ? desc.Name : "<nullptr>";
            info.Offset = desc.Offset;
            info.Size = desc.Rows * desc.Columns * 4;
            for (UINT i = 0; i < desc.Members; ++i)
            {
                ID3D11ShaderReflectionType* memberType = type->GetMemberTypeByIndex(i);
                const char* memberName = type->GetMemberTypeName(i);
                D3D11_SHADER_TYPE_DESC memberDesc{};
                if (!memberType || FAILED(memberType->GetDesc(&memberDesc)))
                    return {};
                ShaderStageData::VariableInfo member = ReflectShaderType(memberType);
                if (member.TypeName.empty())
                    return {};
                member.Name = memberName ? memberName : "";
                info.Members.push_back(std::move(member));
            }
            return info;
        }

        // The variable description's offset, size and name take precedence over those derived from
        // its type.
        ShaderStageData::VariableInfo ReflectShaderVariable(ID3D11ShaderReflectionVariable* variable)
        {
            D3D11_SHADER_VARIABLE_DESC desc{};
            if (!variable || FAILED(variable->GetDesc(&desc)))
                return {};
            ShaderStageData::VariableInfo info = ReflectShaderType(variable->GetType());
            info.Offset = desc.StartOffset;
            info.Size = desc.Size;
            info.Name = desc.Name ? desc.Name : "";
            return info;
        }
    } // namespace

    const ShaderStageData::ConstantBufferInfo* ShaderStageData::FindConstantBuffer(std::string_view name,
                                                                                   std::int32_t* position) const
    {
        return FindByName(ConstantBuffers, name, position);
    }

    const ShaderStageData::ResourceInfo* ShaderStageData::FindTexture(std::string_view name,
                                                                      std::int32_t* position) const
    {
        return FindByName(Textures, name, position);
    }

    const ShaderStageData::ResourceInfo* ShaderStageData::FindSampler(std::string_view name,
                                                                      std::int32_t* position) const
    {
        return FindByName(Samplers, name, position);
    }

    // Looks for "<block>.m_Sampler" and "<block>.m_Texture"; block "BaseTexture" gives
    // "BaseTexture.m_Texture". FindByName always writes the position, so each comes back as an
    // index or -1, never -2.
    std::pair<std::int32_t, std::int32_t> ShaderStageData::FindTextureAndSampler(std::string_view block) const
    {
        std::pair<std::int32_t, std::int32_t> positions{-2, -2};
        FindSampler(std::string(block) + ".m_Sampler", &positions.second);
        FindTexture(std::string(block) + ".m_Texture", &positions.first);
        return positions;
    }

    // Indexes Variants by options. An index out of range, or an entry without bytes, falls back to
    // the base shader. Made is set before the attempt, so a failed compile is never retried and
    // keeps falling back.
    const UnknownPtr<ID3D11DeviceChild>& ShaderStageData::VariantShader(std::uint32_t options)
    {
        if (options >= Variants.size())
            return Shader;
        Variant& variant = Variants[options];
        if (!variant.ByteCode)
            return Shader;
        if (!variant.Made)
        {
            variant.Made = true;
            // Only the new shader object is kept; the rest of the created data is released when
            // the local goes out of scope.
            if (const std::shared_ptr<ShaderStageData> made =
                    CreateShaderStageData(variant.ByteCode, variant.Size, variant.Type))
                variant.Shader = made->Shader;
        }
        return variant.Shader ? variant.Shader : Shader;
    }

    // Returns null if there is no device, if the class linkage or the shader cannot be made, or if
    // the type is not one of the three stages. No reflection happens here.
    std::shared_ptr<ShaderStageData> CreateShaderStageData(const void* byteCode, std::uint64_t size,
                                                           ShaderStageType type)
    {
        ID3D11Device* device = GetDevice().Get();
        if (!device)
            return {};
        ID3D11ClassLinkage* linkageRaw = nullptr;
        if (FAILED(device->CreateClassLinkage(&linkageRaw)) || !linkageRaw)
            return {};
        auto data = std::make_shared<ShaderStageData>();
        data->ClassLinkage = UnknownPtr<ID3D11ClassLinkage>::Attach(linkageRaw);
        HRESULT hr = E_FAIL;
        const char* debugName = nullptr;
        switch (type)
        {
        case ShaderStageType::Vertex:
        {
            ID3D11VertexShader* shader = nullptr;
            hr = device->CreateVertexShader(byteCode, size, linkageRaw, &shader);
            data->Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            debugName = "DX Vertex shader: CreateShaderFromBytes";
            break;
        }
        case ShaderStageType::Geometry:
        {
            ID3D11GeometryShader* shader = nullptr;
            hr = device->CreateGeometryShader(byteCode, size, linkageRaw, &shader);
            data->Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            debugName = "DX Geometry shader: CreateShaderFromBytes";
            break;
        }
        case ShaderStageType::Pixel:
        {
            ID3D11PixelShader* shader = nullptr;
            hr = device->CreatePixelShader(byteCode, size, linkageRaw, &shader);
            data->Shader = UnknownPtr<ID3D11DeviceChild>::Attach(shader);
            debugName = "DX Pixel shader: CreateShaderFromBytes";
            break;
        }
        default:
            return {};
        }
        // A failed creation returns null. Setting the debug name after it is best effort, and its
        // result is discarded.
        if (FAILED(hr) || !data->Shader)
            return {};
        (void)data->Shader.SetDebugName(debugName);
        return data;
    }

    // Reflects in three passes: bound resources, input parameters, then constant buffer layouts.
    // Any failing query returns at once and leaves what was already appended in place.
    void ReflectShaderStage(const void* byteCode, std::uint64_t size, ShaderStageData& data)
    {
        ID3D11ShaderReflection* reflectionRaw = nullptr;
        if (FAILED(D3DReflect(byteCode, size, IID_ID3D11ShaderReflection, reinterpret_cast<void**>(&reflectionRaw))) ||
            !reflectionRaw)
            return;
        const auto reflection = UnknownPtr<ID3D11ShaderReflection>::Attach(reflectionRaw);
        D3D11_SHADER_DESC desc{};
        if (FAILED(reflection->GetDesc(&desc)))
            return;

        for (UINT i = 0; i < desc.BoundResources; ++i)
        {
            D3D11_SHADER_INPUT_BIND_DESC bind{};
            if (FAILED(reflection->GetResourceBindingDesc(i, &bind)))
                return;
            const std::string name = bind.Name ? bind.Name : "";
            switch (bind.Type)
            {
            case D3D_SIT_SAMPLER:
                // Each record keeps the name, the resource index i, the bind point and the count.
                // Resource kinds other than samplers, textures and constant buffers are ignored.
                data.Samplers.push_back({name, i, bind.BindPoint, bind.BindCount});
                break;
            case D3D_SIT_TEXTURE:
                data.Textures.push_back({name, i, bind.BindPoint, bind.BindCount});
                break;
            case D3D_SIT_CBUFFER:
            {
                ShaderStageData::ConstantBufferInfo info;
                info.Name = name;
                info.ResourceIndex = i;
                info.BindPoint = bind.BindPoint;
                info.BindCount = bind.BindCount;
                data.ConstantBuffers.push_back(std::move(info));
                break;
            }
            default:
                break;
            }
        }

        for (UINT i = 0; i < desc.InputParameters; ++i)
        {
            D3D11_SIGNATURE_PARAMETER_DESC parameter{};
            if (FAILED(reflection->GetInputParameterDesc(i, &parameter)))
                return;
            ShaderStageData::InputParameterInfo& info = data.InputParameters.emplace_back();
            info.SemanticName = parameter.SemanticName ? parameter.SemanticName : "";
            info.SemanticIndex = std::int32_t(parameter.SemanticIndex);
            // Component types are coded 1 for float, 2 for signed and 3 for unsigned. An unknown
            // type returns at once, and CreateStageDataFromBytes skips any entry whose type is 0.
            switch (parameter.ComponentType)
            {
            case D3D_REGISTER_COMPONENT_FLOAT32:
                info.ComponentType = 1;
                break;
            case D3D_REGISTER_COMPONENT_SINT32:
                info.ComponentType = 2;
                break;
            case D3D_REGISTER_COMPONENT_UINT32:
                info.ComponentType = 3;
                break;
            default:
                return;
            }
            // Counts the mask's set bits; a mask of 0x7 (xyz) gives 3.
            info.ComponentCount = std::uint8_t(std::popcount(unsigned(parameter.Mask & 0xFF)));
        }

        // Layouts are looked up by the names collected in the first pass, so this pass runs last.
        for (ShaderStageData::ConstantBufferInfo& buffer : data.ConstantBuffers)
        {
            ID3D11ShaderReflectionConstantBuffer* reflected = reflection->GetConstantBufferByName(buffer.Name.c_str());
            D3D11_SHADER_BUFFER_DESC bufferDesc{};
            if (!reflected || FAILED(reflected->GetDesc(&bufferDesc)))
                return;
            buffer.Size = bufferDesc.Size;
            for (UINT v = 0; v < bufferDesc.Variables; ++v)
                buffer.Variables.push_back(ReflectShaderVariable(reflected->GetVariableByIndex(v)));
        }
    }

    // Returns null only if the device objects cannot be made; reflection failures still yield
    // data.
    std::shared_ptr<ShaderStageData> ShaderStageConfig::CreateStageDataFromBytes(const void* byteCode,
                                                                                 std::uint64_t size) const
    {
        std::shared_ptr<ShaderStageData> data = CreateShaderStageData(byteCode, size, Type);
        if (!data)
            return data;
        ReflectShaderStage(byteCode, size, *data);

        // What input-layout creation reads of a vertex stage; names point into InputParameters,
        // which no longer grows.
        for (const ShaderStageData::InputParameterInfo& parameter : data->InputParameters)
            if (parameter.ComponentType != 0)
                data->InputLayoutParameters.push_back(
                    {parameter.SemanticName.c_str(), parameter.ComponentType, parameter.ComponentCount});
        // Code uses the data's own ByteCode when it is non-empty, otherwise the caller's bytes.
        data->Inputs.Parameters = data->InputLayoutParameters;
        data->Inputs.Code = data->ByteCode.Size() ? data->ByteCode.Data() : byteCode;
        data->Inputs.CodeLength = data->ByteCode.Size() ? data->ByteCode.Size() : std::size_t(size);

        // A logic object exists only when there is a factory. Reflect runs before
        // GetMaterialParams, and both see the completed reflection.
        if (LogicFactory)
            data->Logic = LogicFactory();
        if (data->Logic)
        {
            data->Logic->Reflect(*this, *data);
            data->Logic->GetMaterialParams(data->MaterialParams);
        }
        return data;
    }

    // Data is null when CreateStageData fails; MakeStage in the library treats that as fatal.
    ShaderStage::ShaderStage(std::shared_ptr<IShaderStageConfig> config)
        : Config(std::move(config)), Data(Config->CreateStageData())
    {
    }

    // Collects the mesh's enabled attribute states, at most 255 and no more than the registered
    // attribute types, and asks the cache for a matching layout. With 3 registered types and a
    // mesh whose states 0 and 2 are enabled, count is 2. A stage without data returns an empty
    // layout.
    UnknownPtr<ID3D11InputLayout> ShaderStage::GetInputLayout(const MeshBuilder& mesh) const
    {
        if (!Data)
            return {};
        const std::size_t registered = std::min<std::size_t>(VertexAttributeBase::GetRegistryCount(), 255);
        const std::span<const MeshBuilder::AttribState> states = mesh.GetAttribStates();
        const std::size_t n = std::min(registered, states.size());
        const MeshBuilder::AttribState* enabled[255];
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (states[i].m_Enabled)
                enabled[count++] = &states[i];
        UnknownPtr<ID3D11InputLayout> layout = InputLayouts.FindOrCreate(enabled, count, Data->Inputs);
        return layout;
    }
} // namespace Graphics
