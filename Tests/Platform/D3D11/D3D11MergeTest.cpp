// Draws merged by the layer: the picture of separate draws to the bit, and dynamic constants
// that stay what a draw reads while the uniform ring comes round.
#include "Platform/D3D11/D3D11DeviceContext.h"
#include "Platform/D3D11/D3D11TestDevice.h"

#include <cmath>
#include <cstring>

namespace D3D11Test
{
    namespace
    {
        ::testing::AssertionResult Near(const std::array<float, 4>& got, std::array<float, 4> want, float tolerance)
        {
            for (int i = 0; i < 4; ++i)
                if (!(std::fabs(got[i] - want[i]) <= tolerance))
                    return ::testing::AssertionFailure()
                           << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3] << ") want ("
                           << want[0] << ", " << want[1] << ", " << want[2] << ", " << want[3] << ")";
            return ::testing::AssertionSuccess();
        }

        // Draw i of a run that only its vertex constants set apart: a quad turned, scaled, moved
        // and tinted by i.
        VertexParams SpriteParams(int i)
        {
            VertexParams p;
            const float angle = 0.37f * float(i), scale = 0.05f + 0.002f * float(i % 50);
            const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
            // Column-major: MVP[column][row].
            p.MVP[0][0] = c;
            p.MVP[0][1] = s;
            p.MVP[1][0] = -s;
            p.MVP[1][1] = c;
            p.MVP[3][0] = -0.9f + 0.0311f * float(i % 59);
            p.MVP[3][1] = -0.9f + 0.0277f * float(i % 67);
            p.ColorScalar[0] = float(i % 7) / 6.0f;
            p.ColorScalar[2] = float(i % 5) / 4.0f;
            p.ColorScalar[3] = 0.75f;
            p.TextureMatrix[2][0] = 0.01f * float(i % 3);
            return p;
        }
    } // namespace

    // Draws that differ only in their vertex constants are merged into instanced GL draws of the
    // stage's merge variant; the picture is the one separate draws make, to the bit.
    TEST_F(DeviceTest, MergedDrawsMakeThePictureOfSeparateDraws)
    {
        auto& context = *static_cast<D3D11Layer::DeviceContext*>(m_Context.Get());
        const float grey[4] = {0.2f, 0.2f, 0.3f, 1.0f};
        D3D11_BLEND_DESC blend{};
        blend.RenderTarget[0] = {TRUE,
                                 D3D11_BLEND_SRC_ALPHA,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_ALL};
        Com<ID3D11BlendState> alpha;
        ASSERT_EQ(m_Device->CreateBlendState(&blend, alpha.Out()), S_OK);
        const auto render = [&](bool merge, const char* png, UINT64& glDraws)
        {
            context.SetMergeDraws(merge);
            Com<ID3D11Texture2D> target;
            Com<ID3D11RenderTargetView> view;
            MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, k_Width, k_Height, target, view, grey);
            m_Context->OMSetBlendState(alpha.Get(), nullptr, 0xffffffffu);
            const float white[4] = {1, 1, 1, 1};
            DrawQuad(-1, -1, 1, 1, 0, white);
            const UINT64 before = context.GLDrawCount();
            // More draws than one merged GL draw holds, a state change in the middle, and draws
            // whose constants repeat.
            for (int i = 0; i < 1300; ++i)
            {
                if (i == 700)
                    m_Context->OMSetBlendState(nullptr, nullptr, 0xffffffffu);
                SetVertexParams(SpriteParams(i < 900 || i % 2 ? i : 899));
                m_Context->Draw(6, 0);
            }
            Pixels pixels = ReadBack(target.Get(), png);
            glDraws = context.GLDrawCount() - before;
            return pixels;
        };
        UINT64 separateDraws = 0, mergedDraws = 0;
        const Pixels separate = render(false, "merge_off", separateDraws);
        const Pixels merged = render(true, "merge_on", mergedDraws);
        EXPECT_EQ(separateDraws, 1300u);
        EXPECT_LE(mergedDraws, 6u);
        ASSERT_EQ(separate.size(), merged.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < separate.size(); ++i)
            differing += separate[i] != merged[i];
        EXPECT_EQ(differing, 0u);
        // Not a blank picture: the quads cover most of it.
        std::size_t covered = 0;
        for (const auto& p : merged)
            covered += !Near(p, {0.2f, 0.2f, 0.3f, 1.0f}, 0.01f);
        EXPECT_GT(covered, separate.size() / 2);
        EXPECT_TRUE(Messages().empty());
    }

    // Constants of a dynamic buffer written once stay what a draw reads while many later writes
    // take the ring's space round and round.
    TEST_F(DeviceTest, DynamicConstantsSurviveTheRingComingRound)
    {
        static_cast<D3D11Layer::DeviceContext*>(m_Context.Get())->SetMergeDraws(false);
        Com<ID3D11Texture2D> target;
        Com<ID3D11RenderTargetView> view;
        MakeBoundTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, target, view);
        const D3D11_BUFFER_DESC desc{
            sizeof(PixelParams), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        Com<ID3D11Buffer> pixelParams;
        ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, pixelParams.Out()), S_OK);
        PixelParams half;
        half.BaseWeight = 0.5f;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(m_Context->Map(pixelParams.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, &half, sizeof(half));
        m_Context->Unmap(pixelParams.Get(), 0);
        ID3D11Buffer* bound = pixelParams.Get();
        m_Context->PSSetConstantBuffers(0, 1, &bound);
        const float white[4] = {1, 1, 1, 1};
        DrawQuad(-1, -1, 1, 1, 0, white);
        // 4 MB of ring at 128 bytes or more per write.
        for (int i = 0; i < 33000; ++i)
        {
            SetVertexParams(SpriteParams(i));
            m_Context->Draw(6, 0);
        }
        SetVertexParams(VertexParams{});
        m_Context->Draw(6, 0);
        EXPECT_TRUE(Near(ReadBack(target.Get())[0], {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f}, 1e-6f));
    }
} // namespace D3D11Test
