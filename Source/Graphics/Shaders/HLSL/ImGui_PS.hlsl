// Developer-tool (ImGui) pixel stage: the vertex colour times the command's texture (the font
// atlas or an image the tool shows).
Texture2D Texture : register(t0);
SamplerState Sampler : register(s0);

struct PSInput
{
    float2 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 main(PSInput input) : SV_Target0
{
    return input.Color * Texture.Sample(Sampler, input.TexCoord);
}
