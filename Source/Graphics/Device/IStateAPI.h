#pragma once
// Graphics::IStateAPI: the one way the program sets Direct3D 11 pipeline state (the renderer's
// draw path, shader parameters and material textures, render targets, texture uploads). Its
// only implementation, StateManager, mirrors what is bound on the immediate context and skips
// every call that would bind what is already bound, counting requests and effective changes
// into the renderer's FrameStats. The blend state is deferred until CommitBlendState, right
// before each draw.
//
// Order per frame: BeginFrame (forgets the mirror, so the first request of each kind reaches
// Direct3D), SetStats with the freshly zeroed statistics, then per draw the setters it needs,
// CommitBlendState and the draw call. Main (rendering) thread only.
//
// Objects are passed as typed holders, so the interface each operation needs is checked when
// the call is compiled. Limits: 8 render targets; per stage 16 samplers, 14 constant buffers
// and 128 shader resource views. A stage above Pixel, a slot above its limit or a render-target
// index of 8 or more throws std::out_of_range.
#include "Graphics/Device/RenderStateDesc.h"
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Meshes/IMesh.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <utility>

namespace Graphics
{
    struct FrameStats;
    class TextureBuffer;
    class TextureData;
    class Texture;
    class Material;
    template <class T> class MaterialParam;
    class Texture2DMaterialParams;
    struct ResourceSnapshot;
    struct CTexture2D;

    enum class ShaderStageType : std::uint8_t
    {
        Vertex = 0,
        Geometry = 1,
        Pixel = 2,
    };

    enum class IndexFormat : std::uint8_t
    {
        Index16 = 0,
        Index32 = 1,
    };

    class IStateAPI
    {
    public:
        static constexpr std::uint32_t MaxRenderTargets = 8;
        static constexpr std::int32_t SamplerSlots = 16;
        static constexpr std::int32_t ConstantBufferSlots = 14;
        static constexpr std::int32_t TextureSlots = 128;

        virtual ~IStateAPI() = default;

        // Returns every mirrored binding to unknown and binds the default values buffer on input
        // slot 1. The caches and the statistics pointer stay.
        virtual void BeginFrame() = 0;
        // Null: counts go to a private record nobody reads.
        virtual void SetStats(FrameStats* stats) = 0;

        // Recorded only; CommitBlendState binds the blend state of all eight targets.
        virtual void SetBlendMode(BlendMode mode, std::uint8_t renderTarget) = 0;
        virtual void SetDepthStencilState(const DepthStencilDesc& desc) = 0;
        // The recorded descriptor, or the default one while none is recorded.
        virtual DepthStencilDesc GetDepthStencilState() const = 0;
        virtual void SetRasterizerState(const RasterizerDesc& desc) = 0;
        virtual RasterizerDesc GetRasterizerState() const = 0;
        // Codes above Triangles are ignored.
        virtual void SetPrimitiveTopology(PrimitiveType topology) = 0;
        // Writes the bytes into the stage's constant buffer of the slot (grown when needed) and
        // binds it. A negative slot does nothing; a failed Map writes nothing.
        virtual void SetConstantBufferData(ShaderStageType stage, std::int32_t slot, const void* bytes,
                                           std::uint32_t count) = 0;
        // Null unbinds. A negative slot returns false; otherwise true.
        virtual bool SetTexture(ShaderStageType stage, std::int32_t slot,
                                const UnknownPtr<ID3D11ShaderResourceView>& view) = 0;
        // A negative slot does nothing.
        virtual void SetSampler(ShaderStageType stage, std::int32_t slot, const SamplerDesc& desc) = 0;
        // The stage's Direct3D shader object (a vertex, geometry or pixel shader); null unbinds.
        virtual void SetShader(ShaderStageType stage, const UnknownPtr<ID3D11DeviceChild>& shader) = 0;
        virtual void SetInputLayout(const UnknownPtr<ID3D11InputLayout>& layout) = 0;
        virtual UnknownPtr<ID3D11InputLayout> GetInputLayout() const = 0;
        // Input slot 0.
        virtual void SetVertexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, std::uint32_t stride,
                                     std::uint32_t offset) = 0;
        // Writes the bytes over the start of the buffer (which must exist), replacing it in the
        // caller's holder by one 1024 bytes larger than needed when it is too small. False, with
        // nothing written, when the size does not fit a buffer, growing fails or Map fails.
        virtual bool UpdateBufferData(UnknownPtr<ID3D11Buffer>& buffer, const void* bytes, std::uint64_t count) = 0;
        // Uploads every level and slice of the buffer. False when the upload was refused or failed
        // (with an error line).
        virtual bool UpdateTexture(const UnknownPtr<ID3D11Resource>& texture, TextureBuffer& pixels) = 0;
        // Formats above Index32 are ignored.
        virtual void SetIndexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, IndexFormat format,
                                    std::uint32_t offset) = 0;
        // Asks the context (not the mirror) for the first bound render target and, when `depth`
        // is given, the depth-stencil view.
        virtual UnknownPtr<ID3D11RenderTargetView> GetRenderTargets(UnknownPtr<ID3D11DepthStencilView>* depth) = 0;
        // More than 8 views: a warning, and the first 8 are bound. Shader-resource bindings of the
        // new targets' resources are forgotten (Direct3D unbinds them).
        virtual void SetRenderTargets(const UnknownPtr<ID3D11RenderTargetView>* first,
                                      const UnknownPtr<ID3D11RenderTargetView>* end,
                                      const UnknownPtr<ID3D11DepthStencilView>& depth) = 0;
        // Clears depth when `depth` is given and stencil (its low 8 bits) when `stencil` is given.
        virtual void ClearDepthStencil(const UnknownPtr<ID3D11DepthStencilView>& view, const float* depth,
                                       const std::uint32_t* stencil) = 0;
        virtual void ClearRenderTarget(const UnknownPtr<ID3D11RenderTargetView>& view, const glm::vec4& color) = 0;
        // Corners in pixels with y growing downward: `first` the lower-left, `second` the
        // upper-right corner.
        virtual void SetViewport(glm::vec2 first, glm::vec2 second, float minDepth, float maxDepth) = 0;
        // Binds the blend state of the recorded modes when one changed since the last commit.
        virtual void CommitBlendState() = 0;
        virtual void GenerateMips(const UnknownPtr<ID3D11ShaderResourceView>& view) = 0;

        // ---- Material textures (pixel stage; TextureBinding.cpp) ----
        // The material's texture of `param` (its value or default) to the pixel-shader slot. The
        // snapshot taken (marking the texture used) goes to `snapshot` in every case. False for a
        // negative slot, a texture without configuration or data, or a refused bind. With
        // r_spew_error_textures set, binding the error texture is warned about.
        bool SetTexture(std::int32_t slot, const Material& material, const MaterialParam<Texture>& param,
                        ResourceSnapshot& snapshot);
        // The data's view to the pixel-shader slot.
        bool BindTextureData(std::int32_t slot, const TextureData& data);
        // The handle's loaded data to the pixel-shader slot; false without configuration or data.
        bool BindTexture(std::int32_t slot, const Texture& texture);
        // A texture group: its texture to slots.first, its frame settings and the texture's
        // channel swizzles into the block, and (slots.second not negative) a sampler built from
        // the group to slots.second. False, with the block untouched and no sampler bound, when
        // the texture cannot be bound.
        bool BindMaterialTexture(std::pair<std::int32_t, std::int32_t> slots, CTexture2D& block,
                                 const Material& material, const Texture2DMaterialParams& group);
    };

    // A new state cache on the program's device and immediate context.
    std::unique_ptr<IStateAPI> CreateStateManager();

    // The program-wide instance that every user reads. GetStateManager throws
    // std::bad_optional_access while there is none.
    void SetStateManager(std::unique_ptr<IStateAPI> stateManager);
    bool HasStateManager();
    IStateAPI& GetStateManager();
} // namespace Graphics
