// Test stage of the D3D11 layer's tests: transforms a position, a texture coordinate (as a
// 3-vector, so a test can choose an array slice or a depth) and scales the colour.
cbuffer TestVertexParams : register(b0)
{
    float4 g_ColorScalar;
    float3x3 g_TextureMatrix;
    float4x4 g_MVPMatrix;
};

struct VSInput
{
    float3 Position : POSITION;
    float4 Color : COLOR;
    float2 TexCoord : TEXCOORD0;
    int Flags : BLENDINDICES;
};

struct VSOutput
{
    float3 TexCoord : TEXCOORD0;
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

VSOutput main(VSInput input)
{
    VSOutput o;
    o.TexCoord = mul(float3(input.TexCoord, 1.0), g_TextureMatrix);
    // Flags 0 halves the colour: proves integer attributes arrive as integers.
    o.Color = input.Color * g_ColorScalar * (input.Flags > 0 ? 1.0 : 0.5);
    o.Position = mul(float4(input.Position, 1.0), g_MVPMatrix);
    return o;
}
