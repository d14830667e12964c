// Vertex stage of the graphics tests: a sprite vertex (position, texture coordinate, colour) plus
// an input that no vertex attribute carries.
struct VSInput
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float Unknown : UNKNOWN_INPUT;
};

struct VSOutput
{
    float2 TexCoord : TEXCOORD0;
    float4 Color : COLOR;
    float4 Position : SV_Position;
};

VSOutput main(VSInput input)
{
    VSOutput o;
    o.TexCoord = input.TexCoord;
    o.Color = input.Color + input.Unknown;
    o.Position = float4(input.Position, 1.0);
    return o;
}
