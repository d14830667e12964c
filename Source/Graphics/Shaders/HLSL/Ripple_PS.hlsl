// Expanding rings around a centre point that displace and tint the texture, fading out towards
// the maximum distance.
cbuffer RipplePixelShaderParams : register(b0)
{
    float totalTime;
    float timeScalar;
    float distanceScalar;
    float maxDistance;
    float colorThreshold;
    float colorIntensity;
    float2 centerpoint;
    float2 scale;
    float fadeFactor;
    bool debug;
    float strength;
    float ripplewidth;
};

Texture2D tex : register(t0);
SamplerState samp : register(s0);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 main(PSInput input) : SV_TARGET
{
    const float2 st = input.TexCoord.xy;
    const float dist = length((st - centerpoint) / scale);
    const float4 normal = tex.Sample(samp, st);
    if (dist > maxDistance)
        return normal;
    const float val = pow(saturate(cos(timeScalar * totalTime + dist * distanceScalar)), ripplewidth);
    if (debug)
        return float4(val, val, val, 1.0);
    float4 s = tex.Sample(samp, centerpoint + (st - centerpoint) * (1.0 + val * strength));
    if (val > colorThreshold)
        s *= lerp(float4(1.0, 1.0, 1.0, 1.0), input.Color, (val - colorThreshold) * colorIntensity);
    return lerp(s, normal, saturate(pow(dist / maxDistance, fadeFactor)));
}
