// The immediate context's getters: the state a pass (the developer tools' renderer) saves before
// it draws and binds again afterwards. Each object comes with one new reference. The viewport
// and the scissor rectangle are read back from GL, which holds them as the setters left them.
#include "Platform/D3D11/D3D11DeviceContext.h"

#include <algorithm>
#include <iterator>

namespace D3D11Layer
{
    namespace
    {
        template <class T, class Out> void GetShader(const Ref<T>& shader, Out** out, UINT* count)
        {
            if (out)
            {
                if (shader)
                    shader->AddRefImpl();
                *out = shader.Get();
            }
            // Class instances are never used.
            if (count)
                *count = 0;
        }

        // Direct3D's getter shape: a null array asks for the count, else at most *count are copied.
        template <class T> void GetOne(UINT* count, T* out, bool held, const T& value)
        {
            if (!count)
                return;
            if (out && *count > 0 && held)
                out[0] = value;
            *count = out ? std::min<UINT>(*count, held ? 1 : 0) : (held ? 1 : 0);
        }
    } // namespace

    void DeviceContext::IAGetInputLayout(ID3D11InputLayout** layout)
    {
        if (layout)
            *layout = NewRef(m_Layout);
    }

    void DeviceContext::IAGetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer** buffers, UINT* strides,
                                           UINT* offsets)
    {
        for (UINT i = 0; i < count; ++i)
        {
            const UINT slot = startSlot + i;
            const VertexBinding none{};
            const VertexBinding& b = slot < m_VertexBuffers.size() ? m_VertexBuffers[slot] : none;
            if (buffers)
                buffers[i] = NewRef(b.Buf);
            if (strides)
                strides[i] = b.Stride;
            if (offsets)
                offsets[i] = b.Offset;
        }
    }

    void DeviceContext::IAGetIndexBuffer(ID3D11Buffer** buffer, DXGI_FORMAT* format, UINT* offset)
    {
        if (buffer)
            *buffer = NewRef(m_IndexBuffer);
        if (format)
            *format = !m_IndexBuffer                   ? DXGI_FORMAT_UNKNOWN
                      : m_IndexType == GL_UNSIGNED_INT ? DXGI_FORMAT_R32_UINT
                                                       : DXGI_FORMAT_R16_UINT;
        if (offset)
            *offset = m_IndexOffset;
    }

    void DeviceContext::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology)
    {
        if (topology)
            *topology = m_Topology;
    }

    void DeviceContext::VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance**, UINT* count)
    {
        GetShader(m_VS, shader, count);
    }

    void DeviceContext::GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance**, UINT* count)
    {
        GetShader(m_GS, shader, count);
    }

    void DeviceContext::PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance**, UINT* count)
    {
        GetShader(m_PS, shader, count);
    }

    void DeviceContext::RSGetState(ID3D11RasterizerState** state)
    {
        if (state)
            *state = NewRef(m_Rasterizer);
    }

    void DeviceContext::RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports)
    {
        // GL always has viewport 0.
        D3D11_VIEWPORT viewport{};
        if (count && viewports && *count > 0)
        {
            m_Device.MakeCurrent();
            GLfloat v[4] = {};
            GLdouble depth[2] = {};
            glGetFloati_v(GL_VIEWPORT, 0, v);
            glGetDoublei_v(GL_DEPTH_RANGE, 0, depth);
            viewport = {v[0], v[1], v[2], v[3], FLOAT(depth[0]), FLOAT(depth[1])};
        }
        GetOne(count, viewports, true, viewport);
    }

    void DeviceContext::RSGetScissorRects(UINT* count, D3D11_RECT* rects)
    {
        // Setting no rectangle leaves an empty box at the origin: that reads as none.
        m_Device.MakeCurrent();
        GLint box[4] = {};
        glGetIntegeri_v(GL_SCISSOR_BOX, 0, box);
        const bool held = box[0] != 0 || box[1] != 0 || box[2] != 0 || box[3] != 0;
        GetOne(count, rects, held, D3D11_RECT{box[0], box[1], box[0] + box[2], box[1] + box[3]});
    }

    void DeviceContext::OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask)
    {
        if (state)
            *state = NewRef(m_Blend);
        if (blendFactor)
            std::copy(std::begin(m_BlendFactor), std::end(m_BlendFactor), blendFactor);
        if (sampleMask)
            *sampleMask = 0xffffffffu;
    }

    void DeviceContext::OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef)
    {
        if (state)
            *state = NewRef(m_DepthStencil);
        if (stencilRef)
            *stencilRef = m_StencilRef;
    }
} // namespace D3D11Layer
