// Particle geometry stage: expands each point into a rotated, textured quad (a 4-vertex strip)
// laid out as the Simple vertex stage's output.
cbuffer ParticlesGeometryShaderParams : register(b0)
{
    float4x4 g_MVPMatrix;
};

struct GSInput
{
    float4 Position : SV_POSITION;
    float4 Color : COLOR;
    float4 TexCoordBounds : TEXCOORD_BOUNDS;
    float2 Size : PARTICLE_SIZE;
    float Rotation : PARTICLE_ROTATION;
    float Frame : PARTICLE_TEXTURE_FRAME;
};

struct GSOutput
{
    float3 TexCoord : TEXCOORD;
    float4 Color : COLOR;
    float4 Position : SV_POSITION;
};

[maxvertexcount(4)] void main(point GSInput input[1], inout TriangleStream<GSOutput> stream)
{
    const GSInput p = input[0];
    const float c = cos(p.Rotation);
    const float s = sin(p.Rotation);
    const float2 centre = p.Position.xy;
    const float2 corners[4] = {float2(-p.Size.x, -p.Size.y), float2(-p.Size.x, p.Size.y), float2(p.Size.x, -p.Size.y),
                               float2(p.Size.x, p.Size.y)};
    const float4 b = p.TexCoordBounds;
    const float2 uvs[4] = {float2(b.x, b.y), float2(b.x, b.y + b.w), float2(b.x + b.z, b.y),
                           float2(b.x + b.z, b.y + b.w)};
    [unroll] for (int i = 0; i < 4; ++i)
    {
        // T(x, y) · R(r) · T(-x, -y) applied to the corner: the offset rotated about the centre.
        const float2 d = corners[i];
        const float2 rotated = centre + float2(c * d.x - s * d.y, s * d.x + c * d.y);
        GSOutput o;
        o.TexCoord = float3(uvs[i], p.Frame);
        o.Color = p.Color;
        o.Position = mul(g_MVPMatrix, float4(rotated, p.Position.z, p.Position.w));
        stream.Append(o);
    }
}
