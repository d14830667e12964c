// Colour correction through the game's and the user's 3D look-up tables.
#include "Shared.hlsli"

cbuffer TonemapPixelShaderParams : register(b0)
{
    CTexture2D BaseTexture;
};

DECLARE_TEXTURE_2D(BaseTexture, t0, s0);
Texture3D LUTTextureGame : register(t1);
Texture3D LUTTextureUser : register(t2);
SamplerState LUTSampler : register(s1);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 main(PSInput input) : SV_TARGET
{
    float3 c = TEXTURE_SAMPLE_SIMPLE(BaseTexture, input.TexCoord.xy).rgb;
    c = LUTTextureGame.Sample(LUTSampler, c).rgb;
    c = LUTTextureUser.Sample(LUTSampler, ToGammaCorrected(c)).rgb;
    return float4(ToGammaCorrected(c), 1.0);
}
