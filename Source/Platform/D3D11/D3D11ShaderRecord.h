#pragma once
// Internal to the D3D11 layer: a shader stage as our shader build embeds it.
//
// Blob layout (little endian): "RCSH", u32 version (1), u32 stage (0 vertex, 1 geometry, 2 pixel),
// u32 record length, u32 GLSL length, the reflection record (JSON), the GLSL 4.50 text, one zero.
// The record lists what D3DReflect answers (constant buffers with their variable trees, bound
// resources in the compiler's order: samplers, textures, constant buffers; input and output
// parameters), the texture/sampler register pair behind each combined GL sampler uniform, and for
// vertex stages the variant for merged draws ("merge").
#include "Platform/D3D11/D3D11.h"

#include <memory>
#include <string>
#include <vector>

namespace D3D11Layer
{
    struct ShaderType
    {
        D3D_SHADER_VARIABLE_CLASS Class = D3D_SVC_SCALAR;
        D3D_SHADER_VARIABLE_TYPE Type = D3D_SVT_FLOAT;
        UINT Rows = 1, Columns = 1, Elements = 0, Offset = 0;
        std::string Name;
        std::vector<std::string> MemberNames;
        std::vector<ShaderType> Members;
    };
    struct ShaderVariable
    {
        std::string Name;
        UINT Offset = 0, Size = 0;
        ShaderType Type;
    };
    struct ShaderCBuffer
    {
        std::string Name;
        UINT Register = 0, Size = 0;
        std::vector<ShaderVariable> Variables;
    };
    struct ShaderResource
    {
        std::string Name;
        D3D_SHADER_INPUT_TYPE Kind = D3D_SIT_TEXTURE;
        UINT Register = 0, Count = 1;
        D3D_SRV_DIMENSION Dimension = D3D_SRV_DIMENSION_UNKNOWN;
    };
    struct ShaderParameter
    {
        std::string Semantic; // upper case, without the index
        UINT Index = 0, Location = 0;
        D3D_NAME SystemValue = D3D_NAME_UNDEFINED;
        D3D_REGISTER_COMPONENT_TYPE ComponentType = D3D_REGISTER_COMPONENT_FLOAT32;
        BYTE Mask = 0;
    };
    struct ShaderSamplerPair
    {
        std::string Uniform; // the combined sampler's GLSL name
        INT Texture = -1;    // t register
        INT Sampler = -1;    // s register, -1 when the texture is only loaded
    };

    // A vertex stage's variant for merged draws: its b0 constant buffer is an array of Count
    // records of Stride bytes, one per instance (gl_InstanceID); the rest of the GLSL is the
    // stage's own text. Empty Glsl: the stage has none.
    struct ShaderMergeVariant
    {
        std::string Glsl;
        UINT Stride = 0, Count = 0;
    };

    struct ShaderRecord
    {
        UINT Stage = 0; // 0 vertex, 1 geometry, 2 pixel
        std::string Name;
        std::string Glsl;
        std::vector<ShaderCBuffer> CBuffers;
        std::vector<ShaderResource> Resources;
        std::vector<ShaderParameter> Inputs;
        std::vector<ShaderParameter> Outputs;
        std::vector<ShaderSamplerPair> Pairs;
        ShaderMergeVariant Merge;

        // Parses a blob; on failure returns null and says why in error.
        static std::shared_ptr<const ShaderRecord> Parse(const void* data, SIZE_T size, std::string& error);
    };
} // namespace D3D11Layer
