/*
 * Turns texture descriptions into one CommonTextureDesc, either read back from a live 1D, 2D or 3D
 * Direct3D texture or derived from a TextureConfigDataEmpty so texture creation can hand it to the
 * device. The derivation maps the configuration's usage bits onto bind flags, CPU access flags and
 * a Direct3D usage. It asks the device through SupportsMapOnDefaultTextures whether CPU-written
 * textures may keep default usage. The same file holds the r_spew_error_textures variable and
 * ShouldSpewErrorTextures, which reads it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/CommonTextureDesc.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureTypes.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <iomanip>

namespace Graphics
{
    namespace
    {
        // Defaults to "0", so reporting stays off until the variable is set.
        Utility::ConVar r_spew_error_textures("r_spew_error_textures", "0",
                                              "Print a console message every time an error texture is drawn");
    } // namespace

    // The float value is truncated toward zero, so 0.5 counts as off and 1 or -1 as on.
    bool ShouldSpewErrorTextures() { return static_cast<long long>(r_spew_error_textures.GetFloat()) != 0; }

    bool SupportsMapOnDefaultTextures() { return SupportsMapOnDefaultTextures(GetDevice().Get()); }

    bool SupportsMapOnDefaultTextures(ID3D11Device* device)
    {
        // Zeroed before the query; CheckFeatureSupport fills it in only when it succeeds.
        D3D11_FEATURE_DATA_D3D11_OPTIONS2 options{};
        // The byte count handed to CheckFeatureSupport is sizeof(options), and the assert stops
        // the build if the structure's size is not 32.
        static_assert(sizeof(options) == 32);
        // A null device takes the same path as a failed query, as E_POINTER, so it too gives an
        // error line and false.
        const HRESULT hr =
            device ? device->CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS2, &options, sizeof(options)) : E_POINTER;
        if (FAILED(hr))
        {
            auto& error = Utility::LogError();
            error << "SupportsMapOnDefaultTextures(): Call to ID3D11Device::CheckFeatureSupport failed with HRESULT ";
            PrintHRESULT(error, hr) << std::endl;
            return false;
        }
        return options.MapOnDefaultTextures != 0;
    }

    namespace detail
    {
        namespace
        {
            // The members every dimension's description has.
            template <class Desc> void TakeCommonFields(CommonTextureDesc& out, const Desc& d)
            {
                out.m_Width = d.Width;
                out.m_MipLevels = d.MipLevels;
                out.m_Format = d.Format;
                out.m_Usage = d.Usage;
                out.m_BindFlags = d.BindFlags;
                out.m_CPUAccessFlags = d.CPUAccessFlags;
                out.m_MiscFlags = d.MiscFlags;
            }
        } // namespace

        CommonTextureDesc::CommonTextureDesc(const UnknownPtr<ID3D11Resource>& resource)
        {
            // The three texture interfaces are tried in this order, and the first one the resource
            // answers to decides which description is read.
            if (auto texture = UnknownPtr<ID3D11Texture1D>::Attach(resource.TryQueryAs<ID3D11Texture1D>()))
            {
                D3D11_TEXTURE1D_DESC d{};
                texture->GetDesc(&d);
                TakeCommonFields(*this, d);
                // 1D descriptions have no height field, so 1 is stored in its place.
                m_Height = 1;
                m_DepthOrArraySize = d.ArraySize;
            }
            else if (auto texture2 = UnknownPtr<ID3D11Texture2D>::Attach(resource.TryQueryAs<ID3D11Texture2D>()))
            {
                D3D11_TEXTURE2D_DESC d{};
                texture2->GetDesc(&d);
                TakeCommonFields(*this, d);
                m_Height = d.Height;
                m_DepthOrArraySize = d.ArraySize;
                // Only this branch sets m_SampleDesc; for 1D and 3D textures it stays empty.
                m_SampleDesc = d.SampleDesc;
            }
            else if (auto texture3 = UnknownPtr<ID3D11Texture3D>::Attach(resource.TryQueryAs<ID3D11Texture3D>()))
            {
                D3D11_TEXTURE3D_DESC d{};
                texture3->GetDesc(&d);
                TakeCommonFields(*this, d);
                m_Height = d.Height;
                // For a 3D texture the shared field holds the depth, not an array size.
                m_DepthOrArraySize = d.Depth;
            }
            else
            {
                Utility::LogError() << "Graphics::detail::CommonTextureDesc::CommonTextureDesc(): Unknown resource "
                                       "type on resource "
                                    << std::quoted(resource.GetDebugName()) << std::endl;
            }
        }

        CommonTextureDesc::CommonTextureDesc(const TextureConfigDataEmpty& config)
            : CommonTextureDesc(config, GetDevice().Get())
        {
        }

        CommonTextureDesc::CommonTextureDesc(const TextureConfigDataEmpty& config, ID3D11Device* device)
        {
            // The resolution's z fills depth and array size alike. Bind and CPU flags start at 0
            // and are built up from the usage bits below.
            m_Width = config.m_Resolution.x;
            m_Height = config.m_Resolution.y;
            m_DepthOrArraySize = config.m_Resolution.z;
            m_MipLevels = config.m_MipCount;
            m_Format = ImageFormatInfo::GetGLInternalFormat(config.m_Format).value();

            const std::uint8_t usage = config.m_Usage;
            if (usage & TextureUsage::ShaderInput)
                m_BindFlags |= D3D11_BIND_SHADER_RESOURCE;
            if (usage & TextureUsage::RenderOutput)
                m_BindFlags |= D3D11_BIND_RENDER_TARGET;
            if (usage & TextureUsage::CPURead)
                m_CPUAccessFlags |= D3D11_CPU_ACCESS_READ;
            if (usage & TextureUsage::CPUWrite)
                m_CPUAccessFlags |= D3D11_CPU_ACCESS_WRITE;

            // The first matching case wins. ShaderInput alone gives IMMUTABLE, and
            // ShaderInput|RenderOutput gives DEFAULT. Any usage with Staging or CPURead gives
            // STAGING, so CPURead|RenderOutput is STAGING while still carrying the render-target
            // bind flag. Because this is an equality test, ShaderInput combined with any other bit
            // is never IMMUTABLE.
            if (usage == TextureUsage::ShaderInput)
                m_Usage = D3D11_USAGE_IMMUTABLE;
            else if (usage & (TextureUsage::Staging | TextureUsage::CPURead))
                m_Usage = D3D11_USAGE_STAGING;
            else if (usage & TextureUsage::RenderOutput)
                m_Usage = D3D11_USAGE_DEFAULT;
            else if (usage & TextureUsage::CPUWrite)
            {
                // This case is CPU-written without render output. Dynamic with a z of 1 gives
                // DYNAMIC; otherwise the device decides, e.g. a Dynamic texture with z 4 is
                // DEFAULT only when the device can map default textures.
                if ((usage & TextureUsage::Dynamic) && config.m_Resolution.z == 1)
                    m_Usage = D3D11_USAGE_DYNAMIC;
                else
                    m_Usage = SupportsMapOnDefaultTextures(device) ? D3D11_USAGE_DEFAULT : D3D11_USAGE_DYNAMIC;
            }
            else
                m_Usage = D3D11_USAGE_DEFAULT;

            // Mip generation is enabled only when the texture is both shader input and render
            // target, which Direct3D 11 requires for that flag. This assignment replaces
            // m_MiscFlags, which is still 0 here.
            if ((m_BindFlags & D3D11_BIND_SHADER_RESOURCE) && (m_BindFlags & D3D11_BIND_RENDER_TARGET))
                m_MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
        }
    } // namespace detail
} // namespace Graphics
