// Shared shader code: gamma and tone mapping, perceived brightness, and the texture settings
// block with frame animation over a texture array and channel swizzles.
//
// A texture settings block lives in a constant buffer as the member <Block> (a CTexture2D); its
// texture and sampler are the globals <Block>_m_Texture and <Block>_m_Sampler, which the shader
// build reports as "<Block>.m_Texture" and "<Block>.m_Sampler". The macros below take the block
// name and reach all three.
#ifndef SHARED_HLSLI
#define SHARED_HLSLI

static const float PI = 3.14159265358979323846;
static const float GAMMA = 2.2;

struct CTexture2D
{
    int4 m_ChannelSwizzles; // per output channel: 0 r, 1 g, 2 b, 3 a, 4 one, 5 zero
    float m_Frame;
    bool m_AnimLoop;
    bool m_AnimBlend;
};

// A stage variant whose textures blend no frames, or read every channel as itself, defines
// TEXTURE_ANIM_BLEND or TEXTURE_SWIZZLE as 0 and leaves that code out: the software rasteriser
// runs both sides of a branch, so a blend never taken still costs its second sample.
#ifndef TEXTURE_ANIM_BLEND
#define TEXTURE_ANIM_BLEND 1
#endif
#ifndef TEXTURE_SWIZZLE
#define TEXTURE_SWIZZLE 1
#endif

#define DECLARE_TEXTURE_2D(Block, TextureRegister, SamplerRegister)                                                    \
    Texture2DArray Block##_m_Texture : register(TextureRegister);                                                      \
    SamplerState Block##_m_Sampler : register(SamplerRegister)

#define TEXTURE_SAMPLE(Block, uv, frame) SampleTexture2D(Block, Block##_m_Texture, Block##_m_Sampler, uv, frame)
#define TEXTURE_SAMPLE_SIMPLE(Block, uv) Block##_m_Texture.Sample(Block##_m_Sampler, float3(uv, 0.0))
#define TEXTURE_FRAME_RESOLUTION(Block) GetFrameResolutionF(Block##_m_Texture)

float ToLinear(float c, float gamma) { return pow(c, gamma); }
float3 ToLinear(float3 c, float gamma) { return pow(c, gamma); }
float4 ToLinear(float4 c, float gamma) { return pow(c, gamma); }
float3 ToLinear(float3 c) { return pow(c, GAMMA); }
float4 ToLinear(float4 c) { return pow(c, GAMMA); }
float3 ToGammaCorrected(float3 c, float gamma) { return pow(c, 1.0 / gamma); }
float3 ToGammaCorrected(float3 c) { return pow(c, 1.0 / GAMMA); }
float4 ToGammaCorrected(float4 c) { return pow(c, 1.0 / GAMMA); }

float3 TonemapLinear(float3 x, float exposure) { return 1.0 - exp(-x * exposure); }
float3 TonemapGamma(float3 x, float exposure) { return ToGammaCorrected(TonemapLinear(ToLinear(x), exposure)); }
float3 Tonemap(float3 x, float exposure) { return TonemapGamma(x, exposure); }

// Perceived brightness.
float HSP_P(float3 c) { return sqrt(0.299 * c.r * c.r + 0.587 * c.g * c.g + 0.114 * c.b * c.b); }

float2 GetFrameResolutionF(Texture2DArray t)
{
    uint width, height, elements, levels;
    t.GetDimensions(0, width, height, elements, levels);
    return float2(width, height);
}

float4 ApplySwizzle(CTexture2D block, float4 v)
{
    float sources[6] = {v.r, v.g, v.b, v.a, 1.0, 0.0};
    return float4(sources[clamp(block.m_ChannelSwizzles.x, 0, 5)], sources[clamp(block.m_ChannelSwizzles.y, 0, 5)],
                  sources[clamp(block.m_ChannelSwizzles.z, 0, 5)], sources[clamp(block.m_ChannelSwizzles.w, 0, 5)]);
}

float4 SampleTexture2D(CTexture2D block, Texture2DArray t, SamplerState s, float2 uv, float frame)
{
    uint width, height, elements, levels;
    t.GetDimensions(0, width, height, elements, levels);
    const float count = max(float(elements), 1.0);
    float z = frame + block.m_Frame;
    if (block.m_AnimLoop)
        z = fmod(z, count); // the remainder keeps the sign of z
    else
        z = clamp(z, 0.0, count - 1.0);
    const float slice = floor(z);
    float4 c = t.Sample(s, float3(uv, slice));
#if TEXTURE_ANIM_BLEND
    if (block.m_AnimBlend)
    {
        const float next = fmod(slice + 1.0, count);
        c = lerp(c, t.Sample(s, float3(uv, next)), z - slice);
    }
#endif
#if TEXTURE_SWIZZLE
    c = ApplySwizzle(block, c);
#endif
    return c;
}

#endif
