// Gamma pass: every component of the frame copy raised to the display gamma.
#include "Shared.hlsli"

cbuffer FixGammaPixelShaderParams : register(b0)
{
    float g_Gamma;
    CTexture2D BaseTexture;
};

DECLARE_TEXTURE_2D(BaseTexture, t0, s0);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 main(PSInput input) : SV_TARGET
{
    return ToLinear(TEXTURE_SAMPLE_SIMPLE(BaseTexture, input.TexCoord.xy), g_Gamma);
}
