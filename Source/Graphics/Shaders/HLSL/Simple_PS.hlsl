// Simple pixel stage, unlit: the base texture times the vertex colour, with the alpha test.
cbuffer SimplePixelShaderParams : register(b0)
{
    float m_AlphaTestReference;
};

struct TextureGroup
{
    Texture2D m_Texture;
    SamplerState m_Sampler;
};

TextureGroup BaseTexture : register(t0);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

float4 main(PSInput input) : SV_Target0
{
    float4 c = BaseTexture.m_Texture.Sample(BaseTexture.m_Sampler, input.TexCoord.xy) * input.Color;
    clip(c.a - m_AlphaTestReference);
    return c;
}
