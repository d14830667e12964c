/*
 * Manages the lifetime and view of loaded texture data. The destructor retires the view's address
 * into the shared dead-view list and takes the counted bytes back off the manager.
 * CalculateByteSize and DefaultSwizzle derive the size and swizzle from the format. Init picks a
 * view description by dimension, which CreateShaderResourceView completes with the texture's own
 * format and creates on the texture's own device.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureData.h"

#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>
#include <iomanip>
#include <limits>

namespace Graphics
{
    std::vector<const void*> TextureData::DeadViewList;
    Utility::SpinFlag TextureData::DeadViewListFlag{0};

    TextureData::~TextureData()
    {
        {
            // The view retirement and the byte subtraction both run under m_Mutex, while
            // DeadViewListFlag is held only around the push, as every user of the list must hold
            // it.
            const std::lock_guard lock(m_Mutex);
            if (m_View)
            {
                const Utility::SpinLockGuard guard(DeadViewListFlag);
                // The address is listed while the view is still held; the reference is released
                // only after this block.
                DeadViewList.push_back(m_View.Get());
            }
            // Only counted data gives bytes back, and only while a manager is live, so the error
            // data shared by many failed loads subtracts its size once.
            if (m_Counted)
                if (TextureManager* manager = TextureManager::Instance())
                    manager->m_AllocatedBytes.fetch_sub(m_ByteSize, std::memory_order_relaxed);
        }
        // The references are dropped after the lock scope, so Release runs with neither m_Mutex
        // nor the spin flag held.
        m_View.Reset();
        m_Texture.Reset();
    }

    std::uint32_t TextureData::CalculateByteSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t mipCount,
                                                 TextureDimension dimension)
    {
        std::uint64_t total;
        // A 3D chain shrinks in depth as well, so the whole volume goes to GetMipRangeSize; a 2D
        // array repeats one slice's chain z times, e.g. 6 slices cost 6 times the chain of one.
        if (dimension == TextureDimension::Tex3D)
            total = ImageFormatInfo::GetMipRangeSize(format, resolution, 0, mipCount);
        else
            total = std::uint64_t(resolution.z) *
                    ImageFormatInfo::GetMipRangeSize(format, {resolution.x, resolution.y, 1u}, 0, mipCount);
        // Summed in 64 bits so the product cannot wrap before it is clamped to the 32-bit maximum.
        return std::uint32_t(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
    }

    std::array<TextureSwizzleChannel, 4> TextureData::DefaultSwizzle(ImageFormat format)
    {
        using C = TextureSwizzleChannel;
        std::array<ImageChannel, 4> channels{};
        const std::uint8_t count = ImageFormatInfo::GetImageChannels(format, channels);
        // Only the first channel decides: an intensity format with 1 channel keeps Alpha for
        // alpha, one with 2 (intensity-alpha) reads Green; a count of 0 falls to the identity
        // below.
        if (count >= 1 && channels[0] == ImageChannel::Intensity)
            return {C::Red, C::Red, C::Red, count >= 2 ? C::Green : C::Alpha};
        return {C::Red, C::Green, C::Blue, C::Alpha};
    }

    void TextureData::Init()
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
        if (m_Dimension == TextureDimension::Tex2D)
        {
            if (m_Resolution.z == 1)
            {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
                // Most detailed mip 0 with m_MipCount levels; the array form below adds first
                // slice 0 and m_Resolution.z slices.
                desc.Texture2D = {0, m_MipCount};
            }
            else
            {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
                desc.Texture2DArray = {0, m_MipCount, 0, m_Resolution.z};
            }
            CreateShaderResourceView(desc, "DX SRV2D: ");
        }
        else if (m_Dimension == TextureDimension::Tex3D)
        {
            desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
            desc.Texture3D = {0, m_MipCount};
            CreateShaderResourceView(desc, "DX SRV3D: ");
        }
        else
        {
            Utility::LogError() << "Graphics::TextureData::Init"
                                << "(): Invalid texture dimension " << m_Dimension << std::endl;
        }
    }

    void TextureData::CreateShaderResourceView(D3D11_SHADER_RESOURCE_VIEW_DESC desc, const char* namePrefix)
    {
        // Dropping the old view first means any failure below leaves no view rather than a stale
        // one.
        m_View.Reset();
        if (!m_Texture)
            return;
        // GetCommonSRVData: the view takes the texture's own format and needs a shader-readable texture.
        UINT bindFlags = 0;
        // An unrecognised resource type leaves bindFlags at 0, so it fails the bind-flag check
        // too.
        D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
        m_Texture->GetType(&type);
        if (type == D3D11_RESOURCE_DIMENSION_TEXTURE3D)
        {
            D3D11_TEXTURE3D_DESC t{};
            m_Texture.QueryAs<ID3D11Texture3D>()->GetDesc(&t);
            // The format set here replaces the zero Init left in the description.
            desc.Format = t.Format;
            bindFlags = t.BindFlags;
        }
        else if (type == D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        {
            D3D11_TEXTURE2D_DESC t{};
            m_Texture.QueryAs<ID3D11Texture2D>()->GetDesc(&t);
            desc.Format = t.Format;
            bindFlags = t.BindFlags;
        }
        RC_FAIL_COND_MSG(!(bindFlags & D3D11_BIND_SHADER_RESOURCE),
                         "GetCommonSRVData(): " << std::quoted(m_Name.Str())
                                                << " doesn't have D3D11_BIND_SHADER_RESOURCE");

        ID3D11Device* device = nullptr;
        // GetDevice hands back an added reference, so it is adopted with Attach rather than
        // referenced again; the new view is adopted the same way.
        m_Texture->GetDevice(&device);
        const auto owner = UnknownPtr<ID3D11Device>::Attach(device);
        ID3D11ShaderResourceView* view = nullptr;
        const HRESULT hr = owner ? owner->CreateShaderResourceView(m_Texture.Get(), &desc, &view) : E_FAIL;
        RC_FAIL_COND_MSG(hr < 0 || !view,
                         "Graphics::TextureData::CreateShaderResourceView(): Failed to create SRV: HRESULT 0x"
                             << std::hex << std::uint32_t(hr) << std::dec);
        m_View = UnknownPtr<ID3D11ShaderResourceView>::Attach(view);
        bool named = false;
        // An existing debug name is kept; otherwise it becomes e.g. "DX SRV2D: __ErrorTexture".
        m_View.GetDebugName(&named);
        if (!named)
            m_View.SetDebugName(std::string(namePrefix) + m_Name.Str());
    }
} // namespace Graphics
