// Particle vertex stage: one point per particle, its colour scaled, everything else passed on.
cbuffer ParticlesVertexShaderParams : register(b0)
{
    float4 g_ColorScalar;
};

struct VSInput
{
    float3 Position : POSITION;
    float4 Color : COLOR;
    float4 TexCoordBounds : TEXCOORD_BOUNDS;
    float2 Size : PARTICLE_SIZE;
    float Rotation : PARTICLE_ROTATION;
    float Frame : PARTICLE_TEXTURE_FRAME;
};

struct VSOutput
{
    float4 Position : SV_POSITION;
    float4 Color : COLOR;
    float4 TexCoordBounds : TEXCOORD_BOUNDS;
    float2 Size : PARTICLE_SIZE;
    float Rotation : PARTICLE_ROTATION;
    float Frame : PARTICLE_TEXTURE_FRAME;
};

VSOutput main(VSInput input)
{
    VSOutput o;
    o.Position = float4(input.Position, 1.0);
    o.Color = input.Color * g_ColorScalar;
    o.TexCoordBounds = input.TexCoordBounds;
    o.Size = input.Size;
    o.Rotation = input.Rotation;
    o.Frame = input.Frame;
    return o;
}
