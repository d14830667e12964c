// Graphics::UnknownPtr over real objects of the Direct3D 11 layer: queries by interface type and
// debug names through ID3D11DeviceChild / IDXGIObject.
#include "Graphics/Device/UnknownPtr.h"

#include "Common/Graphics/HeadlessDevice.h"

#include <string>

namespace
{
    using Graphics::UnknownPtr;

    // HeadlessDeviceTest supplies m_Device, m_SwapChain and MakeTexture2D used below.
    class UnknownPtrDevice : public TestSupport::HeadlessDeviceTest
    {
    protected:
        // The object's current reference count (AddRef/Release report it).
        static ULONG Refs(IUnknown* object)
        {
            // Release returns the count after its own decrement, which equals the count before
            // this call.
            object->AddRef();
            return object->Release();
        }
    };

    TEST_F(UnknownPtrDevice, QueriesByInterfaceType)
    {
        // Attach takes over the reference MakeTexture2D returned without adding one.
        auto texture = UnknownPtr<ID3D11Texture2D>::Attach(MakeTexture2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM));
        ASSERT_TRUE(texture);
        const ULONG before = Refs(texture.Get());

        ID3D11Resource* resource = texture.TryQueryAs<ID3D11Resource>();
        ASSERT_NE(resource, nullptr);
        // TryQueryAs hands back a raw pointer holding its own reference, so the count is one
        // higher until the Release below.
        EXPECT_EQ(Refs(texture.Get()), before + 1) << "the caller owns the queried reference";
        resource->Release();
        EXPECT_EQ(texture.TryQueryAs<ID3D11Texture3D>(), nullptr) << "E_NOINTERFACE gives null";
        {
            // The queried holder releases its reference at the end of the block, so the count is
            // back to before afterwards.
            UnknownPtr<IDXGIObject> dxgi = texture.QueryAs<IDXGIObject>();
            EXPECT_TRUE(dxgi);
        }
        EXPECT_EQ(Refs(texture.Get()), before);
        try
        {
            // QueryAs throws instead of returning null, and the count check below shows no
            // reference is left behind.
            texture.QueryAs<ID3D11ShaderResourceView>();
            FAIL() << "a texture is no view";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Interface not supported");
        }
        EXPECT_EQ(Refs(texture.Get()), before);
        // A default holder answers the query with null instead of dereferencing.
        EXPECT_EQ(UnknownPtr<ID3D11Texture2D>().TryQueryAs<ID3D11Resource>(), nullptr);
    }

    TEST_F(UnknownPtrDevice, NamesDeviceChildren)
    {
        auto texture = UnknownPtr<ID3D11Texture2D>::Attach(MakeTexture2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM));
        ASSERT_TRUE(texture);
        ID3D11ShaderResourceView* rawView = nullptr;
        // The view holds a reference on the texture, so the baseline is taken after the view
        // exists.
        ASSERT_EQ(m_Device->CreateShaderResourceView(texture.Get(), nullptr, &rawView), S_OK);
        auto view = UnknownPtr<ID3D11ShaderResourceView>::Attach(rawView);
        const ULONG before = Refs(texture.Get());

        bool found = true;
        // An empty string comes back both for no name and for an empty name; found tells them
        // apart.
        EXPECT_EQ(view.GetDebugName(&found), "");
        EXPECT_FALSE(found) << "a new view has no name";

        EXPECT_TRUE(texture.SetDebugName("DX TEX2D: hero.png"));
        EXPECT_TRUE(view.SetDebugName("DX SRV2D: hero.png"));
        EXPECT_EQ(texture.GetDebugName(&found), "DX TEX2D: hero.png");
        EXPECT_TRUE(found);
        EXPECT_EQ(view.GetDebugName(), "DX SRV2D: hero.png");

        // Stored as the text's bytes without a terminating zero; an empty name is zero bytes.
        UINT size = 0;
        // A null data pointer asks only for the size: the bytes of the text, with no terminating
        // zero.
        ASSERT_EQ(texture->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
        EXPECT_EQ(size, std::string("DX TEX2D: hero.png").size());
        EXPECT_TRUE(texture.SetDebugName(""));
        // Preset to 99 so the zero shows the call wrote the size.
        size = 99;
        ASSERT_EQ(texture->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(texture.GetDebugName(&found), "");
        EXPECT_TRUE(found) << "an empty name is still a name";

        EXPECT_EQ(Refs(texture.Get()), before) << "every queried interface is released";
    }

    TEST_F(UnknownPtrDevice, DxgiObjectsAreNamedButReadBackUnnamed)
    {
        UnknownPtr<IDXGISwapChain> swapChain(m_SwapChain);
        const ULONG before = Refs(swapChain.Get());
        // The swap chain is no device child, so the name is stored through IDXGIObject, but
        // reading goes only through ID3D11DeviceChild and finds nothing.
        EXPECT_TRUE(swapChain.SetDebugName("Glimmerforge SwapChain"));
        bool found = true;
        EXPECT_EQ(swapChain.GetDebugName(&found), "") << "reading has no DXGI fallback";
        EXPECT_FALSE(found);
        // The name went to the DXGI object's private data.
        std::string stored(64, '\0');
        // The 64-byte buffer is cut back to the size the call reports.
        UINT size = UINT(stored.size());
        ASSERT_EQ(m_SwapChain->GetPrivateData(WKPDID_D3DDebugObjectName, &size, stored.data()), S_OK);
        stored.resize(size);
        EXPECT_EQ(stored, "Glimmerforge SwapChain");
        EXPECT_EQ(Refs(swapChain.Get()), before);

        UnknownPtr<ID3D11Device> device(m_Device);
        EXPECT_TRUE(device.SetDebugName("Glimmerforge Device")) << "named through its DXGI interface";
        EXPECT_EQ(device.GetDebugName(&found), "");
        EXPECT_FALSE(found);
    }

    TEST_F(UnknownPtrDevice, EmptyHolderIsNeverDereferenced)
    {
        const UnknownPtr<ID3D11Texture2D> empty;
        // The default holder is null: SetDebugName reports false and GetDebugName returns an empty
        // string with found false.
        EXPECT_FALSE(empty.SetDebugName("nothing"));
        bool found = true;
        EXPECT_EQ(empty.GetDebugName(&found), "");
        EXPECT_FALSE(found);
    }
} // namespace
