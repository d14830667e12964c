// Pixels through the layer: clears, draws, states, sampling, dynamic buffers, objects made on a
// worker thread, and the swap chain. Expected values come from the Direct3D rules, computed here.
#include "Platform/D3D11/D3D11Resources.h"
#include "Platform/D3D11/D3D11TestDevice.h"
#include "Platform/D3D11/EmbeddedShader.h"
#include "TestShaders.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace D3D11Test
{
    namespace
    {
        // Opaque primaries passed as quad colours to DrawQuad. Every channel is 0 or 1, so the
        // tests can expect them back exactly in both UNORM and float targets.
        constexpr float k_Red[4] = {1, 0, 0, 1};
        constexpr float k_Green[4] = {0, 1, 0, 1};
        constexpr float k_Blue[4] = {0, 0, 1, 1};

        ::testing::AssertionResult Near(const std::array<float, 4>& got, std::array<float, 4> want, float tolerance)
        {
            // Uses an absolute tolerance per channel. The test is written as !(diff <= tolerance)
            // so that a NaN channel fails: every comparison with NaN is false. A tolerance of 0
            // demands bit-exact equality.
            for (int i = 0; i < 4; ++i)
                if (!(std::fabs(got[i] - want[i]) <= tolerance))
                    return ::testing::AssertionFailure()
                           << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3] << ") want ("
                           << want[0] << ", " << want[1] << ", " << want[2] << ", " << want[3] << ")";
            // Reached only when all four channels passed. Any failure returns earlier, with both
            // colours in the message.
            return ::testing::AssertionSuccess();
        }
    } // namespace

    TEST_F(DeviceTest, ClearsAndReadsBackTheBackBuffer)
    {
        Com<ID3D11Texture2D> backBuffer;
        // Buffer 0 is the swap chain's back buffer. Holding it in backBuffer keeps a reference on
        // it, which matters for the ResizeBuffers calls below.
        ASSERT_EQ(m_SwapChain->GetBuffer(0, IID_ID3D11Texture2D, backBuffer.OutVoid()), S_OK);
        Com<ID3D11RenderTargetView> view;
        ASSERT_EQ(m_Device->CreateRenderTargetView(backBuffer.Get(), nullptr, view.Out()), S_OK);
        const float colour[4] = {0.25f, 0.5f, 2.0f, 1.0f}; // RGBA16F keeps values above 1
        m_Context->ClearRenderTargetView(view.Get(), colour);
        // Pixels holds one RGBA float quadruple per pixel in row-major order, as the size check
        // and the y * width + x indexing in the other tests show.
        const Pixels pixels = ReadBack(backBuffer.Get(), "clear_back_buffer");
        ASSERT_EQ(pixels.size(), size_t{k_Width} * k_Height);
        for (const auto& p : pixels)
            ASSERT_TRUE(Near(p, {0.25f, 0.5f, 2.0f, 1.0f}, 0.0f));
        // Sync interval 0 (immediate) and then 1 (wait for one vertical blank) must both succeed
        // on the same swap chain.
        EXPECT_EQ(m_SwapChain->Present(0, 0), S_OK);
        EXPECT_EQ(m_SwapChain->Present(1, 0), S_OK);

        // The swap chain cannot resize while the back buffer is referenced.
        EXPECT_EQ(m_SwapChain->ResizeBuffers(0, 32, 16, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
        // Both references go. The view also keeps its texture alive, so dropping only backBuffer
        // would leave the resize refused as above.
        view.Reset();
        backBuffer.Reset();
        // A buffer count of 0 and DXGI_FORMAT_UNKNOWN keep the existing count and format under
        // DXGI rules. Only the size changes, to 32x16.
        ASSERT_EQ(m_SwapChain->ResizeBuffers(0, 32, 16, DXGI_FORMAT_UNKNOWN, 0), S_OK);
        ASSERT_EQ(m_SwapChain->GetBuffer(0, IID_ID3D11Texture2D, backBuffer.OutVoid()), S_OK);
        D3D11_TEXTURE2D_DESC desc{};
        backBuffer->GetDesc(&desc);
        EXPECT_EQ(desc.Width, 32u);
        EXPECT_EQ(desc.Height, 16u);
        // The format survives the resize because UNKNOWN was passed.
        EXPECT_EQ(desc.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
    }

    TEST_F(DeviceTest, DrawsATriangleIntoAnRgba16fTargetExactly)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        const float black[4] = {0, 0, 0, 0};
        // The trailing black is the clear colour. The uncovered half is checked against (0, 0, 0,
        // 0) below, so it must be fully transparent black.
        MakeBoundTarget(DXGI_FORMAT_R16G16B16A16_FLOAT, k_Width, k_Height, target, view, black);
        // One triangle: top-left half of the target (clip y up = picture top).
        const Vertex tri[3] = {{{-1, 1, 0}, {0.5f, 0.25f, 0.125f, 1}, {0, 0}, 1},
                               {{1, 1, 0}, {0.5f, 0.25f, 0.125f, 1}, {1, 0}, 1},
                               {{-1, -1, 0}, {0.5f, 0.25f, 0.125f, 1}, {0, 1}, 1}};
        // ASSERT_NO_FATAL_FAILURE stops this test if an ASSERT inside the helper fired, since such
        // an ASSERT returns only from the helper.
        ASSERT_NO_FATAL_FAILURE(DrawVertices(tri, 3));
        const Pixels pixels = ReadBack(target.Get(), "triangle_rgba16f");
        ASSERT_EQ(pixels.size(), size_t{k_Width} * k_Height);
        // Row 0 is the top of the picture: the covered half is above the anti-diagonal.
        for (UINT y = 0; y < k_Height; ++y)
            for (UINT x = 0; x < k_Width; ++x)
            {
                // Row-major index: row y starts at y * k_Width.
                const auto& p = pixels[y * k_Width + x];
                // Pixel centres sit at (x + 0.5, y + 0.5), so x + y + 1 is the centre's coordinate
                // sum. The hypotenuse runs where that sum equals the width. Pixels with x + y
                // equal to k_Width - 1 (centre exactly on the edge, left to the fill rule) or
                // k_Width are left unchecked.
                if (x + y + 1 < k_Width)
                {
                    // 0.5, 0.25 and 0.125 are exact in half precision, so the covered half must
                    // match with no tolerance.
                    ASSERT_TRUE(Near(p, {0.5f, 0.25f, 0.125f, 1}, 0.0f)) << x << "," << y;
                }
                else if (x + y > k_Width)
                {
                    ASSERT_TRUE(Near(p, {0, 0, 0, 0}, 0.0f)) << x << "," << y;
                }
            }
        // Integer attributes arrive as integers: flags 0 halves the colour.
        DrawQuad(-1, -1, 1, 1, 0, k_Red, 0);
        // Index 0 is the top-left pixel, which the full-target quad covers. Red (1, 0, 0, 1)
        // halved is (0.5, 0, 0, 0.5), and the target is 16-bit float, so the comparison is exact.
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {0.5f, 0, 0, 0.5f}, 0.0f));
    }

    TEST_F(DeviceTest, CullsBackFacesByDirect3DWinding)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        // A small 8x8 UNORM target is enough: only pixel 0 is read.
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        m_Context->RSSetState(nullptr); // default: cull back faces, clockwise is front
        const float black[4] = {0, 0, 0, 0};
        // Cleared to transparent black so that a culled draw leaves (0, 0, 0, 0) and cannot be
        // confused with a drawn quad.
        m_Context->ClearRenderTargetView(view.Get(), black);
        // DrawQuad's triangles run clockwise on screen: front faces, drawn.
        DrawQuad(-1, -1, 1, 1, 0, k_Green);
        // Green (0, 1, 0, 1) stores exactly in UNORM8, hence tolerance 0.
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {0, 1, 0, 1}, 0.0f));
        // Mirrored horizontally they run counter-clockwise: culled.
        m_Context->ClearRenderTargetView(view.Get(), black);
        // x0 = 1 and x1 = -1 swap the quad's horizontal extent. That reverses the winding of both
        // triangles while still covering pixel 0.
        DrawQuad(1, -1, -1, 1, 0, k_Green);
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {0, 0, 0, 0}, 0.0f));
    }

    TEST_F(DeviceTest, BlendsAndTestsDepthAndStencil)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        // Made but not bound: BindPipeline below binds it together with the depth-stencil view.
        MakeTarget(DXGI_FORMAT_R8G8B8A8_UNORM, k_Width, k_Height, target, view);
        // Fields in order: width, height, one mip, one array slice, 24-bit depth plus 8-bit
        // stencil, single sample, default usage, bound only as depth-stencil.
        const D3D11_TEXTURE2D_DESC depthDesc{k_Width,
                                             k_Height,
                                             1,
                                             1,
                                             DXGI_FORMAT_D24_UNORM_S8_UINT,
                                             {1, 0},
                                             D3D11_USAGE_DEFAULT,
                                             D3D11_BIND_DEPTH_STENCIL,
                                             0,
                                             0};
        Com<ID3D11Texture2D> depth;
        Com<ID3D11DepthStencilView> dsv;
        ASSERT_EQ(m_Device->CreateTexture2D(&depthDesc, nullptr, depth.Out()), S_OK);
        ASSERT_EQ(m_Device->CreateDepthStencilView(depth.Get(), nullptr, dsv.Out()), S_OK);
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        m_Context->ClearRenderTargetView(view.Get(), grey);
        // Depth 1.0 lets any fragment nearer than 1 pass the LESS test. Stencil 0 marks every
        // pixel as untouched until the first quad writes 1.
        m_Context->ClearDepthStencilView(dsv.Get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        BindPipeline(view.Get(), dsv.Get(), k_Width, k_Height);

        // Left half: a red quad at depth 0.5 writes stencil 1; a blue quad behind it (0.75) fails depth.
        D3D11_DEPTH_STENCIL_DESC ds{};
        ds.DepthEnable = TRUE;
        ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        ds.DepthFunc = D3D11_COMPARISON_LESS;
        ds.StencilEnable = TRUE;
        // Full read and write masks, so the reference value 1 is written and compared unmasked.
        ds.StencilReadMask = ds.StencilWriteMask = 0xff;
        // Fields are fail op, depth-fail op, pass op and function. With ALWAYS, stencil only fails
        // on depth: a fragment that passes depth replaces the stencil with the reference, and one
        // that fails depth keeps it.
        ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_REPLACE,
                        D3D11_COMPARISON_ALWAYS};
        // The back face uses the same ops, so the result does not depend on the quad's winding or
        // culling.
        ds.BackFace = ds.FrontFace;
        Com<ID3D11DepthStencilState> writeStencil;
        ASSERT_EQ(m_Device->CreateDepthStencilState(&ds, writeStencil.Out()), S_OK);
        // The second argument is the stencil reference, the value REPLACE writes.
        m_Context->OMSetDepthStencilState(writeStencil.Get(), 1);
        // Covers x from -1 to 0, the left half. Depth 0.5 < 1.0 passes, so red is written, depth
        // becomes 0.5 and stencil becomes 1.
        DrawQuad(-1, -1, 0, 1, 0.5f, k_Red);
        // Depth 0.75 is not less than the stored 0.5, so blue is discarded. The depth-fail op KEEP
        // leaves the stencil at 1.
        DrawQuad(-1, -1, 0, 1, 0.75f, k_Blue);

        // Whole target: green drawn only where stencil == 1 (the left half), blended 50 % over it.
        ds.DepthEnable = FALSE;
        // Only pixels whose stencil equals the reference 1 pass, which is the left half written
        // above. KEEP everywhere leaves the stencil unchanged.
        ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_EQUAL};
        ds.BackFace = ds.FrontFace;
        Com<ID3D11DepthStencilState> testStencil;
        ASSERT_EQ(m_Device->CreateDepthStencilState(&ds, testStencil.Out()), S_OK);
        m_Context->OMSetDepthStencilState(testStencil.Get(), 1);
        D3D11_BLEND_DESC blend{};
        // Colour is src * srcAlpha + dest * (1 - srcAlpha), and alpha is srcAlpha * 1 + destAlpha
        // * 0. Worked: green (0, 1, 0, 0.5) over red gives (0.5, 0.5, 0) with alpha 0.5.
        blend.RenderTarget[0] = {TRUE,
                                 D3D11_BLEND_SRC_ALPHA,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_ZERO,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_ALL};
        Com<ID3D11BlendState> alpha;
        ASSERT_EQ(m_Device->CreateBlendState(&blend, alpha.Out()), S_OK);
        // A null blend factor is allowed because no blend uses BLEND_FACTOR. The all-ones sample
        // mask keeps every sample.
        m_Context->OMSetBlendState(alpha.Get(), nullptr, 0xffffffffu);
        const float halfGreen[4] = {0, 1, 0, 0.5f};
        DrawQuad(-1, -1, 1, 1, 0.1f, halfGreen);

        // Right half, top quarter: multiplicative blend (DEST_COLOR, ZERO) with write mask red+alpha.
        m_Context->OMSetDepthStencilState(nullptr, 0);
        // Colour becomes src * dest + dest * 0, which is src * dest. Worked: red 0.5 * grey 0.5 =
        // 0.25. The write mask keeps red and alpha only, so green and blue stay at the grey 0.5,
        // and alpha is 1 * 1 = 1.
        blend.RenderTarget[0] = {TRUE,
                                 D3D11_BLEND_DEST_COLOR,
                                 D3D11_BLEND_ZERO,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_ZERO,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_RED | D3D11_COLOR_WRITE_ENABLE_ALPHA};
        Com<ID3D11BlendState> multiply;
        ASSERT_EQ(m_Device->CreateBlendState(&blend, multiply.Out()), S_OK);
        m_Context->OMSetBlendState(multiply.Get(), nullptr, 0xffffffffu);
        const float quarter[4] = {0.5f, 0.0f, 0.0f, 1};
        // Clip y runs upward, so y from 0.5 to 1 is the top quarter of the picture. x from 0 to 1
        // is the right half.
        DrawQuad(0, 0.5f, 1, 1, 0.0f, quarter);

        const Pixels pixels = ReadBack(target.Get(), "blend_depth_stencil");
        // Captures pixels by reference; at(x, y) reads row y, column x.
        const auto at = [&](UINT x, UINT y) { return pixels[y * k_Width + x]; };
        // One 8-bit step, because UNORM8 stores 0.5 as 128/255 (about 0.502) and 0.25 as 64/255.
        const float tol = 1.0f / 255.0f;
        // Left: red (blue failed depth) with green at 50 %: (0.5, 0.5, 0, 0.5 * 0.5 + ... alpha ONE/ZERO = 0.5).
        EXPECT_TRUE(Near(at(8, 40), {0.5f, 0.5f, 0, 0.5f}, tol));
        // Right bottom: untouched grey (stencil 0).
        EXPECT_TRUE(Near(at(56, 56), {0.5f, 0.5f, 0.5f, 1}, tol));
        // Right top: red halved by the multiply, green and blue masked off.
        EXPECT_TRUE(Near(at(56, 4), {0.25f, 0.5f, 0.5f, 1}, tol));
    }

    TEST_F(DeviceTest, SamplesA2DArraySliceAndA3DTexture)
    {
        // A 2x2, 3-slice array: slice s is a solid colour; a 2x2x4 volume: depth d is grey d/3.
        std::vector<std::uint32_t> slices[3];
        // Each 32-bit value is one texel, so each slice is a solid colour.
        const std::uint32_t sliceColour[3] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u}; // R, G, B (ABGR in memory)
        D3D11_SUBRESOURCE_DATA arrayData[3];
        for (int s = 0; s < 3; ++s)
        {
            // Four texels fill one 2x2 slice.
            slices[s].assign(4, sliceColour[s]);
            // Row pitch 8 is two 4-byte texels. Slice pitch 16 is one whole slice. The vectors
            // outlive the create call that reads them.
            arrayData[s] = {slices[s].data(), 8, 16};
        }
        // Width 2, height 2, one mip and 3 array slices. It is immutable, so its contents come
        // only from arrayData.
        const D3D11_TEXTURE2D_DESC arrayDesc{
            2, 2, 1, 3, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        Com<ID3D11Texture2D> array;
        ASSERT_EQ(m_Device->CreateTexture2D(&arrayDesc, arrayData, array.Out()), S_OK);
        Com<ID3D11ShaderResourceView> arrayView;
        ASSERT_EQ(m_Device->CreateShaderResourceView(array.Get(), nullptr, arrayView.Out()), S_OK);

        // Four depth slices of four RGBA float texels each, with grey values 0, 1/3, 2/3 and 1 for
        // d = 0..3.
        std::vector<float> volume;
        for (int d = 0; d < 4; ++d)
            for (int i = 0; i < 4; ++i)
                volume.insert(volume.end(), {d / 3.0f, d / 3.0f, d / 3.0f, 1.0f});
        const D3D11_TEXTURE3D_DESC volumeDesc{
            2, 2, 4, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        // Row pitch 32 is two texels of 16 bytes. Slice pitch 64 is two such rows.
        const D3D11_SUBRESOURCE_DATA volumeData{volume.data(), 32, 64};
        Com<ID3D11Texture3D> volumeTexture;
        ASSERT_EQ(m_Device->CreateTexture3D(&volumeDesc, &volumeData, volumeTexture.Out()), S_OK);
        Com<ID3D11ShaderResourceView> volumeView;
        ASSERT_EQ(m_Device->CreateShaderResourceView(volumeTexture.Get(), nullptr, volumeView.Out()), S_OK);

        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R32G32B32A32_FLOAT, 16, 16, target, view);
        // The views go to slots 0, 1 and 2 in this order: the white texture, the array and the
        // volume.
        ID3D11ShaderResourceView* views[] = {m_White.Get(), arrayView.Get(), volumeView.Get()};
        m_Context->PSSetShaderResources(0, 3, views);

        // Array slice 1 (green): the third texture coordinate is the slice.
        VertexParams vp;
        // Scaling the third texture coordinate to 1 selects array slice 1, the green slice.
        vp.TextureMatrix[2][2] = 1.0f;
        SetVertexParams(vp);
        PixelParams pp;
        pp.BaseWeight = 0;
        pp.ArrayWeight = 1;
        SetPixelParams(pp);
        DrawQuad(-1, -1, 1, 1, 0, k_Red);
        // Index 5 * 16 + 5 is pixel (5, 5) of the 16x16 target, well inside the quad and away from
        // its edges.
        EXPECT_TRUE(Near(ReadBack(target.Get(), "array_slice_1")[5 * 16 + 5], {0, 1, 0, 1}, 0.0f));

        // Volume depth 2 of 4: w = (2 + 0.5) / 4.
        vp.TextureMatrix[2][2] = 2.5f / 4.0f;
        SetVertexParams(vp);
        pp.ArrayWeight = 0;
        pp.VolumeWeight = 1;
        SetPixelParams(pp);
        DrawQuad(-1, -1, 1, 1, 0, k_Red);
        // The 1e-6 tolerance absorbs float rounding of 2/3 through the texture matrix and
        // sampling.
        EXPECT_TRUE(
            Near(ReadBack(target.Get(), "volume_depth_2")[5 * 16 + 5], {2 / 3.0f, 2 / 3.0f, 2 / 3.0f, 1}, 1e-6f));

        // The constant buffer's nested struct arrives at HLSL offsets: swizzles * frame.
        pp.VolumeWeight = 0;
        pp.BaseWeight = 0;
        // The expected (0.5, 0, 0, 2) is Swizzles[0] 0.25 times Frame 2 for red, and Swizzles[3] 1
        // times 2 for alpha. The float target keeps the alpha above 1.
        pp.Swizzles[0] = 0.25f;
        pp.Swizzles[3] = 1;
        pp.Frame = 2;
        SetPixelParams(pp);
        DrawQuad(-1, -1, 1, 1, 0, k_Red);
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {0.5f, 0, 0, 2}, 0.0f));
    }

    TEST_F(DeviceTest, DynamicBufferMapDiscardReplacesTheContents)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        // Each draw re-fills the same dynamic vertex buffer; the second must not see the first.
        DrawQuad(-1, -1, 1, 1, 0, k_Red);
        // The left half is redrawn blue. Pixel 0 (top-left) must be blue, and pixel 7 (top-right)
        // must still hold the red from the first draw.
        DrawQuad(-1, -1, 0, 1, 0, k_Blue);
        const Pixels pixels = ReadBack(target.Get(), "dynamic_buffer");
        EXPECT_TRUE(Near(pixels[0], {0, 0, 1, 1}, 0.0f));
        EXPECT_TRUE(Near(pixels[7], {1, 0, 0, 1}, 0.0f));

        // A dynamic constant buffer, mapped again between draws, scales the colour.
        VertexParams vp;
        // Zeroing the second scalar drops green. The white quad becomes (1, 0, 1, 1), as the next
        // check expects.
        vp.ColorScalar[1] = 0;
        SetVertexParams(vp);
        const float white[4] = {1, 1, 1, 1};
        DrawQuad(-1, -1, 1, 1, 0, white);
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {1, 0, 1, 1}, 0.0f));

        // Mapping is only for dynamic buffers, and only with discard / no-overwrite.
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Both Map calls are expected to fail with E_INVALIDARG. mapped is never used afterwards,
        // and no Unmap is needed since nothing was mapped.
        EXPECT_EQ(m_Context->Map(m_PSParams.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
        // D3D11_MAP_READ is neither discard nor no-overwrite, so this buffer refuses it.
        EXPECT_EQ(m_Context->Map(m_QuadBuffer.Get(), 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
        // At least one of the two refused calls must have queued the invalid-map-type message.
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_BUFFER_MAP_INVALIDMAPTYPE));
    }

    TEST_F(DeviceTest, TextureMadeOnAWorkerThreadIsDrawnOnTheMainThread)
    {
        Com<ID3D11Texture2D> texture;
        Com<ID3D11ShaderResourceView> textureView;
        Com<ID3D11SamplerState> sampler;
        // The worker writes the three Com handles, captured by reference. The main thread reads
        // them only after join(), which orders the writes before the reads.
        std::thread worker(
            [&]
            {
                const std::uint32_t pixels[4] = {0xff00ffffu, 0xff00ffffu, 0xff00ffffu, 0xff00ffffu}; // yellow
                const D3D11_TEXTURE2D_DESC desc{
                    2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
                    0, 0};
                // Row pitch 8 is two 4-byte texels. Slice pitch 16 is the whole 2x2 image.
                const D3D11_SUBRESOURCE_DATA data{pixels, 8, 16};
                // An ASSERT here would return only from the lambda, so EXPECT records the failure.
                // The view is skipped if no texture was made, and ASSERT_TRUE(textureView) after
                // the join stops the test.
                EXPECT_EQ(m_Device->CreateTexture2D(&desc, &data, texture.Out()), S_OK);
                if (texture)
                {
                    EXPECT_EQ(m_Device->CreateShaderResourceView(texture.Get(), nullptr, textureView.Out()), S_OK);
                }
                // Fields: linear min/mag/mip filter, wrap on all three axes, LOD bias 0, max
                // anisotropy 1, comparison NEVER, zero border colour, and LOD range 0 to
                // FLOAT32_MAX. All four texels are equal, so linear filtering with wrap still
                // returns exact yellow.
                const D3D11_SAMPLER_DESC s{D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           0,
                                           1,
                                           D3D11_COMPARISON_NEVER,
                                           {0, 0, 0, 0},
                                           0,
                                           D3D11_FLOAT32_MAX};
                EXPECT_EQ(m_Device->CreateSamplerState(&s, sampler.Out()), S_OK);
            });
        // Joined before any use of the objects, and before the lambda's captured locals could go
        // out of scope.
        worker.join();
        ASSERT_TRUE(textureView);
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        ID3D11ShaderResourceView* srv = textureView.Get();
        m_Context->PSSetShaderResources(0, 1, &srv);
        ID3D11SamplerState* s = sampler.Get();
        m_Context->PSSetSamplers(0, 1, &s);
        const float white[4] = {1, 1, 1, 1};
        DrawQuad(-1, -1, 1, 1, 0, white);
        // Index 9 is pixel (1, 1) of the 8-wide target. With a white quad colour, the expected
        // value is the texture's yellow, exact in UNORM8.
        EXPECT_TRUE(Near(ReadBack(target.Get(), "worker_texture")[9], {1, 1, 0, 1}, 0.0f));

        // Named on another thread after its GL object exists: the label follows at the next flush.
        std::thread(
            [&]
            {
                const char name[] = "Loaded on a worker";
                // sizeof(name) - 1 leaves out the terminating NUL. The label read back must equal
                // the text alone.
                texture->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(name) - 1, name);
            })
            .join();
        // The flush runs on the main thread, where the name set on the worker is expected to reach
        // the texture's GL label.
        m_Context->Flush();
        // Zero-initialised, so EXPECT_STREQ still sees a terminated string if the query writes
        // nothing.
        char label[64] = {};
        GLsizei length = 0;
        // Queries the GL texture object behind the Direct3D texture, reading at most 64 bytes
        // including the terminator.
        glGetObjectLabel(GL_TEXTURE, D3D11Layer::AsTexture(texture.Get())->Name(), sizeof(label), &length, label);
        EXPECT_STREQ(label, "Loaded on a worker");

        // Released on another thread: the GL names wait for the device thread.
        std::thread(
            [&]
            {
                // Each worker is joined before the next context call, so the context is never used
                // from two threads at once.
                m_Context->PSSetShaderResources(0, 0, nullptr); // (no GL work: zero views)
            })
            .join();
        // ClearState unbinds every view and sampler on the main thread, so the bindings no longer
        // hold the objects the worker releases below.
        m_Context->ClearState();
        std::thread(
            [&]
            {
                // The view goes first, then its texture, then the sampler. All three are released
                // on the worker, and the GL deletions are left to the device thread.
                textureView.Reset();
                texture.Reset();
                sampler.Reset();
            })
            .join();
        // This flush on the main thread follows the releases. The test passes as long as nothing
        // fails here.
        m_Context->Flush();
    }

    TEST_F(DeviceTest, RenderTargetBindingUnbindsItsShaderResourceView)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        // Made without binding. The same texture gets a shader view below, so it can be bound both
        // ways.
        MakeTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        Com<ID3D11ShaderResourceView> srv;
        // A null description makes a view of the whole resource in its own format.
        ASSERT_EQ(m_Device->CreateShaderResourceView(target.Get(), nullptr, srv.Out()), S_OK);
        ID3D11ShaderResourceView* views[] = {srv.Get()};
        m_Context->PSSetShaderResources(0, 1, views);
        // Earlier messages are dropped so that HasMessage sees only what the next call reports.
        m_Queue->ClearStoredMessages();
        ID3D11RenderTargetView* rtv = view.Get();
        // The texture is still bound as a pixel-shader resource. Binding it as a render target
        // unbinds that view and reports the output-merger hazard.
        m_Context->OMSetRenderTargets(1, &rtv, nullptr);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD));
        m_Queue->ClearStoredMessages();
        // Rebinding the view while the texture is a render target is refused, with the
        // shader-resource hazard.
        m_Context->PSSetShaderResources(0, 1, views);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD));

        ID3D11RenderTargetView* got = nullptr;
        // OMGetRenderTargets adds a reference to each view it returns, hence the Release below.
        m_Context->OMGetRenderTargets(1, &got, nullptr);
        // The render target stays bound. Only the shader-resource side gave way.
        EXPECT_EQ(got, view.Get());
        if (got)
            got->Release();
    }

    // Each stage's setters report under their own method name and their own stage's message ids.
    TEST_F(DeviceTest, StageSettersReportUnderTheirOwnStage)
    {
        using Context = ID3D11DeviceContext;
        // Pointers to member functions let the same sequence of bad calls run through the VS, GS
        // and PS setters, each paired with its stage's expected message ids.
        struct StageSetters
        {
            const char* Prefix;
            void (Context::*Views)(UINT, UINT, ID3D11ShaderResourceView* const*);
            void (Context::*Samplers)(UINT, UINT, ID3D11SamplerState* const*);
            void (Context::*Buffers)(UINT, UINT, ID3D11Buffer* const*);
            D3D11_MESSAGE_ID ViewsEmpty, Hazard, SamplersEmpty, BuffersEmpty;
        };
        const StageSetters stages[] = {
            {"VS", &Context::VSSetShaderResources, &Context::VSSetSamplers, &Context::VSSetConstantBuffers,
             D3D11_MESSAGE_ID_DEVICE_VSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_VSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_VSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_VSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
            {"GS", &Context::GSSetShaderResources, &Context::GSSetSamplers, &Context::GSSetConstantBuffers,
             D3D11_MESSAGE_ID_DEVICE_GSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_GSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_GSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_GSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
            {"PS", &Context::PSSetShaderResources, &Context::PSSetSamplers, &Context::PSSetConstantBuffers,
             D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_PSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_PSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
        };
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        Com<ID3D11ShaderResourceView> srv;
        ASSERT_EQ(m_Device->CreateShaderResourceView(target.Get(), nullptr, srv.Out()), S_OK);
        ID3D11RenderTargetView* rtv = view.Get();
        // The texture is bound as a render target first, so binding srv in any stage produces that
        // stage's hazard.
        m_Context->OMSetRenderTargets(1, &rtv, nullptr);
        ID3D11ShaderResourceView* views[] = {srv.Get()};
        // A vertex buffer without the constant-buffer bind flag, used to provoke a refusal.
        ID3D11Buffer* notConstant[] = {m_QuadBuffer.Get()};

        for (const StageSetters& stage : stages)
        {
            SCOPED_TRACE(stage.Prefix);
            // Each message must start with "ID3D11DeviceContext::" plus the stage prefix plus the
            // method name and ": ", for example ID3D11DeviceContext::GSSetSamplers: .
            const std::string method = std::string("ID3D11DeviceContext::") + stage.Prefix;
            const auto expectOnly = [&](D3D11_MESSAGE_ID id, const std::string& name)
            {
                const auto messages = Messages();
                // Exactly one message per bad call. A failed ASSERT here returns only from the
                // lambda, so the EXPECTs and the clear below are skipped while the loop goes on.
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0].first, id);
                // rfind with position 0 can only match at the start, so a result of 0 means the
                // text begins with the expected prefix.
                EXPECT_EQ(messages[0].second.rfind(method + name + ": ", 0), 0u) << messages[0].second;
                // Cleared after each check so that the next call's message is counted alone.
                m_Queue->ClearStoredMessages();
            };
            m_Queue->ClearStoredMessages();
            (m_Context.Get()->*stage.Views)(128, 1, views);
            // The call above starts at slot 128, past the last of the 128 shader-resource slots (0
            // to 127), so it is refused with the stage's VIEWS_EMPTY id.
            expectOnly(stage.ViewsEmpty, "SetShaderResources");
            (m_Context.Get()->*stage.Views)(0, 1, views);
            // Slot 0 is valid, but the view's texture is the bound render target, so the bind is
            // refused as a hazard.
            expectOnly(stage.Hazard, "SetShaderResources");
            (m_Context.Get()->*stage.Samplers)(15, 2, nullptr);
            // Slots 15 and 16 reach past the 16 sampler slots (0 to 15). The range is refused
            // before the null array would be read.
            expectOnly(stage.SamplersEmpty, "SetSamplers");
            (m_Context.Get()->*stage.Buffers)(14, 1, nullptr);
            // Slot 14 is one past the 14 constant-buffer slots (0 to 13).
            expectOnly(stage.BuffersEmpty, "SetConstantBuffers");
            (m_Context.Get()->*stage.Buffers)(0, 1, notConstant);
            // A buffer of the wrong kind is reported under the same BUFFERS_EMPTY id as a bad
            // range.
            expectOnly(stage.BuffersEmpty, "SetConstantBuffers");
        }
    }

    TEST_F(DeviceTest, GeneratesMipsAndUpdatesSubresources)
    {
        // A 4x4 texture with three mips (4x4, 2x2, 1x1). GENERATE_MIPS needs both the
        // shader-resource and render-target bind flags, both set here.
        const D3D11_TEXTURE2D_DESC desc{4,
                                        4,
                                        3,
                                        1,
                                        DXGI_FORMAT_R8G8B8A8_UNORM,
                                        {1, 0},
                                        D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                                        0,
                                        D3D11_RESOURCE_MISC_GENERATE_MIPS};
        Com<ID3D11Texture2D> texture;
        ASSERT_EQ(m_Device->CreateTexture2D(&desc, nullptr, texture.Out()), S_OK);
        Com<ID3D11ShaderResourceView> srv;
        ASSERT_EQ(m_Device->CreateShaderResourceView(texture.Get(), nullptr, srv.Out()), S_OK);
        // Sixteen texels of blue. Row pitch 16 below is four texels of 4 bytes.
        std::vector<std::uint32_t> blue(16, 0xffff0000u);
        m_Context->UpdateSubresource(texture.Get(), 0, nullptr, blue.data(), 16, 0);
        const std::uint32_t red = 0xff0000ffu;
        // Box fields are left, top, front, right, bottom and back. Right and bottom are exclusive,
        // so only texel (1, 1) is covered.
        const D3D11_BOX box{1, 1, 0, 2, 2, 1};
        // A single texel, so the row pitch is just its 4 bytes.
        m_Context->UpdateSubresource(texture.Get(), 0, &box, &red, 4, 0);
        // Mip 1 averages 2x2 blocks and mip 2 averages those. The single red texel ends up as 1/16
        // of the 1x1 mip.
        m_Context->GenerateMips(srv.Get());

        // Read mip 2 (1x1) through a staging copy of the whole chain: 1/16 red, 15/16 blue.
        D3D11_TEXTURE2D_DESC stagingDesc = desc;
        // The staging copy keeps the same size and mip count so that CopyResource can match every
        // subresource. Bind flags and the mip-generation flag are cleared, since staging textures
        // take neither.
        stagingDesc.Usage = D3D11_USAGE_STAGING;
        stagingDesc.BindFlags = 0;
        stagingDesc.MiscFlags = 0;
        stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        Com<ID3D11Texture2D> staging;
        ASSERT_EQ(m_Device->CreateTexture2D(&stagingDesc, nullptr, staging.Out()), S_OK);
        // Copies all three mips in one call, which needs identical dimensions and mip counts.
        m_Context->CopyResource(staging.Get(), texture.Get());
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // For a single-slice texture, subresource 2 is mip level 2.
        ASSERT_EQ(m_Context->Map(staging.Get(), 2, D3D11_MAP_READ, 0, &mapped), S_OK);
        const auto* p = static_cast<const std::uint8_t*>(mapped.pData);
        // In RGBA8 byte order, byte 0 is red and byte 2 is blue. 255/16 is about 15.9 and 255 *
        // 15/16 about 239.1, and the 1.5 tolerance allows rounding across two averaging steps.
        EXPECT_NEAR(p[0], 255 / 16.0, 1.5);
        EXPECT_NEAR(p[2], 255 * 15 / 16.0, 1.5);
        m_Context->Unmap(staging.Get(), 2);
        ASSERT_EQ(m_Context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
        std::uint32_t texel = 0;
        // Texel (1, 1) starts one row pitch plus 4 bytes in. RowPitch is used because the mapped
        // rows may be wider than 16 bytes. memcpy avoids an unaligned read.
        std::memcpy(&texel, static_cast<const std::uint8_t*>(mapped.pData) + mapped.RowPitch + 4, 4);
        // Mip 0 must still hold the red texel written by UpdateSubresource. Generating mips only
        // writes the smaller levels.
        EXPECT_EQ(texel, red);
        m_Context->Unmap(staging.Get(), 0);

        // Mip generation needs the flag.
        m_Queue->ClearStoredMessages();
        // The resource behind m_White was made without the mip-generation flag, so the call is
        // refused with a message.
        m_Context->GenerateMips(m_White.Get());
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_GENERATEMIPS_RESOURCE_INVALID));
    }

    TEST_F(DeviceTest, DrawWithoutTargetOrShaderIsSkippedWithAMessage)
    {
        m_Queue->ClearStoredMessages();
        // No render target is bound, so the draw is skipped and reported before anything else is
        // checked.
        m_Context->Draw(3, 0);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_DRAW_RENDERTARGETVIEW_NOT_SET));
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        ID3D11RenderTargetView* rtv = view.Get();
        // With a target bound, the same draw now fails on the next missing piece, the vertex
        // shader.
        m_Context->OMSetRenderTargets(1, &rtv, nullptr);
        m_Queue->ClearStoredMessages();
        m_Context->Draw(3, 0);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_DRAW_VERTEX_SHADER_NOT_SET));
    }
} // namespace D3D11Test

namespace D3D11Test
{
    TEST_F(DeviceTest, GeometryStageExpandsPointsWithItsOwnConstantBuffer)
    {
        // A null result means TestShaders() has no blob under that name, and ASSERT_NE stops the
        // test.
        const D3D11Layer::EmbeddedShader* gsBlob = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_GS");
        ASSERT_NE(gsBlob, nullptr);
        Com<ID3D11GeometryShader> gs;
        ASSERT_EQ(m_Device->CreateGeometryShader(gsBlob->Data, gsBlob->Size, nullptr, gs.Out()), S_OK);
        // The geometry stage's b0 is its own slot, apart from the vertex and pixel stages' b0.
        const float halfSize[4] = {0.5f, 0.5f, 0, 0};
        // 16 bytes, one float4, is the smallest size a constant buffer allows. Immutable, so its
        // data is fixed here.
        const D3D11_BUFFER_DESC desc{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        // Pitches are unused for buffers.
        const D3D11_SUBRESOURCE_DATA data{halfSize, 0, 0};
        Com<ID3D11Buffer> params;
        ASSERT_EQ(m_Device->CreateBuffer(&desc, &data, params.Out()), S_OK);

        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        const float black[4] = {0, 0, 0, 1};
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, k_Width, k_Height, target, view, black);
        m_Context->GSSetShader(gs.Get(), nullptr, 0);
        ID3D11Buffer* b = params.Get();
        // Goes to the geometry stage's slot 0 only. The other stages' slot 0 keep their own
        // buffers.
        m_Context->GSSetConstantBuffers(0, 1, &b);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
        // A single cyan point at the centre of clip space.
        const Vertex point{{0, 0, 0}, {0, 1, 1, 1}, {0, 0}, 1};
        ASSERT_NO_FATAL_FAILURE(DrawVertices(&point, 1));
        const Pixels pixels = ReadBack(target.Get(), "geometry_quad");
        // The three stages link by semantic as Direct3D would: no linkage complaint.
        EXPECT_FALSE(HasMessage(D3D11_MESSAGE_ID_DEVICE_SHADER_LINKAGE_SEMANTICNAME_NOT_FOUND));
        EXPECT_FALSE(HasMessage(D3D11_MESSAGE_ID_DEVICE_SHADER_LINKAGE_REGISTERINDEX));
        // The expected pixels fit a square of half-size 0.5 around the centre in clip space. On a
        // 64-pixel target that spans pixels 16 to 47, so 17 and 32 lie inside and 8 and 56
        // outside.
        EXPECT_TRUE(Near(pixels[32 * k_Width + 32], {0, 1, 1, 1}, 0.0f));
        EXPECT_TRUE(Near(pixels[17 * k_Width + 17], {0, 1, 1, 1}, 0.0f));
        EXPECT_TRUE(Near(pixels[8 * k_Width + 8], {0, 0, 0, 1}, 0.0f));
        EXPECT_TRUE(Near(pixels[56 * k_Width + 56], {0, 0, 0, 1}, 0.0f));
    }

    TEST_F(DeviceTest, ViewportAndScissorCountFromTheTopLeft)
    {
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        const float black[4] = {0, 0, 0, 1};
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, k_Width, k_Height, target, view, black);
        // Viewport: the lower half of the picture. Scissor: its left half.
        const D3D11_VIEWPORT lower{0, 32, 64, 32, 0, 1};
        m_Context->RSSetViewports(1, &lower);
        // Fields: solid fill, no culling, clockwise front faces, zero depth biases, depth clip on,
        // scissor on, and no multisample or line antialiasing. With culling off, the six vertices
        // draw whatever their winding.
        D3D11_RASTERIZER_DESC raster{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
        Com<ID3D11RasterizerState> scissored;
        ASSERT_EQ(m_Device->CreateRasterizerState(&raster, scissored.Out()), S_OK);
        m_Context->RSSetState(scissored.Get());
        // Fields are left, top, right and bottom, with right and bottom exclusive. Columns 0 to 31
        // over all 64 rows pass the scissor.
        const D3D11_RECT left{0, 0, 32, 64};
        m_Context->RSSetScissorRects(1, &left);
        // Top of the quad red, bottom green: the top lands at row 32.
        const Vertex quad[6] = {{{-1, 1, 0}, {1, 0, 0, 1}, {0, 0}, 1}, {{1, 1, 0}, {1, 0, 0, 1}, {1, 0}, 1},
                                {{-1, 0, 0}, {1, 0, 0, 1}, {0, 1}, 1}, {{-1, 0, 0}, {0, 1, 0, 1}, {0, 1}, 1},
                                {{1, 0, 0}, {0, 1, 0, 1}, {1, 0}, 1},  {{1, -1, 0}, {0, 1, 0, 1}, {1, 1}, 1}};
        // Clip y 1 to 0 (red) maps to rows 32 to 47 of the viewport, and 0 to -1 (green) to rows
        // 48 to 63.
        ASSERT_NO_FATAL_FAILURE(DrawVertices(quad, 6));
        const Pixels pixels = ReadBack(target.Get(), "viewport_scissor");
        const auto at = [&](UINT x, UINT y) { return pixels[y * k_Width + x]; };
        EXPECT_TRUE(Near(at(4, 4), {0, 0, 0, 1}, 0.0f));   // above the viewport
        EXPECT_TRUE(Near(at(4, 33), {1, 0, 0, 1}, 0.0f));  // top of the viewport: the quad's top
        EXPECT_TRUE(Near(at(40, 33), {0, 0, 0, 1}, 0.0f)); // right of the scissor
        // Clears ignore the scissor.
        const float white[4] = {1, 1, 1, 1};
        m_Context->ClearRenderTargetView(view.Get(), white);
        // Index k_Width - 1 is the top-right pixel, outside both the viewport and the scissor, yet
        // the clear reaches it.
        EXPECT_TRUE(Near(ReadBack(target.Get())[k_Width - 1], {1, 1, 1, 1}, 0.0f));
    }
} // namespace D3D11Test

namespace D3D11Test
{
    // Indexed drawing, with one attribute taken from a second slot holding a single per-instance
    // element (step rate 0xFFFFFFFF, stride = buffer size): the engine's default-values pattern.
    TEST_F(DeviceTest, DrawsIndexedWithDefaultsFromAnInstanceSlot)
    {
        const D3D11Layer::EmbeddedShader* vs = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_VS");
        ASSERT_NE(vs, nullptr);
        // Slot 0 offsets follow Vertex: a 12-byte position, then a 16-byte colour (skipped), so
        // texcoord is at 28 and the 8-byte texcoord puts the integer at 36. COLOR comes from slot
        // 1, which advances per instance at a step rate of 0xffffffff.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BLENDINDICES", 0, DXGI_FORMAT_R32_SINT, 0, 36, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 0xffffffffu},
        };
        Com<ID3D11InputLayout> layout;
        // The layout is checked against Test_VS's input signature. A semantic the shader lacks
        // would make creation fail.
        ASSERT_EQ(m_Device->CreateInputLayout(elements, 4, vs->Data, vs->Size, layout.Out()), S_OK);
        // Eight vertices: a junk quad, then the full-target quad the indices reach through base vertex 4.
        const auto v = [](float x, float y) { return Vertex{{x, y, 0}, {9, 9, 9, 9}, {0, 0}, 1}; };
        const Vertex vertices[8] = {v(0, 0), v(0, 0), v(0, 0), v(0, 0), v(-1, 1), v(1, 1), v(-1, -1), v(1, -1)};
        const D3D11_BUFFER_DESC vbDesc{sizeof(vertices), D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA vbData{vertices, 0, 0};
        Com<ID3D11Buffer> vb;
        ASSERT_EQ(m_Device->CreateBuffer(&vbDesc, &vbData, vb.Out()), S_OK);
        const float magenta[4] = {1, 0, 1, 1};
        // One float4 of magenta. The whole buffer is a single per-instance element.
        const D3D11_BUFFER_DESC defaultsDesc{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA defaultsData{magenta, 0, 0};
        Com<ID3D11Buffer> defaults;
        ASSERT_EQ(m_Device->CreateBuffer(&defaultsDesc, &defaultsData, defaults.Out()), S_OK);
        // Two triangles over local vertices 0 to 3. They share the edge between 1 and 2.
        const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        const D3D11_BUFFER_DESC ibDesc{sizeof(indices), D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA ibData{indices, 0, 0};
        Com<ID3D11Buffer> ib;
        ASSERT_EQ(m_Device->CreateBuffer(&ibDesc, &ibData, ib.Out()), S_OK);

        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        m_Context->IASetInputLayout(layout.Get());
        ID3D11Buffer* buffers[] = {vb.Get(), defaults.Get()};
        // Slot 1's stride of 16 equals its buffer size, so it holds exactly one element.
        const UINT strides[] = {sizeof(Vertex), 16}, offsets[] = {0, 0};
        m_Context->IASetVertexBuffers(0, 2, buffers, strides, offsets);
        m_Context->IASetIndexBuffer(ib.Get(), DXGI_FORMAT_R16_UINT, 0);
        // Index count 6, start index 0, base vertex 4. Each index i reads vertex i + 4, so index 3
        // reads vertex 7 at (1, -1). The draw is a single instance, so instance 0 takes element 0
        // of slot 1, magenta.
        m_Context->DrawIndexed(6, 0, 4);
        const Pixels pixels = ReadBack(target.Get(), "indexed_defaults");
        // Pixels 0 and 63 are opposite corners of the 8x8 target, so the quad covers the whole
        // target.
        EXPECT_TRUE(Near(pixels[0], {1, 0, 1, 1}, 0.0f));
        EXPECT_TRUE(Near(pixels[63], {1, 0, 1, 1}, 0.0f));

        // An index buffer of the wrong kind is refused and bound as null; the draw is skipped.
        m_Queue->ClearStoredMessages();
        // vb has only the vertex-buffer bind flag, so the call is refused and the index slot is
        // left null.
        m_Context->IASetIndexBuffer(vb.Get(), DXGI_FORMAT_R16_UINT, 0);
        // With no index buffer bound, the draw is skipped and reported.
        m_Context->DrawIndexed(6, 0, 0);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_IASETINDEXBUFFER_FORMAT_INVALID));
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_DEVICE_DRAW_INDEX_BUFFER_NOT_SET));
    }
} // namespace D3D11Test

namespace D3D11Test
{
    // BGRA bytes keep their meaning, and sRGB targets store encoded values of linear colours.
    TEST_F(DeviceTest, BgraTexturesAndSrgbTargetsKeepDirect3DMeaning)
    {
        const std::uint8_t bgra[4] = {255, 0, 0, 255}; // blue
        const D3D11_TEXTURE2D_DESC desc{
            1, 1, 1, 1, DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        // Row and slice pitch are both the single 4-byte texel.
        const D3D11_SUBRESOURCE_DATA data{bgra, 4, 4};
        Com<ID3D11Texture2D> texture;
        ASSERT_EQ(m_Device->CreateTexture2D(&desc, &data, texture.Out()), S_OK);
        Com<ID3D11ShaderResourceView> srv;
        ASSERT_EQ(m_Device->CreateShaderResourceView(texture.Get(), nullptr, srv.Out()), S_OK);

        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        // Writes to this target are stored sRGB-encoded. 0 and 1 encode to themselves, so the
        // first check is exact.
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 4, 4, target, view);
        ID3D11ShaderResourceView* views[] = {srv.Get()};
        m_Context->PSSetShaderResources(0, 1, views);
        const float white[4] = {1, 1, 1, 1};
        DrawQuad(-1, -1, 1, 1, 0, white);
        // The bytes were read in B, G, R, A order, so the first byte (255) arrives as blue.
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {0, 0, 1, 1}, 0.0f));

        // Linear 0.5 is stored as sRGB 188/255.
        const float half[4] = {0.5f, 0.5f, 0.5f, 1};
        m_Context->ClearRenderTargetView(view.Get(), half);
        // Encoding 0.5 gives 1.055 * 0.5^(1/2.4) - 0.055, about 0.7354, which is 187.5 of 255 and
        // rounds to 188. The tolerance is one step.
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {188 / 255.0f, 188 / 255.0f, 188 / 255.0f, 1}, 1 / 255.0f));
        const float quarter[4] = {0.25f, 0.25f, 0.25f, 1};
        // The blue texture is still bound at slot 0. The expected blue of 0.25 encodes to 1.055 *
        // 0.25^(1/2.4) - 0.055, about 0.5371, which is 137 of 255.
        DrawQuad(-1, -1, 1, 1, 0, quarter);
        const Pixels drawn = ReadBack(target.Get());
        EXPECT_TRUE(Near(drawn[0], {0, 0, 137 / 255.0f, 1}, 1 / 255.0f)); // blue 0.25 linear
    }
} // namespace D3D11Test

namespace D3D11Test
{
    TEST_F(DeviceTest, TextureArrayElementsTakeConsecutiveRegisters)
    {
        const D3D11Layer::EmbeddedShader* psBlob = D3D11Layer::FindEmbeddedShader(TestShaders(), "TestArray_PS");
        ASSERT_NE(psBlob, nullptr);
        Com<ID3D11PixelShader> ps;
        ASSERT_EQ(m_Device->CreatePixelShader(psBlob->Data, psBlob->Size, nullptr, ps.Out()), S_OK);
        // Green has alpha 0, unlike red.
        const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 0};
        Com<ID3D11Texture2D> textures[2];
        Com<ID3D11ShaderResourceView> views[2];
        for (int i = 0; i < 2; ++i)
        {
            const D3D11_TEXTURE2D_DESC desc{
                1, 1, 1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
                0, 0};
            const D3D11_SUBRESOURCE_DATA data{i == 0 ? red : green, 16, 16};
            ASSERT_EQ(m_Device->CreateTexture2D(&desc, &data, textures[i].Out()), S_OK);
            ASSERT_EQ(m_Device->CreateShaderResourceView(textures[i].Get(), nullptr, views[i].Out()), S_OK);
        }
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R32G32B32A32_FLOAT, 4, 4, target, view);
        m_Context->PSSetShader(ps.Get(), nullptr, 0);
        ID3D11ShaderResourceView* bound[] = {views[0].Get(), views[1].Get()};
        // Start slot 3 with two views fills t3 and t4. The test expects TestArray_PS to find its
        // array's two elements in those consecutive registers and to sample them through s2.
        m_Context->PSSetShaderResources(3, 2, bound);
        ID3D11SamplerState* sampler = m_PointSampler.Get();
        m_Context->PSSetSamplers(2, 1, &sampler);
        const float white[4] = {1, 1, 1, 1};
        DrawQuad(-1, -1, 1, 1, 0, white);
        // The exact float target and the point sampler on 1x1 textures make the expected value
        // exact.
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {1, 2, 0, 1}, 0.0f));
    }
} // namespace D3D11Test

namespace D3D11Test
{
    // Every test that opens a device gets the software rasteriser on the calling thread, however
    // many cores the machine has: a bare ctest run sets it as test.sh does.
    TEST(SoftwareRasteriser, RendersOnTheCallingThreadInTests)
    {
        // getenv returns null when the variable is unset. ASSERT_NE then stops the test before the
        // string is compared.
        const char* threads = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(threads, nullptr);
        EXPECT_STREQ(threads, "0");
    }
} // namespace D3D11Test
