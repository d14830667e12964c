/*
 * Creates Direct3D 11 textures from texture configurations. SetTextureDevice stores a global
 * device behind a spin lock, and every creation reads it through GetTextureDevice; with no device,
 * creation logs and returns null. CommonTextureDesc derives the descriptor fields from a
 * configuration. InitialData turns a TextureBuffer into per-subresource pointers. CreateTexture2D
 * and CreateTexture3D time the device call and, on failure, dump the descriptor and the format's
 * support flags to the log. CreateFromData is the entry point for loaded file data: it chooses 2D
 * or 3D by dimension and records shape, format, mip count and byte size.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureCreation.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Textures/CommonTextureDesc.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/ScopeTimer.h"
#include "Utility/SpinLock.h"

#include <algorithm>
#include <iomanip>
#include <limits>
#include <sstream>
#include <vector>

namespace Graphics
{
    namespace
    {
        // The flag guards s_Device, so the device can be replaced while other threads read it;
        // readers take a copy while holding the lock.
        Utility::SpinFlag s_DeviceFlag{0};
        UnknownPtr<ID3D11Device> s_Device;

        // Creations slower than this (in nanoseconds) report their duration.
        constexpr std::int64_t SlowCreationThreshold = 100'000'000;

        // "D3D11_USAGE::D3D11_USAGE_DEFAULT", or "D3D11_USAGE(5)" for a value that is not one entry.
        template <typename E> std::string EnumText(std::uint32_t value)
        {
            return EnumValueText(Utility::GetReflectEnum<E>(), value);
        }

        std::string CPUAccessText(UINT flags)
        {
            std::string text;
            // Write is added first, so both flags read "D3D11_CPU_ACCESS_WRITE |
            // D3D11_CPU_ACCESS_READ". Other bits are ignored, and no known bit gives "[None]".
            if (flags & D3D11_CPU_ACCESS_WRITE)
                text = "D3D11_CPU_ACCESS_WRITE";
            if (flags & D3D11_CPU_ACCESS_READ)
                text += text.empty() ? "D3D11_CPU_ACCESS_READ" : " | D3D11_CPU_ACCESS_READ";
            return text.empty() ? "[None]" : text;
        }

        // The usage, bind, CPU access and misc lines of a refused texture's descriptor dump.
        void PrintUsageLines(std::ostream& out, const detail::CommonTextureDesc& d)
        {
            out << "\n\tUsage:          " << EnumText<D3D11_USAGE>(d.m_Usage)
                << "\n\tBindFlags:      " << EnumText<D3D11_BIND_FLAG>(d.m_BindFlags)
                << "\n\tCPUAccessFlags: " << CPUAccessText(d.m_CPUAccessFlags)
                << "\n\tMiscFlags:      " << EnumText<D3D11_RESOURCE_MISC_FLAG>(d.m_MiscFlags);
        }

        // Entry n names the support flag 1 << n, covering bits 0 to 30, which matches the loop
        // bound in PrintCheckFormatSupport.
        constexpr const char* FormatSupportNames[31] = {
            "D3D11_FORMAT_SUPPORT_BUFFER",
            "D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER",
            "D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER",
            "D3D11_FORMAT_SUPPORT_SO_BUFFER",
            "D3D11_FORMAT_SUPPORT_TEXTURE1D",
            "D3D11_FORMAT_SUPPORT_TEXTURE2D",
            "D3D11_FORMAT_SUPPORT_TEXTURE3D",
            "D3D11_FORMAT_SUPPORT_TEXTURECUBE",
            "D3D11_FORMAT_SUPPORT_SHADER_LOAD",
            "D3D11_FORMAT_SUPPORT_SHADER_SAMPLE",
            "D3D11_FORMAT_SUPPORT_SHADER_SAMPLE_COMPARISON",
            "D3D11_FORMAT_SUPPORT_SHADER_SAMPLE_MONO_TEXT",
            "D3D11_FORMAT_SUPPORT_MIP",
            "D3D11_FORMAT_SUPPORT_MIP_AUTOGEN",
            "D3D11_FORMAT_SUPPORT_RENDER_TARGET",
            "D3D11_FORMAT_SUPPORT_BLENDABLE",
            "D3D11_FORMAT_SUPPORT_DEPTH_STENCIL",
            "D3D11_FORMAT_SUPPORT_CPU_LOCKABLE",
            "D3D11_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE",
            "D3D11_FORMAT_SUPPORT_DISPLAY",
            "D3D11_FORMAT_SUPPORT_CAST_WITHIN_BIT_LAYOUT",
            "D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET",
            "D3D11_FORMAT_SUPPORT_MULTISAMPLE_LOAD",
            "D3D11_FORMAT_SUPPORT_SHADER_GATHER",
            "D3D11_FORMAT_SUPPORT_BACK_BUFFER_CAST",
            "D3D11_FORMAT_SUPPORT_TYPED_UNORDERED_ACCESS_VIEW",
            "D3D11_FORMAT_SUPPORT_SHADER_GATHER_COMPARISON",
            "D3D11_FORMAT_SUPPORT_DECODER_OUTPUT",
            "D3D11_FORMAT_SUPPORT_VIDEO_PROCESSOR_OUTPUT",
            "D3D11_FORMAT_SUPPORT_VIDEO_PROCESSOR_INPUT",
            "D3D11_FORMAT_SUPPORT_VIDEO_ENCODER",
        };

        std::uint32_t Saturate32(std::uint64_t value)
        {
            // D3D11_SUBRESOURCE_DATA pitches are 32-bit, so a larger value is clamped. Example:
            // 5,000,000,000 becomes 4,294,967,295.
            return std::uint32_t(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
        }

        // Initial data of `slices` array slices and `levels` levels in Direct3D subresource order,
        // or empty when the buffer does not hold them all (nothing is read beyond it).
        std::vector<D3D11_SUBRESOURCE_DATA> InitialData(const TextureBuffer& source, std::uint32_t slices,
                                                        std::uint32_t levels, std::string_view name)
        {
            // Reading a level's place never changes the buffer.
            auto& buffer = const_cast<TextureBuffer&>(source);
            std::vector<D3D11_SUBRESOURCE_DATA> data;
            // Falls short: buffer of 4 slices of 1 level, texture of 6 slices of 9 levels. It
            // returns the empty vector, which callers treat as failure.
            RC_FAIL_COND_V_MSG(!buffer.HasStorage() || buffer.m_ArraySize < slices || buffer.m_MipCount < levels, data,
                               "pixel buffer of " << std::quoted(name) << " holds " << buffer.m_ArraySize
                                                  << " slices of " << unsigned(buffer.m_MipCount)
                                                  << " levels, but the texture needs " << slices << " of " << levels);
            data.reserve(std::size_t(slices) * levels);
            // Slice-major, level-minor order matches the Direct3D subresource index slice * levels
            // + level.
            for (std::uint32_t slice = 0; slice < slices; ++slice)
                for (std::uint32_t level = 0; level < levels; ++level)
                {
                    const TextureLevelView view = buffer.GetLevel(std::uint8_t(level), slice);
                    data.push_back({view.Data, Saturate32(view.RowPitch), Saturate32(view.ImageSize)});
                }
            return data;
        }

        std::string_view NameOf(const TextureConfigDataEmpty& config) { return config.Name.View(); }
    } // namespace

    void SetTextureDevice(UnknownPtr<ID3D11Device> device)
    {
        const Utility::SpinLockGuard guard(s_DeviceFlag);
        s_Device = std::move(device);
    }

    UnknownPtr<ID3D11Device> GetTextureDevice()
    {
        const Utility::SpinLockGuard guard(s_DeviceFlag);
        // The copy is taken while the lock is held, so a concurrent SetTextureDevice cannot swap
        // the pointer mid-read.
        return s_Device;
    }

    void PrintCheckFormatSupport(DXGI_FORMAT format, std::string_view name)
    {
        const UnknownPtr<ID3D11Device> device = GetTextureDevice();
        UINT support = 0;
        // A missing device is given E_FAIL, so it is reported the same way as a failed query.
        const HRESULT hr = device ? device->CheckFormatSupport(format, &support) : E_FAIL;
        if (hr < 0)
        {
            auto& error = Utility::LogError();
            error << "PrintCheckFormatSupport"
                  << "(): Call to ID3D11Device::CheckFormatSupport failed (format " << format << ", "
                  << std::quoted(name) << ") with HRESULT ";
            PrintHRESULT(error, hr) << std::endl;
            return;
        }
        std::string names;
        // Only bits 0 to 30 have names, so bit 31 is never printed.
        for (unsigned bit = 0; bit < 31; ++bit)
            if (support & (1u << bit))
            {
                if (!names.empty())
                    names += " | ";
                names += FormatSupportNames[bit];
            }
        // The list is logged as an error because, in this file, it follows only a failed creation.
        Utility::LogError() << "PrintCheckFormatSupport"
                            << "(): Format support for " << format << ": " << (names.empty() ? "[None]" : names)
                            << std::endl;
    }

    UnknownPtr<ID3D11Resource> CreateTexture2D(const TextureConfigDataEmpty& config, const TextureBuffer* buffer)
    {
        const UnknownPtr<ID3D11Device> device = GetTextureDevice();
        RC_FAIL_COND_V_MSG(!device, {},
                           "CreateTexture2D(): no device to create " << std::quoted(NameOf(config)) << " on");
        const detail::CommonTextureDesc d(config, device.Get());
        const D3D11_TEXTURE2D_DESC desc{d.m_Width, d.m_Height, d.m_MipLevels, d.m_DepthOrArraySize, d.m_Format,
                                        {1, 0},    d.m_Usage,  d.m_BindFlags, d.m_CPUAccessFlags,   d.m_MiscFlags};
        std::vector<D3D11_SUBRESOURCE_DATA> initial;
        // A buffer with no slices counts as no pixels, and the texture is then created
        // uninitialised.
        if (buffer && buffer->m_ArraySize >= 1)
        {
            // ArraySize and MipLevels come from the descriptor, and the buffer must hold at least
            // that many; extra slices or levels are not uploaded.
            initial = InitialData(*buffer, desc.ArraySize, desc.MipLevels, NameOf(config));
            if (initial.empty())
                return {};
        }

        ID3D11Texture2D* texture = nullptr;
        HRESULT hr;
        {
            Utility::ScopeTimer timer("CreateTexture2D");
            // The threshold is 100 ms: only creations slower than that report their duration.
            timer.threshold = SlowCreationThreshold;
            // A null initial-data pointer creates the texture with undefined contents.
            hr = device->CreateTexture2D(&desc, initial.empty() ? nullptr : initial.data(), &texture);
        }
        // A negative HRESULT and a null texture both count as failure.
        if (hr < 0 || !texture)
        {
            auto& error = Utility::LogError();
            error << "Call to ID3D11Device::CreateTexture2D failed on " << std::quoted(NameOf(config))
                  << " with HRESULT ";
            PrintHRESULT(error, hr) << ":\n"
                                    << "Resource descriptor:\n"
                                    << "\tWidth:          " << desc.Width << "\n\tHeight:         " << desc.Height
                                    << "\n\tMipLevels:      " << desc.MipLevels
                                    << "\n\tArraySize:      " << desc.ArraySize << "\n\tFormat:         " << desc.Format
                                    << "\n\tSampleDesc:     "
                                    << "{Count=" << desc.SampleDesc.Count << ", Quality=" << desc.SampleDesc.Quality
                                    << "}";
            PrintUsageLines(error, d);
            error << std::endl;
            PrintCheckFormatSupport(desc.Format, NameOf(config));
            return {};
        }
        return UnknownPtr<ID3D11Resource>::Attach(texture);
    }

    UnknownPtr<ID3D11Resource> CreateTexture3D(const TextureConfigDataEmpty& config, const TextureBuffer* buffer)
    {
        const UnknownPtr<ID3D11Device> device = GetTextureDevice();
        RC_FAIL_COND_V_MSG(!device, {},
                           "CreateTexture3D(): no device to create " << std::quoted(NameOf(config)) << " on");
        std::vector<D3D11_SUBRESOURCE_DATA> initial;
        const detail::CommonTextureDesc d(config, device.Get());
        // D3D11_TEXTURE3D_DESC orders Depth before MipLevels and has no sample description, unlike
        // the 2D descriptor.
        D3D11_TEXTURE3D_DESC desc{d.m_Width, d.m_Height,    d.m_DepthOrArraySize, d.m_MipLevels, d.m_Format,
                                  d.m_Usage, d.m_BindFlags, d.m_CPUAccessFlags,   d.m_MiscFlags};
        if (buffer && buffer->m_ArraySize >= 1)
        {
            if (buffer->m_ArraySize > 1)
                Utility::LogWarn() << "CreateTexture3D"
                                   << "(): 3D texture " << std::quoted(NameOf(config)) << " has " << buffer->m_ArraySize
                                   << " frames, but D3D11 does not support animated 3D textures. Only the first "
                                      "frame will uploaded."
                                   << std::endl;
            // A volume of several frames keeps the depth of one frame: only the first is uploaded.
            desc.Depth = buffer->m_Resolution.z;
            // One slice is requested, with all of its levels.
            initial = InitialData(*buffer, 1, desc.MipLevels, NameOf(config));
            if (initial.empty())
                return {};
        }

        ID3D11Texture3D* texture = nullptr;
        HRESULT hr;
        {
            Utility::ScopeTimer timer("CreateTexture3D");
            timer.threshold = SlowCreationThreshold;
            hr = device->CreateTexture3D(&desc, initial.empty() ? nullptr : initial.data(), &texture);
        }
        if (hr < 0 || !texture)
        {
            auto& error = Utility::LogError();
            error << "Call to ID3D11Device::CreateTexture3D failed (from CreateTexture3D) with HRESULT ";
            PrintHRESULT(error, hr) << ":\n"
                                    << "Resource descriptor:\n"
                                    << "\tWidth:          " << desc.Width << "\n\tHeight:         " << desc.Height
                                    << "\n\tDepth :         " << desc.Depth << "\n\tMipLevels:      " << desc.MipLevels
                                    << "\n\tFormat:         " << desc.Format;
            PrintUsageLines(error, d);
            error << std::endl;
            PrintCheckFormatSupport(desc.Format, NameOf(config));
            return {};
        }
        return UnknownPtr<ID3D11Resource>::Attach(texture);
    }

    std::shared_ptr<TextureData> CreateFromData(const TextureConfigData& config)
    {
        auto data = std::make_shared<TextureData>(config.Name);
        glm::uvec3 resolution = config.m_Resolution;
        if (config.Dimension == TextureDimension::Tex2D)
            data->m_Texture = CreateTexture2D(config, &config.m_Buffer);
        else if (config.Dimension == TextureDimension::Tex3D)
        {
            data->m_Texture = CreateTexture3D(config, &config.m_Buffer);
            // For 3D the recorded resolution is the buffer's, matching the depth the texture was
            // created with; 2D keeps the configuration's resolution.
            resolution = config.m_Buffer.m_Resolution;
        }
        else
        {
            Utility::LogError() << "CreateFromData"
                                << "(): Invalid dimension " << config.Dimension << std::endl;
            // An unknown dimension returns null before anything is created on the device.
            return nullptr;
        }
        data->m_Resolution = resolution;
        data->m_Format = config.m_Format;
        data->m_MipCount = config.m_MipCount;
        data->m_Dimension = config.Dimension;
        // The byte size is computed from the configuration even when creation failed and m_Texture
        // is null.
        data->m_ByteSize =
            TextureData::CalculateByteSize(config.m_Format, resolution, config.m_MipCount, config.Dimension);
        return data;
    }
} // namespace Graphics
