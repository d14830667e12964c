// Bloom merge: the five bloom levels summed, optionally tone-mapped, added to the frame.
#include "Shared.hlsli"

#define BLOOM_TEXTURE_COUNT 5

cbuffer BloomMergePixelShaderParams : register(b0)
{
    float g_BloomOpacity;
    float g_BloomExposure;
};

Texture2D g_BaseTexture : register(t0);
Texture2D g_BloomTextures[BLOOM_TEXTURE_COUNT] : register(t1);
SamplerState g_BaseTextureSampler : register(s0);
SamplerState g_BloomTextureSampler : register(s1);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 main(PSInput input) : SV_TARGET
{
    const float2 p = input.TexCoord.xy;
    float3 sum = 0.0;
    [unroll] for (int i = 0; i < BLOOM_TEXTURE_COUNT; ++i)
        sum += g_BloomTextures[i].Sample(g_BloomTextureSampler, p).rgb;
    if (g_BloomExposure != 0.0)
        sum = Tonemap(sum, g_BloomExposure);
    sum += g_BaseTexture.Sample(g_BaseTextureSampler, p).rgb;
    return float4(saturate(sum), 1.0);
}
