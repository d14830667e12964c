// Bloom pass: on the first pass a threshold and saturation, then one direction of a 13-tap
// separable Gaussian blur (weights not renormalised); without the blur, one bilinear sample
// (a downsample), thresholded on the first pass.
//
// Options: BLOOM_THRESHOLD BLOOM_BLUR
// A pass that is not the first uses the variant without the threshold code, which the software
// rasteriser would otherwise run on every tap.
#ifndef BLOOM_THRESHOLD
#define BLOOM_THRESHOLD 1
#endif
#ifndef BLOOM_BLUR
#define BLOOM_BLUR 1
#endif

#include "Shared.hlsli"

#define SAMPLE_COUNT 7

cbuffer BloomPixelShaderParams : register(b0)
{
    float2 g_BloomDirection;
    bool g_BloomFirstPass;
    float3 g_BloomThreshold;
    float3 g_BloomIntensity;
    float g_BloomSaturation;
    CTexture2D BaseTexture;
};

DECLARE_TEXTURE_2D(BaseTexture, t0, s0);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float3 SampleBloom(float2 q)
{
    float3 s = TEXTURE_SAMPLE_SIMPLE(BaseTexture, q).rgb;
#if BLOOM_THRESHOLD
    if (!g_BloomFirstPass)
        return s;
    s *= min(HSP_P(max(s - g_BloomThreshold, 0.0)), 1.0);
    const float b = HSP_P(s);
    const float len = length(s);
    s = lerp(float3(b, b, b), s, g_BloomSaturation);
    if (g_BloomSaturation > 1.0 && any(s != 0.0))
        s = normalize(s) * len;
#endif
    return s;
}

float Weight(float i)
{
    const float sigma = SAMPLE_COUNT / 3.0;
    return (1.0 / (sqrt(2.0 * PI) * sigma)) * exp(-(i * i) / (2.0 * sigma * sigma));
}

float3 main(PSInput input) : SV_TARGET
{
    const float2 p = input.TexCoord.xy;
#if BLOOM_BLUR
    const float2 texel = 1.0 / TEXTURE_FRAME_RESOLUTION(BaseTexture);
    float3 result = Weight(0.0) * SampleBloom(p);
    [unroll] for (int i = 1; i < SAMPLE_COUNT; ++i)
    {
        const float2 offset = texel * float(i) * g_BloomDirection;
        result += Weight(float(i)) * (SampleBloom(p + offset) + SampleBloom(p - offset));
    }
    return result * g_BloomIntensity;
#else
    return SampleBloom(p);
#endif
}
