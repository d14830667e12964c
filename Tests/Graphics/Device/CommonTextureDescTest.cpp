// Texture descriptions from configurations (usage rules) and from live textures.
#include "Graphics/Textures/CommonTextureDesc.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"

namespace
{
    using Graphics::detail::CommonTextureDesc;

    // Builds a configuration that varies only in usage mask and resolution. Format RGBA_8u8u8u8u
    // and a single mip are fixed, so every row below expects DXGI_FORMAT_R8G8B8A8_UNORM and only
    // the usage-dependent fields change.
    Graphics::TextureConfigDataEmpty Config(std::uint8_t usage, glm::uvec3 resolution)
    {
        Graphics::TextureConfigDataEmpty config;
        config.m_Format = Graphics::ImageFormat::RGBA_8u8u8u8u;
        config.m_Usage = usage;
        config.m_MipCount = 1;
        config.m_Resolution = resolution;
        return config;
    }

    // Without a device the feature query fails (one error line), so the table also shows which
    // configurations ask the device.
    TEST(CommonTextureDesc, UsageRulesFromConfigurations)
    {
        const UINT srv = D3D11_BIND_SHADER_RESOURCE, rtv = D3D11_BIND_RENDER_TARGET;
        // Each row pairs a usage mask with the expected D3D11 usage, bind, CPU-access and misc
        // flags, and with whether building the description queries the device. Only usage 49 at
        // depth 2 asks; the same mask at depth 1 does not, so the query depends on depth as well
        // as usage.
        const struct
        {
            std::uint8_t Usage;
            std::uint32_t Depth;
            D3D11_USAGE Expected;
            UINT Bind;
            UINT Cpu;
            UINT Misc;
            bool AsksDevice;
        } cases[] = {
            {1, 1, D3D11_USAGE_IMMUTABLE, srv, 0, 0, false},
            {3, 1, D3D11_USAGE_DEFAULT, srv | rtv, 0, D3D11_RESOURCE_MISC_GENERATE_MIPS, false},
            {33, 1, D3D11_USAGE_DEFAULT, srv, 0, 0, false},
            {49, 1, D3D11_USAGE_DYNAMIC, srv, D3D11_CPU_ACCESS_WRITE, 0, false},
            {49, 2, D3D11_USAGE_DYNAMIC, srv, D3D11_CPU_ACCESS_WRITE, 0, true},
            {12, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, false},
            {0, 1, D3D11_USAGE_DEFAULT, 0, 0, 0, false},
        };
        for (const auto& c : cases)
        {
            // A fresh capture for each row, so the error-line check sees only that row's
            // construction.
            TestSupport::LogCapture log;
            const CommonTextureDesc desc(Config(c.Usage, {256, 256, c.Depth}));
            EXPECT_EQ(desc.m_Usage, c.Expected) << int(c.Usage);
            EXPECT_EQ(desc.m_BindFlags, c.Bind) << int(c.Usage);
            EXPECT_EQ(desc.m_CPUAccessFlags, c.Cpu) << int(c.Usage);
            EXPECT_EQ(desc.m_MiscFlags, c.Misc) << int(c.Usage);
            EXPECT_EQ(desc.m_Format, DXGI_FORMAT_R8G8B8A8_UNORM);
            EXPECT_EQ(desc.m_DepthOrArraySize, c.Depth);
            // Descriptions built from configurations carry no sample description; of the textures
            // here, only the live 2D one below fills it.
            EXPECT_FALSE(desc.m_SampleDesc);
            EXPECT_EQ(log.Contains(Utility::LogLevelError, "SupportsMapOnDefaultTextures(): Call to "
                                                           "ID3D11Device::CheckFeatureSupport failed with HRESULT 0x"),
                      c.AsksDevice)
                << int(c.Usage);
        }
        // Swapping in RGB_8u8u8u, which has no DXGI translation, makes the constructor throw
        // std::bad_optional_access instead of returning a description.
        Graphics::TextureConfigDataEmpty noFormat = Config(1, {4, 4, 1});
        noFormat.m_Format = Graphics::ImageFormat::RGB_8u8u8u;
        EXPECT_THROW(CommonTextureDesc{noFormat}, std::bad_optional_access);
    }

    class CommonTextureDescDeviceTest : public TestSupport::GraphicsDeviceTest
    {
    };

    TEST_F(CommonTextureDescDeviceTest, DescribesLiveTextures)
    {
        auto& device = Graphics::GetDevice();
        // On a real device the feature query succeeds and reports that default textures cannot be
        // mapped, unlike the device-less rows above.
        EXPECT_FALSE(Graphics::SupportsMapOnDefaultTextures());

        // Width 8, height 4, one mip, array size 6. The array size must show up as
        // m_DepthOrArraySize, and the sample description is present with count 1.
        const D3D11_TEXTURE2D_DESC d2{
            8, 4, 1, 6, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture2D* t2 = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&d2, nullptr, &t2), S_OK);
        const CommonTextureDesc array(Graphics::UnknownPtr<ID3D11Resource>::Attach(t2));
        EXPECT_EQ(array.m_DepthOrArraySize, 6u);
        EXPECT_EQ(array.m_Height, 4u);
        ASSERT_TRUE(array.m_SampleDesc);
        EXPECT_EQ(array.m_SampleDesc->Count, 1u);

        // Width 4, height 4, depth 16. For a volume the depth goes into m_DepthOrArraySize, and no
        // sample description is set.
        const D3D11_TEXTURE3D_DESC d3{
            4, 4, 16, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture3D* t3 = nullptr;
        ASSERT_EQ(device->CreateTexture3D(&d3, nullptr, &t3), S_OK);
        const CommonTextureDesc volume(Graphics::UnknownPtr<ID3D11Resource>::Attach(t3));
        EXPECT_EQ(volume.m_DepthOrArraySize, 16u);
        EXPECT_FALSE(volume.m_SampleDesc);

        // A 1D texture of width 32 has no height of its own, so the description reports height 1.
        const D3D11_TEXTURE1D_DESC d1{
            32, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture1D* t1 = nullptr;
        ASSERT_EQ(device->CreateTexture1D(&d1, nullptr, &t1), S_OK);
        const CommonTextureDesc line(Graphics::UnknownPtr<ID3D11Resource>::Attach(t1));
        EXPECT_EQ(line.m_Width, 32u);
        EXPECT_EQ(line.m_Height, 1u);

        // A buffer is a resource but not a texture type. The constructor leaves width zero and
        // format unknown, and it logs an error that names the resource by its debug name, with
        // embedded quotes escaped as in the expected text.
        auto buffer = Graphics::detail::CreateBuffer(64, D3D11_BIND_VERTEX_BUFFER);
        buffer.SetDebugName("a \"quoted\" buffer");
        TestSupport::LogCapture log;
        const CommonTextureDesc none(Graphics::UnknownPtr<ID3D11Resource>::Attach(buffer.Detach()));
        EXPECT_EQ(none.m_Width, 0u);
        EXPECT_EQ(none.m_Format, DXGI_FORMAT_UNKNOWN);
        EXPECT_TRUE(log.Contains(Utility::LogLevelError,
                                 "Graphics::detail::CommonTextureDesc::CommonTextureDesc(): Unknown resource type on "
                                 "resource \"a \\\"quoted\\\" buffer\""));
    }
} // namespace
