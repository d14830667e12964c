// An animated, jagged beam of the vertex colour along the vertical middle of the quad.
cbuffer LightningPixelShaderParams : register(b0)
{
    float totalTime;
    float noiseScale;
    float lineWidth;
    float amplitude;
    float2 timeScalar;
    bool debugDrawNoise;
};

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float rand(float2 p) { return frac(sin(p.x * 12.9898 + p.y * 78.233) * 43758.5453123); }

float smooth(float a) { return a * a * (3.0 - 2.0 * a); }

// Mean of two independent one-dimensional value noises along x and y.
float noise(float2 p)
{
    const float2 lo = floor(p);
    const float2 hi = ceil(p);
    const float2 t = p - lo;
    const float nx = lerp(rand(float2(lo.x, 237459.0)), rand(float2(hi.x, 237459.0)), smooth(t.x));
    const float ny = lerp(rand(float2(lo.y, 237459.0)), rand(float2(hi.y, 237459.0)), smooth(t.y));
    return 0.5 * (nx + ny);
}

float2 Rotate(float2 q) { return float2(1.6 * q.x + 1.2 * q.y, -1.2 * q.x + 1.6 * q.y); }

float multinoise(float2 q)
{
    float n = 0.5 * noise(q);
    q = Rotate(q);
    n += 0.25 * noise(q);
    q = Rotate(q);
    n += 0.125 * noise(q);
    q = Rotate(q);
    n += 0.0625 * noise(q);
    return n;
}

float4 main(PSInput input) : SV_TARGET
{
    const float2 uv = input.TexCoord.xy;
    float n = multinoise((uv + timeScalar * totalTime) * noiseScale);
    if (debugDrawNoise)
        return float4(n, n, n, 1.0);
    n = (2.0 * n - 1.0) * clamp(min(abs(uv.y), abs(uv.y - 1.0)), 0.1, 1.0);
    if (abs(uv.x + n * amplitude - 0.5) < lineWidth)
        return input.Color;
    return float4(0.0, 0.0, 0.0, 0.0);
}
