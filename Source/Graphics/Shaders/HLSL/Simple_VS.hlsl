// Simple vertex stage: transforms the position, scales the vertex colour and applies the texture
// matrix to the texture coordinate, whose v is flipped first.
cbuffer SimpleVertexShaderParams : register(b0)
{
    float4 m_ColorScalar;
    float3x3 m_TextureMatrix;
    float4x4 m_MVPMatrix;
};

struct VSInput
{
    float3 Position : POSITION;
    float4 Color : COLOR;
    float2 TexCoord : TEXCOORD;
};

struct VSOutput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

VSOutput main(VSInput input)
{
    VSOutput o;
    const float3 uv = float3(input.TexCoord.x, 1.0 - input.TexCoord.y, 1.0);
    o.TexCoord = float3(mul(m_TextureMatrix, uv).xy, 0.0);
    o.Color = input.Color * m_ColorScalar;
    o.Position = mul(m_MVPMatrix, float4(input.Position, 1.0));
    return o;
}
