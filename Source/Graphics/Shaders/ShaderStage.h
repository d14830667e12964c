#pragma once
// Shader stages: a compiled vertex, geometry or pixel stage, its reflection and its stage logic.
//
// A stage configuration names the stage, its type, its embedded byte code and the factory of its
// stage logic; creating the stage data makes the Direct3D shader object, reflects the byte code
// (constant buffers with variables, textures, samplers, input parameters) and lets the logic look
// up its resources by name. Copies of a ShaderStage share the configuration, the data and the
// logic object; shaders that use one stage share it. Main thread only.
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Device/InputLayoutCache.h"
#include "Graphics/Device/UnknownPtr.h"
#include "Utility/Buffer.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Graphics
{
    class Material;
    class MaterialParamBase;
    class MeshBuilder;
    class ShaderStage;
    struct ShaderStageData;
    class IShaderStageConfig;

    // Per-stage logic: finds the stage's resources once, then turns a material into constant-buffer
    // contents, textures and samplers for every draw.
    class IShaderStageLogic
    {
    public:
        virtual ~IShaderStageLogic() = default;
        virtual void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) = 0;
        // After the stage's shader is set; false refuses the draw.
        virtual bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp,
                           const Material& material) = 0;
        // Appends the material parameters the stage reads.
        virtual void GetMaterialParams(std::vector<MaterialParamBase*>& params) = 0;
    };

    struct ShaderStageData
    {
        struct ResourceInfo
        {
            std::string Name;
            std::uint32_t ResourceIndex = 0;
            std::uint32_t BindPoint = 0;
            std::uint32_t BindCount = 0;
        };
        struct VariableInfo
        {
            std::string TypeName;
            std::vector<VariableInfo> Members;
            std::uint32_t Offset = 0;
            std::uint32_t Size = 0;
            std::string Name;
        };
        struct ConstantBufferInfo : ResourceInfo
        {
            std::uint32_t Size = 0;
            std::vector<VariableInfo> Variables;
        };
        struct InputParameterInfo
        {
            std::string SemanticName;
            std::int32_t SemanticIndex = -1;
            std::uint8_t ComponentType = 0;    // 1 float, 2 signed, 3 unsigned 32-bit
            std::uint8_t ComponentCount = 255; // bits set in the component mask
        };

        // Each returns the first record of that exact name, or null; `position` (when given)
        // receives its list position (at most 2^31 - 1), or -1.
        const ConstantBufferInfo* FindConstantBuffer(std::string_view name, std::int32_t* position = nullptr) const;
        const ResourceInfo* FindTexture(std::string_view name, std::int32_t* position = nullptr) const;
        const ResourceInfo* FindSampler(std::string_view name, std::int32_t* position = nullptr) const;
        // Positions of the texture "<block>.m_Texture" and the sampler "<block>.m_Sampler".
        std::pair<std::int32_t, std::int32_t> FindTextureAndSampler(std::string_view block) const;

        // A variant of the stage: the same HLSL built with some of its options off (see
        // cmake/compile_shaders.py), made into a shader when a draw first asks for it.
        struct Variant
        {
            const void* ByteCode = nullptr; // in the program's read-only data, not owned
            std::uint64_t Size = 0;
            ShaderStageType Type = ShaderStageType(255);
            UnknownPtr<ID3D11DeviceChild> Shader;
            bool Made = false;
        };

        // The shader of the variant with these options (bit i: the stage's i-th option), made on
        // first use: the stage's own shader for a mask without a variant or one the device refused.
        const UnknownPtr<ID3D11DeviceChild>& VariantShader(std::uint32_t options);

        UnknownPtr<ID3D11DeviceChild> Shader;
        UnknownPtr<ID3D11ClassLinkage> ClassLinkage;
        std::vector<Variant> Variants; // by option mask; entries without code are the stage itself
        Utility::Buffer ByteCode;      // empty for built-in stages: their code stays in the configuration
        std::unique_ptr<IShaderStageLogic> Logic;
        std::vector<ConstantBufferInfo> ConstantBuffers;
        std::vector<ResourceInfo> Textures;
        std::vector<ResourceInfo> Samplers;
        std::vector<MaterialParamBase*> MaterialParams;
        std::vector<InputParameterInfo> InputParameters;
        // The input signature as input-layout creation reads it (vertex stages).
        std::vector<detail::VertexShaderInputs::Parameter> InputLayoutParameters;
        detail::VertexShaderInputs Inputs;
    };

    class IShaderStageConfig
    {
    public:
        virtual ~IShaderStageConfig() = default;
        virtual std::shared_ptr<ShaderStageData> CreateStageData() const = 0;
    };

    class ShaderStageConfig : public IShaderStageConfig
    {
    public:
        using LogicFactoryFn = std::function<std::unique_ptr<IShaderStageLogic>()>;

        // Creates the stage data, reflects it and creates and reflects the logic. Empty when the
        // device refused the shader or its class linkage.
        std::shared_ptr<ShaderStageData> CreateStageDataFromBytes(const void* byteCode, std::uint64_t size) const;

        std::string Name;
        ShaderStageType Type = ShaderStageType(255);
        LogicFactoryFn LogicFactory;
    };

    class ShaderStageConfigDataPtr final : public ShaderStageConfig
    {
    public:
        std::shared_ptr<ShaderStageData> CreateStageData() const override
        {
            return CreateStageDataFromBytes(ByteCode, ByteCodeSize);
        }

        const void* ByteCode = nullptr; // in the program's read-only data, not owned
        std::uint64_t ByteCodeSize = 0;
    };

    class ShaderStage
    {
    public:
        explicit ShaderStage(std::shared_ptr<IShaderStageConfig> config);

        // The input layout of this (vertex) stage for the mesh's enabled attributes, or null.
        UnknownPtr<ID3D11InputLayout> GetInputLayout(const MeshBuilder& mesh) const;

        std::shared_ptr<IShaderStageConfig> Config;
        std::shared_ptr<ShaderStageData> Data;
        mutable detail::InputLayoutCache InputLayouts;
    };

    // A new stage data with its Direct3D shader and class linkage; empty on failure.
    std::shared_ptr<ShaderStageData> CreateShaderStageData(const void* byteCode, std::uint64_t size,
                                                           ShaderStageType type);
    // Fills the reflection lists; a failing step ends it silently, keeping what was gathered.
    void ReflectShaderStage(const void* byteCode, std::uint64_t size, ShaderStageData& data);
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::ShaderStageType)
