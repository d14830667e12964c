// The configuration that wraps a texture already on the device, over a headless device.
#include "Graphics/Textures/TextureConfigInternal.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureManager.h"

#include "Common/Graphics/HeadlessDevice.h"
#include "Common/LogCapture.h"

namespace
{
    using namespace Graphics;

    class TextureConfigInternalTest : public TestSupport::HeadlessDeviceTest
    {
    protected:
        // Reads the current reference count without changing it: AddRef raises it by one, and
        // Release drops that extra reference and returns the count that remains.
        static ULONG Refs(IUnknown* object)
        {
            object->AddRef();
            return object->Release();
        }
        // Wraps an existing device texture in a fresh configuration under the given name; the
        // tests count on the UnknownPtr built from the raw pointer adding one reference, leaving
        // the caller's own reference untouched.
        static std::shared_ptr<TextureConfigInternal> Wrap(const char* name, ID3D11Texture2D* texture)
        {
            auto config = std::make_shared<TextureConfigInternal>();
            config->Name = Utility::PooledString(name);
            config->m_InternalTexture = UnknownPtr<ID3D11Texture2D>(texture);
            return config;
        }
    };

    TEST_F(TextureConfigInternalTest, HoldsComparesAndClonesTheWrappedTexture)
    {
        // Attach adopts the creation reference without adding one, so the baseline below counts
        // only the real holders.
        auto texture = UnknownPtr<ID3D11Texture2D>::Attach(MakeTexture2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM));
        auto other = UnknownPtr<ID3D11Texture2D>::Attach(MakeTexture2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM));
        const ULONG before = Refs(texture.Get());
        {
            const auto config = Wrap("wrapped", texture.Get());
            // Each wrapper adds exactly one reference to the texture it holds.
            EXPECT_EQ(Refs(texture.Get()), before + 1);
            EXPECT_TRUE(config->AllowExpiration && config->LazyLoad);
            EXPECT_EQ(config->GetClassData().Name, "BaseTextureConfig");

            const auto clone = config->Clone();
            EXPECT_EQ(Refs(texture.Get()), before + 2) << "a clone takes its own reference";
            EXPECT_TRUE(clone->Equals(*config));
            // Equals compares the identity of the wrapped object as well as the Name: a texture of
            // the same size and format is still a different object.
            EXPECT_FALSE(Wrap("wrapped", other.Get())->Equals(*config)) << "another texture object";
            EXPECT_FALSE(Wrap("renamed", texture.Get())->Equals(*config));
            TextureConfigDataEmpty blank;
            blank.Name = config->Name;
            // A configuration of another type with the same Name is unequal, and the check is made
            // from both sides.
            EXPECT_FALSE(config->Equals(blank));
            EXPECT_FALSE(blank.Equals(*config));
            // Two wrappers with no texture and default names still compare equal.
            EXPECT_TRUE(TextureConfigInternal().Equals(TextureConfigInternal())) << "two empty wrappers";
        }
        // Leaving the scope destroys the wrapper, the clone and the temporaries, so every
        // reference taken above has been given back.
        EXPECT_EQ(Refs(texture.Get()), before) << "configurations release their references";
    }

    TEST_F(TextureConfigInternalTest, DataTakesAReferenceAndReadsTheDescription)
    {
        auto texture = UnknownPtr<ID3D11Texture2D>::Attach(MakeTexture2D(32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 2));
        const auto config = Wrap("array", texture.Get());
        // The baseline is taken after Wrap, so the wrapper's own reference is left out of the +2
        // below.
        const ULONG before = Refs(texture.Get());
        const auto data = config->CreateTextureData();
        ASSERT_TRUE(data);
        EXPECT_EQ(Refs(texture.Get()), before + 2) << "the data and its view each hold the texture";
        EXPECT_EQ(data->m_Texture.Get(), static_cast<ID3D11Resource*>(texture.Get()));
        EXPECT_EQ(data->m_Name, config->Name);
        EXPECT_EQ(data->m_Format, ImageFormat::RGBA_8u8u8u8u);
        EXPECT_EQ(data->m_Resolution, glm::uvec3(32, 16, 2));
        EXPECT_EQ(data->m_MipCount, 1);
        EXPECT_EQ(data->m_Dimension, TextureDimension::Tex2D);
        // 32 x 16 pixels at 4 bytes each over 2 array slices: 4096 bytes.
        EXPECT_EQ(data->m_ByteSize, 32u * 16 * 4 * 2);

        TestSupport::LogCapture log;
        // A wrapper with no texture gives no data and logs a warning rather than failing.
        EXPECT_EQ(TextureConfigInternal().CreateTextureData(), nullptr);
        EXPECT_TRUE(
            log.Contains(Utility::LogLevelWarning,
                         "Graphics::TextureConfigInternal::CreateTextureData(): m_InternalTexture was nullptr"));
    }

    TEST_F(TextureConfigInternalTest, BackBufferWrapperLoadsThroughTheManager)
    {
        TextureManager& manager = CreateTextureManager();
        // Gives failed loads an error texture to point at; the missing wrapper below is expected
        // to end up with this exact object.
        manager.m_ErrorTextureData = std::make_shared<TextureData>("__ErrorTexture");
        ID3D11Texture2D* backBuffer = nullptr;
        // GetBuffer adds a reference and Wrap adds another, so the Release below leaves only the
        // wrapper's hold on the back buffer.
        ASSERT_EQ(m_SwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
        auto wrapper = Wrap("_rt_Backbuffer", backBuffer);
        backBuffer->Release();
        // With LazyLoad off, nothing calls GetSnapshot before WaitForAllLoads; the loaded state is
        // still expected.
        wrapper->LazyLoad = false;
        wrapper->AllowExpiration = false;
        const Texture texture(wrapper, ResourceCreateMode::Replace);
        manager.WaitForAllLoads();
        const auto snapshot = texture.GetTypedSnapshot();
        ASSERT_EQ(snapshot.State, ResourceLoadState::Loaded);
        // The 64 x 64 size is read from the fixture's swap chain buffer, not from the
        // configuration.
        EXPECT_EQ(snapshot.Data->m_Resolution, glm::uvec3(64, 64, 1));
        EXPECT_EQ(snapshot.Data->m_Format, ImageFormat::RGBA_8u8u8u8u);

        TestSupport::LogCapture log;
        auto empty = std::make_shared<TextureConfigInternal>();
        empty->Name = Utility::PooledString("_rt_Missing");
        empty->LazyLoad = false;
        const Texture missing(empty, ResourceCreateMode::Replace);
        manager.WaitForAllLoads();
        EXPECT_EQ(missing.GetSnapshot().State, ResourceLoadState::Failed) << "no texture, no data";
        EXPECT_EQ(missing.GetTypedSnapshot().Data, manager.m_ErrorTextureData);

        // The manager is shut down before it is destroyed.
        manager.ShutdownAll();
        DestroyTextureManager();
    }
} // namespace
