/*
 * Implements ID3D11ShaderReflection on top of a parsed ShaderRecord. D3DReflect parses the blob
 * and wraps it in a ShaderReflection, which builds one ReflectionConstantBuffer per cbuffer. Each
 * buffer builds its ReflectionVariable objects, and each variable builds its ReflectionType tree;
 * all of them point into the shared record. Every string and pointer handed out therefore stays
 * valid while the reflection object holds the record. Look-ups past the end return shared static
 * objects built on null, whose GetDesc returns E_FAIL and whose own look-ups lead back to invalid
 * objects.
 */
#include "Platform/D3D11/D3D11ShaderReflection.h"

#include <cstring>

namespace D3D11Layer
{
    namespace
    {
        // These function-local statics are created once, on first use, and are shared by every
        // reflection object. Because they wrap null, a look-up on one of them returns an invalid
        // object again.
        ReflectionType& InvalidType()
        {
            static ReflectionType type(nullptr);
            return type;
        }
        ReflectionVariable& InvalidVariable()
        {
            static ReflectionVariable variable(nullptr);
            return variable;
        }
        ReflectionConstantBuffer& InvalidBuffer()
        {
            static ReflectionConstantBuffer buffer(nullptr);
            return buffer;
        }

        // Fills a signature description from a parameter. SemanticName points into the record's
        // string, so it is valid only while the record is held. ReadWriteMask copies Mask
        // unchanged.
        void Describe(const ShaderParameter& p, D3D11_SIGNATURE_PARAMETER_DESC* desc)
        {
            *desc = {};
            desc->SemanticName = p.Semantic.c_str();
            desc->SemanticIndex = p.Index;
            desc->Register = p.Location;
            desc->SystemValueType = p.SystemValue;
            desc->ComponentType = p.ComponentType;
            desc->Mask = p.Mask;
            desc->ReadWriteMask = p.Mask;
        }
    } // namespace

    // Creates one child per member in member order, so GetMemberTypeByIndex(i) matches Members[i].
    // The vector is never changed after construction, so the addresses handed out stay valid.
    ReflectionType::ReflectionType(const ShaderType* type) : m_Type(type)
    {
        if (type)
            m_Members.reserve(type->Members.size());
        if (type)
            for (const ShaderType& member : type->Members)
                m_Members.emplace_back(&member);
    }

    // The member count comes from the Members vector, and Name points into the record.
    HRESULT ReflectionType::GetDesc(D3D11_SHADER_TYPE_DESC* desc)
    {
        if (!m_Type || !desc)
            return E_FAIL;
        *desc = {m_Type->Class,   m_Type->Type,        m_Type->Rows,
                 m_Type->Columns, m_Type->Elements,    static_cast<UINT>(m_Type->Members.size()),
                 m_Type->Offset,  m_Type->Name.c_str()};
        return S_OK;
    }

    ID3D11ShaderReflectionType* ReflectionType::GetMemberTypeByIndex(UINT index)
    {
        return m_Type && index < m_Members.size() ? &m_Members[index] : &InvalidType();
    }

    // Unlike the other look-ups, an out-of-range index returns null here, not an invalid object.
    LPCSTR ReflectionType::GetMemberTypeName(UINT index)
    {
        return m_Type && index < m_Type->MemberNames.size() ? m_Type->MemberNames[index].c_str() : nullptr;
    }

    // For a null variable, m_Type also wraps null, so GetType on the invalid variable yields a
    // type whose GetDesc fails.
    ReflectionVariable::ReflectionVariable(const ShaderVariable* variable)
        : m_Variable(variable), m_Type(variable ? &variable->Type : nullptr)
    {
    }

    HRESULT ReflectionVariable::GetDesc(D3D11_SHADER_VARIABLE_DESC* desc)
    {
        if (!m_Variable || !desc)
            return E_FAIL;
        *desc = {};
        desc->Name = m_Variable->Name.c_str();
        desc->StartOffset = m_Variable->Offset;
        desc->Size = m_Variable->Size;
        // Every variable is reported as used, whatever the shader actually does with it.
        desc->uFlags = D3D_SVF_USED;
        desc->StartTexture = desc->StartSampler = 0xffffffffu;
        return S_OK;
    }

    ReflectionConstantBuffer::ReflectionConstantBuffer(const ShaderCBuffer* buffer) : m_Buffer(buffer)
    {
        if (buffer)
            m_Variables.reserve(buffer->Variables.size());
        if (buffer)
            for (const ShaderVariable& v : buffer->Variables)
                m_Variables.emplace_back(&v);
    }

    // The buffer type is always D3D_CT_CBUFFER and the flags are always 0.
    HRESULT ReflectionConstantBuffer::GetDesc(D3D11_SHADER_BUFFER_DESC* desc)
    {
        if (!m_Buffer || !desc)
            return E_FAIL;
        *desc = {m_Buffer->Name.c_str(), D3D_CT_CBUFFER, static_cast<UINT>(m_Buffer->Variables.size()), m_Buffer->Size,
                 0};
        return S_OK;
    }

    ID3D11ShaderReflectionVariable* ReflectionConstantBuffer::GetVariableByIndex(UINT index)
    {
        return m_Buffer && index < m_Variables.size() ? &m_Variables[index] : &InvalidVariable();
    }

    // Searches linearly for an exact, case-sensitive name; with duplicate names the first match
    // wins. The index maps directly into m_Variables because both vectors were filled in the same
    // order.
    ID3D11ShaderReflectionVariable* ReflectionConstantBuffer::GetVariableByName(LPCSTR name)
    {
        if (m_Buffer && name)
            for (size_t i = 0; i < m_Buffer->Variables.size(); ++i)
                if (m_Buffer->Variables[i].Name == name)
                    return &m_Variables[i];
        return &InvalidVariable();
    }

    // m_Record must not be null, because it is dereferenced here.
    ShaderReflection::ShaderReflection(std::shared_ptr<const ShaderRecord> record)
        : ComImpl("ID3D11ShaderReflection", D3D11_MESSAGE_ID_UNKNOWN), m_Record(std::move(record))
    {
        m_Buffers.reserve(m_Record->CBuffers.size());
        for (const ShaderCBuffer& cb : m_Record->CBuffers)
            m_Buffers.emplace_back(&cb);
    }

    HRESULT ShaderReflection::GetDesc(D3D11_SHADER_DESC* desc)
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = {};
        // Shader model 5.0 version token: program type in the high word.
        constexpr UINT programType[3] = {1, 2, 0};
        // Stage is at most 2 after Parse, so the table index is in range. For example, a vertex
        // stage (0) gives (1 << 16) | 0x50 = 0x10050.
        desc->Version = (programType[m_Record->Stage] << 16) | 0x50;
        desc->Creator = "Rattle Cage shader build (glslang + SPIRV-Cross)";
        desc->ConstantBuffers = static_cast<UINT>(m_Record->CBuffers.size());
        desc->BoundResources = static_cast<UINT>(m_Record->Resources.size());
        desc->InputParameters = static_cast<UINT>(m_Record->Inputs.size());
        desc->OutputParameters = static_cast<UINT>(m_Record->Outputs.size());
        return S_OK;
    }

    ID3D11ShaderReflectionConstantBuffer* ShaderReflection::GetConstantBufferByIndex(UINT index)
    {
        return index < m_Buffers.size() ? &m_Buffers[index] : &InvalidBuffer();
    }

    // Uses the same exact-name search as GetVariableByName; a null name returns the invalid
    // buffer.
    ID3D11ShaderReflectionConstantBuffer* ShaderReflection::GetConstantBufferByName(LPCSTR name)
    {
        if (name)
            for (size_t i = 0; i < m_Record->CBuffers.size(); ++i)
                if (m_Record->CBuffers[i].Name == name)
                    return &m_Buffers[i];
        return &InvalidBuffer();
    }

    // Unlike the buffer look-ups, an out-of-range index here returns E_INVALIDARG instead of an
    // invalid object.
    HRESULT ShaderReflection::GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc)
    {
        if (!desc || index >= m_Record->Resources.size())
            return E_INVALIDARG;
        const ShaderResource& r = m_Record->Resources[index];
        *desc = {};
        desc->Name = r.Name.c_str();
        desc->Type = r.Kind;
        desc->BindPoint = r.Register;
        desc->BindCount = r.Count;
        desc->Dimension = r.Dimension;
        desc->ReturnType = r.Kind == D3D_SIT_TEXTURE ? 5 : 0; // D3D_RETURN_TYPE_FLOAT
        desc->NumSamples = r.Kind == D3D_SIT_TEXTURE ? 0xffffffffu : 0;
        return S_OK;
    }

    HRESULT ShaderReflection::GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
    {
        if (!desc || index >= m_Record->Inputs.size())
            return E_INVALIDARG;
        Describe(m_Record->Inputs[index], desc);
        return S_OK;
    }

    HRESULT ShaderReflection::GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
    {
        if (!desc || index >= m_Record->Outputs.size())
            return E_INVALIDARG;
        Describe(m_Record->Outputs[index], desc);
        return S_OK;
    }
} // namespace D3D11Layer

// Only ID3D11ShaderReflection can be requested. *reflector is cleared first, so every failure
// leaves it null. Parse errors are reduced to E_INVALIDARG and their message is dropped.
HRESULT D3DReflect(const void* srcData, SIZE_T srcDataSize, REFIID riid, void** reflector)
{
    if (!reflector)
        return E_INVALIDARG;
    *reflector = nullptr;
    if (!(riid == IID_ID3D11ShaderReflection))
        return E_NOINTERFACE;
    std::string error;
    std::shared_ptr<const D3D11Layer::ShaderRecord> record =
        D3D11Layer::ShaderRecord::Parse(srcData, srcDataSize, error);
    if (!record)
        return E_INVALIDARG;
    auto* reflection = new (std::nothrow) D3D11Layer::ShaderReflection(std::move(record));
    if (!reflection)
        return E_OUTOFMEMORY;
    *reflector = static_cast<ID3D11ShaderReflection*>(reflection);
    return S_OK;
}
