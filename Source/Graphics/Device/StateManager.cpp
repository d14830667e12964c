/*
 * Caches the Direct3D 11 pipeline state last set on one device context, so a repeated Set call
 * with an unchanged value returns without touching the context. It also holds the process-wide
 * IStateAPI instance. Each setter compares its argument with m_Bound, calls the context only on a
 * difference, then records the new value; m_StateChangesRequested counts calls and m_StateChanges
 * counts the ones that went through. Depth-stencil, rasterizer, sampler, blend and constant-buffer
 * objects come from m_Caches. BeginFrame empties m_Bound so that each setter's next call reaches
 * the context; blend modes reach it only through CommitBlendState.
 */
#include "Graphics/Device/StateManager.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Textures/CommonTextureDesc.h"
#include "Graphics/Textures/TextureBuffer.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <optional>
#include <stdexcept>

namespace Graphics
{
    namespace
    {
        // When non-zero, each SetTexture call that changes a slot logs the stage, the slot and the
        // view's debug name.
        Utility::ConVar r_spew_settexture("r_spew_settexture", "0", "Dump all SetTexture() calls to console.");

        // The instance returned by GetStateManager. It is replaced by SetStateManager and empty
        // until then.
        std::unique_ptr<IStateAPI> s_StateManager;

        const char* StageText(ShaderStageType stage)
        {
            switch (stage)
            {
            case ShaderStageType::Vertex:
                return "ShaderStageType::Vertex";
            case ShaderStageType::Geometry:
                return "ShaderStageType::Geometry";
            case ShaderStageType::Pixel:
                return "ShaderStageType::Pixel";
            }
            return nullptr;
        }

        // Checks only the upper bound; every caller returns early on a negative slot before
        // calling this. For example, slot 16 with limit 16 throws "StateManager::SetTexture():
        // slot 16 out of range".
        void CheckSlot(std::int32_t slot, std::int32_t limit, const char* operation)
        {
            if (slot >= limit)
                throw std::out_of_range(std::string("StateManager::") + operation + "(): slot " + std::to_string(slot) +
                                        " out of range");
        }

        // Exact float comparison, so any difference at all counts as a new viewport.
        bool SameViewport(glm::vec2 a, glm::vec2 b) { return a.x == b.x && a.y == b.y; }

        // GetResource hands back the resource with a reference added, and Attach gives that
        // reference to the returned pointer. A null view yields an empty pointer, which compares
        // equal only to other empty ones.
        UnknownPtr<ID3D11Resource> ResourceOf(ID3D11View* view)
        {
            ID3D11Resource* resource = nullptr;
            if (view)
                view->GetResource(&resource);
            return UnknownPtr<ID3D11Resource>::Attach(resource);
        }
    } // namespace

    StateManager::StateManager(ID3D11Device* device, ID3D11DeviceContext* context)
        : m_Context(context), m_Caches(device)
    {
        // The default-values buffer exists from construction on, so BeginFrame can bind it in
        // every frame.
        CreateDefaultValuesBuffer();
    }

    StateManager::~StateManager() = default;

    // Uploads the byte layout from VertexAttributeBase as a vertex buffer. The stored size is
    // clamped to 32 bits because BeginFrame passes it as a UINT stride.
    void StateManager::CreateDefaultValuesBuffer()
    {
        const std::vector<std::uint8_t> layout = VertexAttributeBase::BuildDefaultValuesLayout();
        m_DefaultValuesBuffer = detail::CreateBuffer(layout.data(), layout.size(), D3D11_BIND_VERTEX_BUFFER);
        m_DefaultValuesBuffer.SetDebugName("CreateDefaultValuesBuffer");
        m_DefaultValuesSize = std::uint32_t(std::min<std::size_t>(layout.size(), 0xFFFFFFFFu));
    }

    // Bounds-checked access to a stage's cached bindings. The operation text names the caller in
    // the exception message.
    StateManager::StageState& StateManager::Stage(ShaderStageType stage, const char* operation)
    {
        if (std::size_t(stage) >= m_Bound.Stages.size())
            throw std::out_of_range(std::string("StateManager::") + operation + "(): shader stage out of range");
        return m_Bound.Stages[std::size_t(stage)];
    }

    void StateManager::BeginFrame()
    {
        // Forgetting every cached binding makes the next call of each setter reach the context,
        // even if state was changed outside this class.
        m_Bound = BoundState{};
        ID3D11Buffer* buffer = m_DefaultValuesBuffer.Get();
        const UINT stride = m_DefaultValuesSize;
        const UINT offset = 0;
        // Slot 1 carries the default-values buffer, using the whole buffer's size as its stride;
        // slot 0 is left to SetVertexBuffer.
        m_Context->IASetVertexBuffers(1, 1, &buffer, &stride, &offset);
    }

    void StateManager::SetStats(FrameStats* stats) { m_Stats = stats; }

    // Only records the mode per render target and marks blending dirty. CommitBlendState later
    // builds one blend state from all targets. For example, setting target 2 to Add twice makes
    // the second call return at the equality check.
    void StateManager::SetBlendMode(BlendMode mode, std::uint8_t renderTarget)
    {
        ++Stats().m_StateChangesRequested;
        if (renderTarget >= MaxRenderTargets)
            throw std::out_of_range("StateManager::SetBlendMode(): render target index out of range");
        if (m_Bound.Blend[renderTarget] == std::uint8_t(mode))
            return;
        m_Bound.Blend[renderTarget] = std::uint8_t(mode);
        m_Bound.BlendDirty = true;
        ++Stats().m_StateChanges;
    }

    void StateManager::SetDepthStencilState(const DepthStencilDesc& desc)
    {
        ++Stats().m_StateChangesRequested;
        // Compares the whole description. StencilRef is passed to the context together with the
        // cached state object.
        if (m_Bound.DepthStencil && *m_Bound.DepthStencil == desc)
            return;
        const auto state = m_Caches.FindOrCreateDepthStencilState(desc);
        m_Context->OMSetDepthStencilState(state.Get(), desc.StencilRef);
        m_Bound.DepthStencil = desc;
        ++Stats().m_StateChanges;
    }

    // Returns a default-constructed description when nothing was set since BeginFrame.
    DepthStencilDesc StateManager::GetDepthStencilState() const
    {
        return m_Bound.DepthStencil.value_or(DepthStencilDesc{});
    }

    void StateManager::SetRasterizerState(const RasterizerDesc& desc)
    {
        ++Stats().m_StateChangesRequested;
        if (m_Bound.Rasterizer && *m_Bound.Rasterizer == desc)
            return;
        const auto state = m_Caches.FindOrCreateRasterizerState(desc);
        m_Context->RSSetState(state.Get());
        m_Bound.Rasterizer = desc;
        ++Stats().m_StateChanges;
    }

    RasterizerDesc StateManager::GetRasterizerState() const { return m_Bound.Rasterizer.value_or(RasterizerDesc{}); }

    void StateManager::SetPrimitiveTopology(PrimitiveType topology)
    {
        ++Stats().m_StateChangesRequested;
        const auto code = std::uint8_t(topology);
        // Codes above 3 are ignored without error. The table maps 0 to point list, 1 to line list,
        // 2 to line strip and 3 to triangle list.
        if (code > 3 || m_Bound.Topology == code)
            return;
        static constexpr D3D11_PRIMITIVE_TOPOLOGY topologies[] = {
            D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, D3D11_PRIMITIVE_TOPOLOGY_LINELIST, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP,
            D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST};
        m_Context->IASetPrimitiveTopology(topologies[code]);
        m_Bound.Topology = code;
        ++Stats().m_StateChanges;
    }

    // Writes count bytes into the buffer that m_Caches keeps for this stage, slot and size, then
    // binds it only if the slot holds a different buffer. A negative slot, a missing buffer or a
    // failed Map returns without binding. This counts as a state change once the slot is not
    // negative.
    void StateManager::SetConstantBufferData(ShaderStageType stage, std::int32_t slot, const void* bytes,
                                             std::uint32_t count)
    {
        ++Stats().m_StateChangesRequested;
        if (slot < 0)
            return;
        ++Stats().m_StateChanges;
        StageState& bound = Stage(stage, "SetConstantBufferData");
        CheckSlot(slot, ConstantBufferSlots, "SetConstantBufferData");
        const auto buffer = m_Caches.FindOrCreateConstantBuffer(stage, slot, count);
        if (!buffer)
            return;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // WRITE_DISCARD hands back fresh memory, so the full count bytes are written on each call
        // and no earlier contents carry over.
        if (FAILED(m_Context->Map(buffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
            return;
        if (count)
            std::memcpy(mapped.pData, bytes, count);
        m_Context->Unmap(buffer.Get(), 0);
        UnknownPtr<ID3D11Buffer>& held = bound.ConstantBuffers[std::size_t(slot)];
        // When the same buffer object is already bound, its new contents are visible after Unmap
        // without binding it again.
        if (held == buffer)
            return;
        ID3D11Buffer* raw = buffer.Get();
        switch (stage)
        {
        case ShaderStageType::Vertex:
            m_Context->VSSetConstantBuffers(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Geometry:
            m_Context->GSSetConstantBuffers(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Pixel:
            m_Context->PSSetConstantBuffers(UINT(slot), 1, &raw);
            break;
        }
        held = buffer;
    }

    // Returns false only for a negative slot, which is not counted as a request. Every other call
    // returns true, whether or not it reached the context.
    bool StateManager::SetTexture(ShaderStageType stage, std::int32_t slot,
                                  const UnknownPtr<ID3D11ShaderResourceView>& view)
    {
        if (slot < 0)
            return false;
        ++Stats().m_StateChangesRequested;
        StageState& bound = Stage(stage, "SetTexture");
        CheckSlot(slot, TextureSlots, "SetTexture");
        UnknownPtr<ID3D11ShaderResourceView>& held = bound.Textures[std::size_t(slot)];
        if (held == view)
            return true;
        ID3D11ShaderResourceView* raw = view.Get();
        switch (stage)
        {
        case ShaderStageType::Vertex:
            m_Context->VSSetShaderResources(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Geometry:
            m_Context->GSSetShaderResources(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Pixel:
            m_Context->PSSetShaderResources(UINT(slot), 1, &raw);
            break;
        }
        if (r_spew_settexture.GetInt() != 0)
        {
            auto& log = Utility::LogInfo();
            log << "StateManager::SetTexture(): " << StageText(stage) << '[' << slot << "] = ";
            if (view)
                log << std::quoted(view.GetDebugName());
            else
                log << "NULL";
            log << std::endl;
        }
        // Keeping the view lets SetRenderTargets find and drop it when its resource becomes a
        // render target.
        held = view;
        ++Stats().m_StateChanges;
        return true;
    }

    void StateManager::SetSampler(ShaderStageType stage, std::int32_t slot, const SamplerDesc& desc)
    {
        if (slot < 0)
            return;
        ++Stats().m_StateChangesRequested;
        StageState& bound = Stage(stage, "SetSampler");
        CheckSlot(slot, SamplerSlots, "SetSampler");
        std::optional<SamplerDesc>& held = bound.Samplers[std::size_t(slot)];
        // Compares descriptions rather than state objects, so equal descriptions skip the cache
        // lookup.
        if (held && *held == desc)
            return;
        const auto sampler = m_Caches.FindOrCreateSampler(desc);
        ID3D11SamplerState* raw = sampler.Get();
        switch (stage)
        {
        case ShaderStageType::Vertex:
            m_Context->VSSetSamplers(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Geometry:
            m_Context->GSSetSamplers(UINT(slot), 1, &raw);
            break;
        case ShaderStageType::Pixel:
            m_Context->PSSetSamplers(UINT(slot), 1, &raw);
            break;
        }
        held = desc;
        ++Stats().m_StateChanges;
    }

    // A null shader unbinds the stage. A non-null one is queried for the stage's own interface,
    // while the cache keeps the generic device-child pointer for its equality check.
    void StateManager::SetShader(ShaderStageType stage, const UnknownPtr<ID3D11DeviceChild>& shader)
    {
        ++Stats().m_StateChangesRequested;
        StageState& bound = Stage(stage, "SetShader");
        if (bound.Shader == shader)
            return;
        switch (stage)
        {
        case ShaderStageType::Vertex:
            m_Context->VSSetShader(shader ? shader.QueryAs<ID3D11VertexShader>().Get() : nullptr, nullptr, 0);
            break;
        case ShaderStageType::Geometry:
            m_Context->GSSetShader(shader ? shader.QueryAs<ID3D11GeometryShader>().Get() : nullptr, nullptr, 0);
            break;
        case ShaderStageType::Pixel:
            m_Context->PSSetShader(shader ? shader.QueryAs<ID3D11PixelShader>().Get() : nullptr, nullptr, 0);
            break;
        }
        bound.Shader = shader;
        ++Stats().m_StateChanges;
    }

    void StateManager::SetInputLayout(const UnknownPtr<ID3D11InputLayout>& layout)
    {
        ++Stats().m_StateChangesRequested;
        if (m_Bound.InputLayout == layout)
            return;
        m_Context->IASetInputLayout(layout.Get());
        m_Bound.InputLayout = layout;
        ++Stats().m_StateChanges;
    }

    UnknownPtr<ID3D11InputLayout> StateManager::GetInputLayout() const { return m_Bound.InputLayout; }

    void StateManager::SetVertexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, std::uint32_t stride,
                                       std::uint32_t offset)
    {
        ++Stats().m_StateChangesRequested;
        // Two null buffers count as equal whatever their stride and offset. A non-null buffer must
        // also match stride and offset, so moving the offset within the same buffer rebinds it.
        if (m_Bound.VertexBuffer == buffer &&
            (!buffer || (m_Bound.VertexStride == stride && m_Bound.VertexOffset == offset)))
            return;
        ID3D11Buffer* raw = buffer.Get();
        // Slot 0 only; slot 1 holds the default-values buffer bound in BeginFrame.
        m_Context->IASetVertexBuffers(0, 1, &raw, &stride, &offset);
        m_Bound.VertexBuffer = buffer;
        m_Bound.VertexStride = stride;
        m_Bound.VertexOffset = offset;
        ++Stats().m_StateChanges;
    }

    // Replaces the caller's buffer with a larger one when the data does not fit, so the caller
    // must rebind it afterwards. Returns false for a null buffer, more than 4 GiB of data, a
    // failed create or a failed Map.
    bool StateManager::UpdateBufferData(UnknownPtr<ID3D11Buffer>& buffer, const void* bytes, std::uint64_t count)
    {
        Utility::ScopeTimer timer("StateManager::UpdateBufferData");
        timer.threshold = 1'000'000;
        RC_FAIL_COND_V_MSG(!buffer, false, "StateManager::UpdateBufferData(): No buffer to write");
        RC_FAIL_COND_V_MSG(count > 0xFFFFFFFFull, false,
                           "StateManager::UpdateBufferData(): " << count << " bytes do not fit a Direct3D buffer");
        D3D11_BUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        if (desc.ByteWidth < count)
        {
            // Adds 1024 bytes of slack so that slightly larger later writes reuse the buffer. For
            // example, 5000 bytes into a 4096-byte buffer creates a 6024-byte one.
            desc.ByteWidth = UINT(std::min<std::uint64_t>(count + 1024, 0xFFFFFFFFu));
            ID3D11Device* device = nullptr;
            buffer->GetDevice(&device);
            auto owner = UnknownPtr<ID3D11Device>::Attach(device);
            ID3D11Buffer* created = nullptr;
            // The new buffer copies the old description (usage, bind and CPU-access flags) and
            // changes only ByteWidth. It is created on the old buffer's device.
            if (!owner || FAILED(owner->CreateBuffer(&desc, nullptr, &created)))
                return false;
            auto grown = UnknownPtr<ID3D11Buffer>::Attach(created);
            bool named = false;
            // The debug name is carried over only when the old buffer had one.
            const std::string name = buffer.GetDebugName(&named);
            if (named)
                grown.SetDebugName(name);
            buffer = std::move(grown);
        }
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (FAILED(m_Context->Map(buffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
            return false;
        if (count)
            std::memcpy(mapped.pData, bytes, std::size_t(count));
        m_Context->Unmap(buffer.Get(), 0);
        return true;
    }

    // Uploads each mip and array slice that pixels holds. Dynamic textures are written through
    // Map; all others go through UpdateSubresource. Returns false on a size mismatch for a dynamic
    // texture or on the first failed Map.
    bool StateManager::UpdateTexture(const UnknownPtr<ID3D11Resource>& texture, TextureBuffer& pixels)
    {
        const detail::CommonTextureDesc desc(texture);
        const bool dynamic = desc.m_Usage == D3D11_USAGE_DYNAMIC;
        // Writing through WRITE_DISCARD replaces the whole level: a smaller buffer would leave the
        // rest undefined and a larger one would not fit.
        RC_FAIL_COND_V_TEXT(
            dynamic && (pixels.m_Resolution.x != desc.m_Width || pixels.m_Resolution.y != desc.m_Height), false,
            "StateManager::UpdateTexture(): " << pixels.m_Resolution.x << "x" << pixels.m_Resolution.y
                                              << " pixels do not match the " << desc.m_Width << "x" << desc.m_Height
                                              << " texture " << std::quoted(texture.GetDebugName()));
        for (std::uint32_t m = pixels.m_FirstMip; m < std::uint32_t(pixels.m_FirstMip) + pixels.m_MipCount; ++m)
            for (std::uint32_t s = 0; s < pixels.m_ArraySize; ++s)
            {
                const TextureLevelView level = pixels.GetLevel(std::uint8_t(m), s);
                // Direct3D numbers subresources mip-first within each slice. For example, mip 2 of
                // slice 1 in a five-mip texture is 2 + 1 * 5 = 7.
                const UINT subresource = m + s * desc.m_MipLevels;
                if (!dynamic)
                {
                    // The box covers the whole level from the origin, at the level's own
                    // resolution.
                    const D3D11_BOX box{0, 0, 0, level.Resolution.x, level.Resolution.y, level.Resolution.z};
                    m_Context->UpdateSubresource(texture.Get(), subresource, &box, level.Data,
                                                 UINT(std::min<std::uint64_t>(level.RowPitch, 0xFFFFFFFFu)),
                                                 UINT(std::min<std::uint64_t>(level.ImageSize, 0xFFFFFFFFu)));
                    continue;
                }
                D3D11_MAPPED_SUBRESOURCE mapped{};
                const HRESULT hr = m_Context->Map(texture.Get(), subresource, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
                if (FAILED(hr))
                {
                    auto& log = Utility::LogError();
                    log << "StateManager::UpdateTexture(): Call to ID3D11DeviceContext::Map failed with HRESULT ";
                    PrintHRESULT(log, hr) << " on " << std::quoted(texture.GetDebugName()) << std::endl;
                    return false;
                }
                // Row by row, min(pitches) bytes of min(rows) rows: never past either block.
                const std::uint64_t sourceRows = level.RowPitch ? level.ImageSize / level.RowPitch : 0;
                // Falls back to the source row count when the driver reports zero pitches. For
                // example, source pitch 256 with image size 16384 gives 64 rows; mapped pitches
                // 512 and 32768 also give 64 rows, and each row copies min(256, 512) = 256 bytes.
                const std::uint64_t mappedRows =
                    mapped.RowPitch && mapped.DepthPitch ? mapped.DepthPitch / mapped.RowPitch : sourceRows;
                const std::uint64_t rows = std::min(sourceRows, mappedRows);
                const std::uint64_t rowBytes = std::min<std::uint64_t>(level.RowPitch, mapped.RowPitch);
                auto* destination = static_cast<std::uint8_t*>(mapped.pData);
                // Copies each depth slice separately, because the source and the mapped memory use
                // different slice strides.
                for (std::uint32_t d = 0; d < level.Resolution.z; ++d)
                    for (std::uint64_t r = 0; r < rows; ++r)
                        std::memcpy(destination + d * std::uint64_t(mapped.DepthPitch) + r * mapped.RowPitch,
                                    level.Data + d * level.ImageSize + r * level.RowPitch, std::size_t(rowBytes));
                m_Context->Unmap(texture.Get(), subresource);
            }
        return true;
    }

    void StateManager::SetIndexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, IndexFormat format, std::uint32_t offset)
    {
        ++Stats().m_StateChangesRequested;
        const auto code = std::uint8_t(format);
        // Code 0 selects 16-bit indices and code 1 selects 32-bit indices. Other codes are ignored
        // without error.
        if (code > 1)
            return;
        if (m_Bound.IndexBuffer == buffer &&
            (!buffer || (m_Bound.IndexFormat == code && m_Bound.IndexOffset == offset)))
            return;
        m_Context->IASetIndexBuffer(buffer.Get(), code == 0 ? DXGI_FORMAT_R16_UINT : DXGI_FORMAT_R32_UINT, offset);
        m_Bound.IndexBuffer = buffer;
        m_Bound.IndexFormat = code;
        m_Bound.IndexOffset = offset;
        ++Stats().m_StateChanges;
    }

    // Reads the binding back from the context rather than from the cache, and only for the first
    // target. The depth view is fetched only when depth is non-null.
    UnknownPtr<ID3D11RenderTargetView> StateManager::GetRenderTargets(UnknownPtr<ID3D11DepthStencilView>* depth)
    {
        ID3D11RenderTargetView* view = nullptr;
        ID3D11DepthStencilView* depthView = nullptr;
        m_Context->OMGetRenderTargets(1, &view, depth ? &depthView : nullptr);
        if (depth)
            *depth = UnknownPtr<ID3D11DepthStencilView>::Attach(depthView);
        return UnknownPtr<ID3D11RenderTargetView>::Attach(view);
    }

    // Binds the targets from first up to end, plus the depth view; more than MaxRenderTargets are
    // cut down to that count with a warning.
    void StateManager::SetRenderTargets(const UnknownPtr<ID3D11RenderTargetView>* first,
                                        const UnknownPtr<ID3D11RenderTargetView>* end,
                                        const UnknownPtr<ID3D11DepthStencilView>& depth)
    {
        ++Stats().m_StateChangesRequested;
        std::size_t count = std::size_t(end - first);
        if (count > MaxRenderTargets)
        {
            Utility::LogWarn() << "StateManager::SetRenderTargets(): Attempted to attach " << count
                               << " render targets, when only up to " << MaxRenderTargets
                               << " simultaneous targets are supported with this rendering backend." << std::endl;
            count = MaxRenderTargets;
        }
        bool unchanged = m_Bound.DepthStencilView == depth;
        // Every slot is compared, so slots past count must already be empty for the call to be
        // skipped.
        for (std::size_t i = 0; i < MaxRenderTargets && unchanged; ++i)
            unchanged = m_Bound.RenderTargets[i] == (i < count ? first[i] : UnknownPtr<ID3D11RenderTargetView>());
        if (unchanged)
            return;

        // Direct3D unbinds a shader resource whose resource becomes a bound render target.
        for (std::size_t i = 0; i < count; ++i)
        {
            if (!first[i])
                continue;
            const auto target = ResourceOf(first[i].Get());
            // Clearing the matching cached textures keeps the cache in step with the runtime's
            // unbinding. Without it, a later SetTexture of the same view would be skipped as
            // unchanged and the shader would read nothing.
            for (StageState& stage : m_Bound.Stages)
                for (auto& texture : stage.Textures)
                    if (texture && ResourceOf(texture.Get()) == target)
                        texture = nullptr;
        }

        // Slots past count are stored as empty, but only count views are passed to the context.
        ID3D11RenderTargetView* views[MaxRenderTargets] = {};
        for (std::size_t i = 0; i < MaxRenderTargets; ++i)
        {
            m_Bound.RenderTargets[i] = i < count ? first[i] : UnknownPtr<ID3D11RenderTargetView>();
            views[i] = m_Bound.RenderTargets[i].Get();
        }
        m_Context->OMSetRenderTargets(UINT(count), views, depth.Get());
        m_Bound.DepthStencilView = depth;
        ++Stats().m_StateChanges;
    }

    // A null pointer leaves that part alone; passing neither clears nothing, since the flags stay
    // 0. Only the low 8 bits of stencil are used, so 0x1FF clears to 0xFF.
    void StateManager::ClearDepthStencil(const UnknownPtr<ID3D11DepthStencilView>& view, const float* depth,
                                         const std::uint32_t* stencil)
    {
        if (!view)
            return;
        UINT flags = 0;
        if (depth)
            flags |= D3D11_CLEAR_DEPTH;
        if (stencil)
            flags |= D3D11_CLEAR_STENCIL;
        m_Context->ClearDepthStencilView(view.Get(), flags, depth ? *depth : 0.0f,
                                         stencil ? UINT8(*stencil & 0xFF) : UINT8(0));
    }

    void StateManager::ClearRenderTarget(const UnknownPtr<ID3D11RenderTargetView>& view, const glm::vec4& color)
    {
        // A null view is ignored.
        if (!view)
            return;
        const FLOAT rgba[4] = {color.r, color.g, color.b, color.a};
        m_Context->ClearRenderTargetView(view.Get(), rgba);
    }

    void StateManager::SetViewport(glm::vec2 first, glm::vec2 second, float minDepth, float maxDepth)
    {
        ++Stats().m_StateChangesRequested;
        if (SameViewport(m_Bound.ViewportFirst, first) && SameViewport(m_Bound.ViewportSecond, second) &&
            m_Bound.ViewportMinDepth == minDepth && m_Bound.ViewportMaxDepth == maxDepth)
            return;
        // The viewport is applied only after the exact comparison of both corners and both depth
        // limits finds a difference.
        const D3D11_VIEWPORT viewport = MakeViewport(first, second, minDepth, maxDepth);
        m_Context->RSSetViewports(1, &viewport);
        m_Bound.ViewportFirst = first;
        m_Bound.ViewportSecond = second;
        m_Bound.ViewportMinDepth = minDepth;
        m_Bound.ViewportMaxDepth = maxDepth;
        ++Stats().m_StateChanges;
    }

    // Call this after SetBlendMode and before drawing; otherwise the new modes do not reach the
    // context. The blend factor is left null and the sample mask enables all samples.
    void StateManager::CommitBlendState()
    {
        if (!m_Bound.BlendDirty)
            return;
        const D3D11_BLEND_DESC desc = BuildBlendDesc(m_Bound.Blend);
        m_Bound.BlendDirty = false;
        const auto state = m_Caches.FindOrCreateBlendState(desc, m_Bound.Blend);
        m_Context->OMSetBlendState(state.Get(), nullptr, 0xFFFFFFFFu);
    }

    void StateManager::GenerateMips(const UnknownPtr<ID3D11ShaderResourceView>& view)
    {
        // A null view is ignored.
        if (view)
            m_Context->GenerateMips(view.Get());
    }

    std::unique_ptr<IStateAPI> CreateStateManager()
    {
        // Wraps the global device and its immediate context. The result takes effect only once it
        // is passed to SetStateManager.
        return std::make_unique<StateManager>(GetDevice().Get(), GetImmediateContext().Get());
    }

    void SetStateManager(std::unique_ptr<IStateAPI> stateManager) { s_StateManager = std::move(stateManager); }
    bool HasStateManager() { return s_StateManager != nullptr; }

    // Throws std::bad_optional_access when no instance has been set; HasStateManager lets callers
    // check first.
    IStateAPI& GetStateManager()
    {
        if (!s_StateManager)
            throw std::bad_optional_access();
        return *s_StateManager;
    }
} // namespace Graphics
