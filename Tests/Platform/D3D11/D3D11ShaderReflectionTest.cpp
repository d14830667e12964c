// D3DReflect over the embedded record of the test stages.
#include "Platform/D3D11/D3D11TestDevice.h"
#include "Platform/D3D11/EmbeddedShader.h"
#include "TestShaders.h"

#include <string>

namespace D3D11Test
{
    namespace
    {
        // Returns an empty Com when the stage is missing or D3DReflect fails. It uses EXPECT
        // rather than ASSERT because gtest's ASSERT macros only work in functions returning void,
        // so each caller checks the result with ASSERT_TRUE.
        Com<ID3D11ShaderReflection> Reflect(const char* stage)
        {
            Com<ID3D11ShaderReflection> reflection;
            const D3D11Layer::EmbeddedShader* s = D3D11Layer::FindEmbeddedShader(TestShaders(), stage);
            EXPECT_NE(s, nullptr) << stage;
            if (s)
            {
                EXPECT_EQ(D3DReflect(s->Data, s->Size, IID_ID3D11ShaderReflection, reflection.OutVoid()), S_OK);
            }
            return reflection;
        }
    } // namespace

    TEST(ShaderReflectionTest, PixelStageListsResourcesInCompilerOrder)
    {
        Com<ID3D11ShaderReflection> r = Reflect("Test_PS");
        ASSERT_TRUE(r);
        D3D11_SHADER_DESC desc{};
        ASSERT_EQ(r->GetDesc(&desc), S_OK);
        // Only the buffer that is read counts, so an unread cbuffer is missing from both the count
        // and the binding list.
        EXPECT_EQ(desc.ConstantBuffers, 1u); // TestUnusedParams is never read and is gone
        ASSERT_EQ(desc.BoundResources, 6u);
        struct Expected
        {
            const char* Name;
            D3D_SHADER_INPUT_TYPE Type;
            UINT BindPoint;
            D3D_SRV_DIMENSION Dimension;
        };
        // The order is samplers first, then textures by register, then cbuffers, which is the
        // order the compiler lists them. Index i here must match GetResourceBindingDesc(i).
        const Expected expected[] = {
            {"g_BaseSampler", D3D_SIT_SAMPLER, 0, D3D_SRV_DIMENSION_UNKNOWN},
            {"g_PointSampler", D3D_SIT_SAMPLER, 1, D3D_SRV_DIMENSION_UNKNOWN},
            {"BaseTexture.m_Texture", D3D_SIT_TEXTURE, 0, D3D_SRV_DIMENSION_TEXTURE2D},
            {"g_ArrayTexture", D3D_SIT_TEXTURE, 1, D3D_SRV_DIMENSION_TEXTURE2DARRAY},
            {"g_VolumeTexture", D3D_SIT_TEXTURE, 2, D3D_SRV_DIMENSION_TEXTURE3D},
            {"TestPixelParams", D3D_SIT_CBUFFER, 0, D3D_SRV_DIMENSION_UNKNOWN},
        };
        for (UINT i = 0; i < 6; ++i)
        {
            D3D11_SHADER_INPUT_BIND_DESC bind{};
            ASSERT_EQ(r->GetResourceBindingDesc(i, &bind), S_OK);
            EXPECT_STREQ(bind.Name, expected[i].Name);
            EXPECT_EQ(bind.Type, expected[i].Type) << bind.Name;
            EXPECT_EQ(bind.BindPoint, expected[i].BindPoint) << bind.Name;
            EXPECT_EQ(bind.BindCount, 1u) << bind.Name;
            // Samplers and cbuffers carry no view dimension, so the dimension is checked only for
            // textures.
            if (bind.Type == D3D_SIT_TEXTURE)
            {
                EXPECT_EQ(bind.Dimension, expected[i].Dimension) << bind.Name;
            }
        }
        // An index equal to the count is out of range and must fail rather than return a blank
        // desc.
        D3D11_SHADER_INPUT_BIND_DESC beyond{};
        EXPECT_EQ(r->GetResourceBindingDesc(6, &beyond), E_INVALIDARG);
    }

    TEST(ShaderReflectionTest, ConstantBufferVariablesHaveHlslOffsetsAndTypes)
    {
        Com<ID3D11ShaderReflection> r = Reflect("Test_PS");
        ASSERT_TRUE(r);
        ID3D11ShaderReflectionConstantBuffer* cb = r->GetConstantBufferByIndex(0);
        D3D11_SHADER_BUFFER_DESC cbDesc{};
        ASSERT_EQ(cb->GetDesc(&cbDesc), S_OK);
        EXPECT_STREQ(cbDesc.Name, "TestPixelParams");
        // 48 bytes is sizeof(PixelParams): four floats, a four-float array, Frame and three floats
        // of padding, making twelve floats.
        EXPECT_EQ(cbDesc.Size, 48u);
        ASSERT_EQ(cbDesc.Variables, 5u);
        const char* names[] = {"g_AlphaRef", "g_ArrayWeight", "g_VolumeWeight", "g_BaseWeight", "BaseTextureParams"};
        // The four scalars pack into the first 16-byte register, at 0, 4, 8 and 12. The struct
        // starts a new register at 16.
        const UINT offsets[] = {0, 4, 8, 12, 16};
        for (UINT i = 0; i < 5; ++i)
        {
            D3D11_SHADER_VARIABLE_DESC v{};
            ASSERT_EQ(cb->GetVariableByIndex(i)->GetDesc(&v), S_OK);
            EXPECT_STREQ(v.Name, names[i]);
            EXPECT_EQ(v.StartOffset, offsets[i]) << names[i];
        }
        ID3D11ShaderReflectionType* group = cb->GetVariableByName("BaseTextureParams")->GetType();
        D3D11_SHADER_TYPE_DESC t{};
        ASSERT_EQ(group->GetDesc(&t), S_OK);
        EXPECT_EQ(t.Class, D3D_SVC_STRUCT);
        EXPECT_STREQ(t.Name, "CTexture2D");
        ASSERT_EQ(t.Members, 2u);
        EXPECT_STREQ(group->GetMemberTypeName(1), "m_Frame");
        D3D11_SHADER_TYPE_DESC frame{};
        ASSERT_EQ(group->GetMemberTypeByIndex(1)->GetDesc(&frame), S_OK);
        // The offset is relative to the struct. In the buffer the member sits at 16 + 16 = 32, the
        // byte offset of PixelParams::Frame.
        EXPECT_EQ(frame.Offset, 16u);
        EXPECT_STREQ(frame.Name, "float");

        // Out of range: the shared invalid objects, whose GetDesc fails.
        D3D11_SHADER_VARIABLE_DESC none{};
        EXPECT_EQ(cb->GetVariableByIndex(9)->GetDesc(&none), E_FAIL);
        EXPECT_EQ(r->GetConstantBufferByIndex(1)->GetDesc(&cbDesc), E_FAIL);
        // The name of a buffer dropped as unused resolves like a bad index, to an object whose
        // GetDesc fails.
        EXPECT_EQ(r->GetConstantBufferByName("TestUnusedParams")->GetDesc(&cbDesc), E_FAIL);

        Com<ID3D11ShaderReflection> vs = Reflect("Test_VS");
        ASSERT_TRUE(vs);
        D3D11_SHADER_VARIABLE_DESC matrix{};
        ASSERT_EQ(
            vs->GetConstantBufferByName("TestVertexParams")->GetVariableByName("g_TextureMatrix")->GetDesc(&matrix),
            S_OK);
        // The matrix follows the 16-byte ColorScalar.
        EXPECT_EQ(matrix.StartOffset, 16u);
        // A column-major float3x3 takes three registers, but the last one ends after its third
        // float: 16 + 16 + 12 = 44. The trailing padding is not counted.
        EXPECT_EQ(matrix.Size, 44u);
        D3D11_SHADER_TYPE_DESC matrixType{};
        // Index 1 is the same variable as g_TextureMatrix, so lookup by index and lookup by name
        // agree.
        ASSERT_EQ(vs->GetConstantBufferByIndex(0)->GetVariableByIndex(1)->GetType()->GetDesc(&matrixType), S_OK);
        EXPECT_STREQ(matrixType.Name, "float3x3");
        EXPECT_EQ(matrixType.Rows, 3u);
    }

    TEST(ShaderReflectionTest, VertexInputsCarrySemanticsAndComponents)
    {
        Com<ID3D11ShaderReflection> r = Reflect("Test_VS");
        ASSERT_TRUE(r);
        D3D11_SHADER_DESC desc{};
        ASSERT_EQ(r->GetDesc(&desc), S_OK);
        ASSERT_EQ(desc.InputParameters, 4u);
        struct Expected
        {
            const char* Semantic;
            UINT Index;
            D3D_REGISTER_COMPONENT_TYPE Type;
            int Components;
        };
        // These must match the input layout built in DeviceTest::SetUp in name, order and format.
        // For example, R32_SINT gives SINT32 with one component.
        const Expected expected[] = {{"POSITION", 0, D3D_REGISTER_COMPONENT_FLOAT32, 3},
                                     {"COLOR", 0, D3D_REGISTER_COMPONENT_FLOAT32, 4},
                                     {"TEXCOORD", 0, D3D_REGISTER_COMPONENT_FLOAT32, 2},
                                     {"BLENDINDICES", 0, D3D_REGISTER_COMPONENT_SINT32, 1}};
        for (UINT i = 0; i < 4; ++i)
        {
            D3D11_SIGNATURE_PARAMETER_DESC p{};
            ASSERT_EQ(r->GetInputParameterDesc(i, &p), S_OK);
            EXPECT_STREQ(p.SemanticName, expected[i].Semantic);
            EXPECT_EQ(p.SemanticIndex, expected[i].Index);
            EXPECT_EQ(p.ComponentType, expected[i].Type) << p.SemanticName;
            // Each set bit of the mask is one used component, so POSITION's xyz mask gives 3.
            EXPECT_EQ(__builtin_popcount(p.Mask & 0xff), expected[i].Components) << p.SemanticName;
        }
        D3D11_SIGNATURE_PARAMETER_DESC beyond{};
        EXPECT_EQ(r->GetInputParameterDesc(4, &beyond), E_INVALIDARG);
    }

    TEST(ShaderReflectionTest, RejectsForeignBytecodeAndInterfaces)
    {
        // The array holds the magic text plus its terminating NUL, five bytes in all, which is far
        // too short for a real container.
        const char junk[] = "DXBC";
        // Preset to non-null so the test can show that a failed call clears the output.
        void* out = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(D3DReflect(junk, sizeof(junk), IID_ID3D11ShaderReflection, &out), E_INVALIDARG);
        EXPECT_EQ(out, nullptr);
        const D3D11Layer::EmbeddedShader* s = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_VS");
        ASSERT_NE(s, nullptr);
        // Valid bytecode asked for an interface other than reflection fails with E_NOINTERFACE,
        // not E_INVALIDARG.
        EXPECT_EQ(D3DReflect(s->Data, s->Size, IID_ID3D11Device, &out), E_NOINTERFACE);
        // A blob cut short is refused, not read past its end.
        EXPECT_EQ(D3DReflect(s->Data, s->Size / 2, IID_ID3D11ShaderReflection, &out), E_INVALIDARG);
    }
} // namespace D3D11Test

namespace D3D11Test
{
    // A texture array is listed element by element ("g_Layers[0]", "g_Layers[1]").
    TEST(ShaderReflectionTest, TextureArraysAreListedPerElement)
    {
        // Each element of the array takes its own register (3 and 4) after the sampler at 2, and
        // each is listed with BindCount 1.
        Com<ID3D11ShaderReflection> r = Reflect("TestArray_PS");
        ASSERT_TRUE(r);
        D3D11_SHADER_DESC desc{};
        ASSERT_EQ(r->GetDesc(&desc), S_OK);
        ASSERT_EQ(desc.BoundResources, 3u);
        const char* names[] = {"g_LayerSampler", "g_Layers[0]", "g_Layers[1]"};
        const UINT registers[] = {2, 3, 4};
        for (UINT i = 0; i < 3; ++i)
        {
            D3D11_SHADER_INPUT_BIND_DESC bind{};
            ASSERT_EQ(r->GetResourceBindingDesc(i, &bind), S_OK);
            EXPECT_STREQ(bind.Name, names[i]);
            EXPECT_EQ(bind.BindPoint, registers[i]);
            EXPECT_EQ(bind.BindCount, 1u);
        }
    }
} // namespace D3D11Test
