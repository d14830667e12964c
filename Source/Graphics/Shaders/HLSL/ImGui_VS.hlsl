// Developer-tool (ImGui) vertex stage: pixel positions through the orthographic projection of the
// display rectangle; colour and texture coordinate passed on.
cbuffer ImGuiVertexConstants : register(b0)
{
    float4x4 ProjectionMatrix;
};

struct VSInput
{
    float2 Position : POSITION;
    float2 TexCoord : TEXCOORD;
    float4 Color : COLOR;
};

struct VSOutput
{
    float2 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

VSOutput main(VSInput input)
{
    VSOutput o;
    o.TexCoord = input.TexCoord;
    o.Color = input.Color;
    o.Position = mul(ProjectionMatrix, float4(input.Position, 0.0, 1.0));
    return o;
}
