#pragma once
// Internal to the D3D11 layer: shader stages, input layouts and class linkage.
//   ShaderOf<Interface>  one separable GL program per stage (glCreateShaderProgramv), made on the
//                        device thread; constant buffer b# is bound at uniform-buffer binding
//                        k_UboBase[stage] + #, and each texture/sampler pair gets its own GL unit.
//   InputLayout          element descriptions matched to the vertex stage's input signature by
//                        semantic; owns a vertex array object whose buffers the context binds.
#include "Platform/D3D11/D3D11Device.h"
#include "Platform/D3D11/D3D11ShaderRecord.h"

#include <memory>
#include <vector>

namespace D3D11Layer
{
    struct BoundPair
    {
        GLuint Unit;
        INT Texture;
        INT Sampler;
        // The dimension the stage declares for the texture: a view of another 2D dimension is
        // read through its alternate GL view (ShaderResourceView::GLNameFor).
        D3D_SRV_DIMENSION Dimension;
    };

    class Shader : public GLBacked
    {
    public:
        const ShaderRecord& Record() const { return *m_Record; }
        // Device thread; 0 when the GL program failed (the failure was posted).
        GLuint Program()
        {
            EnsureRealized();
            return m_Program;
        }
        const std::vector<BoundPair>& Pairs() const { return m_Pairs; }
        // Device thread: the program of the record's variant for merged draws, linked at the
        // first call; 0 when the stage has none or it failed (the failure was posted).
        GLuint MergeProgram();

    protected:
        Shader(Device& device, std::shared_ptr<const ShaderRecord> record);
        ~Shader();
        void Realize() override;

    private:
        Device& m_Device;
        std::shared_ptr<const ShaderRecord> m_Record;
        // The program of glsl with the record's bindings; its texture units go to pairs when given.
        GLuint Link(const std::string& glsl, std::vector<BoundPair>* pairs);

        GLuint m_Program = 0;
        GLuint m_MergeProgram = 0;
        bool m_MergeLinked = false;
        std::vector<BoundPair> m_Pairs;
    };

    template <class Interface, UINT StageIndex> class ShaderOf final : public ChildImpl<Interface>, public Shader
    {
    public:
        static HRESULT Create(Device& device, const void* bytecode, SIZE_T length, ShaderOf** out);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<ShaderOf, Interface, ID3D11DeviceChild, IUnknown>(this, riid);
        }

    private:
        ShaderOf(Device& device, std::shared_ptr<const ShaderRecord> record);
    };
    using VertexShader = ShaderOf<ID3D11VertexShader, 0>;
    using GeometryShader = ShaderOf<ID3D11GeometryShader, 1>;
    using PixelShader = ShaderOf<ID3D11PixelShader, 2>;

    class InputLayout final : public ChildImpl<ID3D11InputLayout>, public GLBacked
    {
    public:
        struct Attribute
        {
            GLuint Location;
            UINT Slot;
            UINT Offset;
            DXGI_FORMAT Format;
            bool PerInstance;
            UINT StepRate;
        };
        static HRESULT Create(Device& device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                              const void* bytecode, SIZE_T length, InputLayout** out);
        ~InputLayout() override;
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<InputLayout, ID3D11InputLayout, ID3D11DeviceChild, IUnknown>(this, riid);
        }
        // Device thread.
        GLuint VertexArray()
        {
            EnsureRealized();
            return m_Vao;
        }
        // Bit i set: the layout reads vertex buffer slot i.
        UINT SlotMask() const { return m_SlotMask; }

    protected:
        void Realize() override;
        void OnDebugNameChanged() override;

    private:
        InputLayout(Device& device, std::vector<Attribute> attributes);
        std::vector<Attribute> m_Attributes;
        UINT m_SlotMask = 0;
        GLuint m_Vao = 0;
    };

    class ClassLinkage final : public ChildImpl<ID3D11ClassLinkage>
    {
    public:
        explicit ClassLinkage(Device& device)
            : ChildImpl(&device, "ID3D11ClassLinkage", D3D11_MESSAGE_ID_LIVE_CLASSLINKAGE)
        {
        }
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<ClassLinkage, ID3D11ClassLinkage, ID3D11DeviceChild, IUnknown>(this, riid);
        }
    };
} // namespace D3D11Layer
