// Gamma pass: the linear frame in BaseTexture is written out with the 1/2.2 gamma curve.
static const float GAMMA = 2.2;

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
    float4 c = BaseTexture.m_Texture.Sample(BaseTexture.m_Sampler, input.TexCoord.xy);
    return float4(pow(max(c.rgb, 0.0), 1.0 / GAMMA), c.a);
}
