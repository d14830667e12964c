// Test stage of the D3D11 layer's tests: a weighted sum of a 2D texture (held in a struct, as the
// engine's texture groups are), a 2D array and a 3D texture, times the vertex colour for the 2D
// part, with an alpha test.
struct CTexture2D
{
    float4 m_ChannelSwizzles;
    float m_Frame;
};

cbuffer TestPixelParams : register(b0)
{
    float g_AlphaRef;
    float g_ArrayWeight;
    float g_VolumeWeight;
    float g_BaseWeight;
    CTexture2D BaseTextureParams;
};

// Never read: the build drops it, so reflection reports no such buffer.
cbuffer TestUnusedParams : register(b1)
{
    float4 g_NeverRead;
};

struct TextureGroup
{
    Texture2D m_Texture;
};

TextureGroup BaseTexture : register(t0);
Texture2DArray g_ArrayTexture : register(t1);
Texture3D g_VolumeTexture : register(t2);
SamplerState g_BaseSampler : register(s0);
SamplerState g_PointSampler : register(s1);

struct PSInput
{
    float3 TexCoord : TEXCOORD0;
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

float4 main(PSInput input) : SV_Target0
{
    float4 c = BaseTexture.m_Texture.Sample(g_BaseSampler, input.TexCoord.xy) * input.Color * g_BaseWeight;
    c += g_ArrayTexture.Sample(g_PointSampler, input.TexCoord) * g_ArrayWeight;
    c += g_VolumeTexture.Sample(g_PointSampler, input.TexCoord) * g_VolumeWeight;
    c += BaseTextureParams.m_ChannelSwizzles * BaseTextureParams.m_Frame;
    clip(c.a - g_AlphaRef);
    return c;
}
