// Simple pixel stage: the base texture (animated frames, swizzles) times the vertex colour, the
// alpha test, the overbright texture and, during the world pass, the light-and-shadow buffer.
//
// Options: SIMPLE_LIGHTING SIMPLE_ALPHA_TEST SIMPLE_OVERBRIGHT TEXTURE_ANIM_BLEND TEXTURE_SWIZZLE
// Each draw uses the variant without the work its material and pass cannot show: no lighting
// outside the world pass, no alpha test unless the material tests alpha, no overbright sample of
// a black texture or at scale 0, no frame blend or swizzle the textures do not ask for.
#ifndef SIMPLE_LIGHTING
#define SIMPLE_LIGHTING 1
#endif
#ifndef SIMPLE_ALPHA_TEST
#define SIMPLE_ALPHA_TEST 1
#endif
#ifndef SIMPLE_OVERBRIGHT
#define SIMPLE_OVERBRIGHT 1
#endif

#include "Shared.hlsli"

cbuffer SimplePixelShaderParams : register(b0)
{
    float m_AlphaTestReference;
    float m_OverbrightScale;
    float m_ReceiveLightScalar;
    float m_ReceiveShadowScalar;
    float g_LightAlphaScalar;
    float g_LightExposure;
    float g_ShadowDirectScalar;
    float g_ShadowAmbientScalar;
    float3 g_AmbientLight;
    bool g_EnableLighting;
    uint2 g_ViewportSize;
    CTexture2D BaseTexture;
    CTexture2D OverbrightTexture;
};

DECLARE_TEXTURE_2D(BaseTexture, t0, s0);
DECLARE_TEXTURE_2D(OverbrightTexture, t1, s1);
Texture2D g_LightShadowTexture : register(t2);
SamplerState g_LightShadowSampler : register(s2);

struct PSInput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

float4 ApplyLighting(float4 c, float textureAlpha, float2 screenUV)
{
    c = ToLinear(max(c, 0.0));
    const float4 L = g_LightShadowTexture.Sample(g_LightShadowSampler, screenUV);
    const float3 light = TonemapLinear(max(L.rgb, 0.0), g_LightExposure) * m_ReceiveLightScalar;
    const float shadow = min(L.a, 1.0) * m_ReceiveShadowScalar;
    const float3 direct = c.rgb * light;
    const float3 ambient = c.rgb * g_AmbientLight;
    const float3 ambientSub = ambient * g_ShadowAmbientScalar * shadow;
    const float3 directSub = direct * shadow * g_ShadowDirectScalar + ambientSub;
    float4 o;
    o.rgb = max(ambient + direct - directSub, ambient - ambientSub);
    o.a = saturate(c.a + HSP_P(light) * g_LightAlphaScalar * textureAlpha);
    o.rgb *= lerp(1.0, o.a, saturate(g_LightAlphaScalar));
    return ToGammaCorrected(max(o, 0.0));
}

float4 main(PSInput input) : SV_Target0
{
    const float4 s = TEXTURE_SAMPLE(BaseTexture, input.TexCoord.xy, input.TexCoord.z);
    float4 c = input.Color * s;
#if SIMPLE_ALPHA_TEST
    if (c.a < m_AlphaTestReference)
        discard;
#endif
#if SIMPLE_OVERBRIGHT
    const float3 overbright =
        TEXTURE_SAMPLE(OverbrightTexture, input.TexCoord.xy, input.TexCoord.z).rgb * m_OverbrightScale;
#endif
#if SIMPLE_LIGHTING
    if (g_EnableLighting)
        c = ApplyLighting(c, s.a, input.Position.xy / float2(g_ViewportSize));
#endif
#if SIMPLE_OVERBRIGHT
    c.rgb += overbright;
#endif
    return c;
}
