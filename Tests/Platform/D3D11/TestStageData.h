#pragma once
// Vertex and constant-buffer layouts of the test stage pair (Shaders/Test_VS.hlsl, Test_PS.hlsl),
// shared by the layer's tests and its benchmark.
namespace D3D11Test
{
    struct Vertex
    {
        float Position[3];
        float Color[4];
        float TexCoord[2];
        int Flags;
    };

    // Constant buffer of Test_VS, as HLSL packs it (matrices column-major, one register per column).
    struct VertexParams
    {
        float ColorScalar[4] = {1, 1, 1, 1};
        float TextureMatrix[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}; // [column][row]
        float MVP[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    };
    struct PixelParams
    {
        float AlphaRef = -1;
        float ArrayWeight = 0;
        float VolumeWeight = 0;
        float BaseWeight = 1;
        float Swizzles[4] = {0, 0, 0, 0};
        float Frame = 0;
        float Pad[3] = {};
    };
} // namespace D3D11Test
