// Test stage of the D3D11 layer's tests: each point becomes a screen-aligned quad (a strip of
// four), as the particle stage does.
cbuffer TestGeometryParams : register(b0)
{
    float4 g_HalfSize;
};

struct GSVertex
{
    float3 TexCoord : TEXCOORD0;
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

[maxvertexcount(4)]
void main(point GSVertex input[1], inout TriangleStream<GSVertex> stream)
{
    const float2 corners[4] = {float2(-1, 1), float2(1, 1), float2(-1, -1), float2(1, -1)};
    for (int i = 0; i < 4; ++i)
    {
        GSVertex v = input[0];
        v.Position.xy += corners[i] * g_HalfSize.xy;
        v.TexCoord.xy = corners[i] * float2(0.5, -0.5) + 0.5;
        stream.Append(v);
    }
}
