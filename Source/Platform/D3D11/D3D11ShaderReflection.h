/*
 * Declares the reflection object tree. ShaderReflection is a COM object built on ComImpl; it owns
 * the record and a vector of constant buffers. Each buffer owns its variables, and each variable
 * owns its type tree. The child interfaces are elements of these vectors and are handed out by
 * address.
 */
#pragma once
// Internal to the D3D11 layer: ID3D11ShaderReflection over a stage's embedded reflection record.
// The constant-buffer, variable and type objects belong to the reflection object and live as
// long as it does; out-of-range look-ups return shared "invalid" objects whose GetDesc fails,
// as the real interface does.
#include "Platform/D3D11/D3D11Object.h"
#include "Platform/D3D11/D3D11ShaderRecord.h"

#include <memory>
#include <vector>

namespace D3D11Layer
{
    class ReflectionType final : public ID3D11ShaderReflectionType
    {
    public:
        explicit ReflectionType(const ShaderType* type);
        HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* desc) override;
        ID3D11ShaderReflectionType* GetMemberTypeByIndex(UINT index) override;
        LPCSTR GetMemberTypeName(UINT index) override;

    private:
        // Points into the record; null marks the shared invalid type.
        const ShaderType* m_Type;
        // Holds one child per member. It is built in the constructor and never resized afterwards,
        // so pointers into it stay valid.
        std::vector<ReflectionType> m_Members;
    };

    class ReflectionVariable final : public ID3D11ShaderReflectionVariable
    {
    public:
        explicit ReflectionVariable(const ShaderVariable* variable);
        HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* desc) override;
        ID3D11ShaderReflectionType* GetType() override { return &m_Type; }

    private:
        const ShaderVariable* m_Variable;
        // Held by value, so GetType can return its address without allocating.
        ReflectionType m_Type;
    };

    class ReflectionConstantBuffer final : public ID3D11ShaderReflectionConstantBuffer
    {
    public:
        explicit ReflectionConstantBuffer(const ShaderCBuffer* buffer);
        HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* desc) override;
        ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT index) override;
        ID3D11ShaderReflectionVariable* GetVariableByName(LPCSTR name) override;

    private:
        const ShaderCBuffer* m_Buffer;
        // Filled once in the constructor in the same order as the record's variables; name
        // look-ups rely on that order.
        std::vector<ReflectionVariable> m_Variables;
    };

    class ShaderReflection final : public ComImpl<ID3D11ShaderReflection>
    {
    public:
        explicit ShaderReflection(std::shared_ptr<const ShaderRecord> record);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<ShaderReflection, ID3D11ShaderReflection, IUnknown>(this, riid);
        }
        HRESULT GetDesc(D3D11_SHADER_DESC* desc) override;
        ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) override;
        ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) override;
        HRESULT GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) override;
        HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) override;
        HRESULT GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) override;

    private:
        // Keeps the record alive, and with it every string and sub-object that m_Buffers refers
        // to.
        std::shared_ptr<const ShaderRecord> m_Record;
        std::vector<ReflectionConstantBuffer> m_Buffers;
    };
} // namespace D3D11Layer
