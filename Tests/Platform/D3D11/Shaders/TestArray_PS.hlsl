// Test stage of the D3D11 layer's tests: an array of textures read through one sampler, weighted
// by element (1, 2).
Texture2D g_Layers[2] : register(t3);
SamplerState g_LayerSampler : register(s2);
float4 main(float3 uv : TEXCOORD0, float4 color : COLOR) : SV_Target0
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 2; ++i)
        sum += g_Layers[i].Sample(g_LayerSampler, uv.xy) * (i + 1);
    return sum * color;
}
