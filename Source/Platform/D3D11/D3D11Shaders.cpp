/*
 * Creates the vertex, geometry and pixel shader objects and input layouts from shader blobs, and
 * turns them into OpenGL objects. The Create methods validate everything up front and report
 * failures through the device. They then hand the new object to device.RealizeOrQueue, which
 * decides when Realize runs to make the GL objects. A Shader links its GLSL into a separable
 * program, binds each cbuffer to a uniform block slot and each combined sampler to a texture unit.
 * It links a second program for merged draws only when first asked. An InputLayout matches the
 * element descriptions to the vertex stage's input signature and records one vertex attribute per
 * match for its vertex array object.
 */
#include "Platform/D3D11/D3D11Shaders.h"
#include "Platform/D3D11/D3D11Formats.h"

#include <new>
#include <string>
#include <strings.h>

namespace D3D11Layer
{
    namespace
    {
        // Per-stage tables indexed by Stage (0 vertex, 1 geometry, 2 pixel), matching the S
        // parameter of the explicit instantiations below.
        constexpr GLenum k_GLStage[k_StageCount] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};
        constexpr const char* k_StageType[k_StageCount] = {"ID3D11VertexShader", "ID3D11GeometryShader",
                                                           "ID3D11PixelShader"};
        constexpr const char* k_StageCall[k_StageCount] = {"CreateVertexShader", "CreateGeometryShader",
                                                           "CreatePixelShader"};
        constexpr D3D11_MESSAGE_ID k_StageLive[k_StageCount] = {D3D11_MESSAGE_ID_LIVE_VERTEXSHADER,
                                                                D3D11_MESSAGE_ID_LIVE_GEOMETRYSHADER,
                                                                D3D11_MESSAGE_ID_LIVE_PIXELSHADER};
        constexpr D3D11_MESSAGE_ID k_StageBad[k_StageCount] = {
            D3D11_MESSAGE_ID_CREATEVERTEXSHADER_INVALIDSHADERBYTECODE,
            D3D11_MESSAGE_ID_CREATEGEOMETRYSHADER_INVALIDSHADERBYTECODE,
            D3D11_MESSAGE_ID_CREATEPIXELSHADER_INVALIDSHADERBYTECODE};
    } // namespace

    Shader::Shader(Device& device, std::shared_ptr<const ShaderRecord> record)
        : m_Device(device), m_Record(std::move(record))
    {
    }

    // Tells the device to drop this object from its pending work, then hands any GL programs to
    // the device for deletion instead of deleting them directly.
    Shader::~Shader()
    {
        m_Device.ForgetPending(this);
        if (m_Program)
            m_Device.DeleteGL(GLKind::Program, m_Program);
        if (m_MergeProgram)
            m_Device.DeleteGL(GLKind::Program, m_MergeProgram);
    }

    // Links the main program and records its sampler units in m_Pairs; a failed link leaves
    // m_Program at 0.
    void Shader::Realize() { m_Program = Link(m_Record->Glsl, &m_Pairs); }

    // Links the merged-draw variant at most once. m_MergeLinked is set even when the link fails,
    // so a failing variant is not retried. While the stage has no merge GLSL, or Program() returns
    // 0, nothing is linked and 0 is returned.
    GLuint Shader::MergeProgram()
    {
        if (!m_MergeLinked && !m_Record->Merge.Glsl.empty() && Program())
        {
            m_MergeProgram = Link(m_Record->Merge.Glsl, nullptr);
            m_MergeLinked = true;
        }
        return m_MergeProgram;
    }

    GLuint Shader::Link(const std::string& glsl, std::vector<BoundPair>* pairs)
    {
        const ShaderRecord& r = *m_Record;
        const char* source = glsl.c_str();
        // glCreateShaderProgramv compiles and links in one step into a separable program, so
        // compile errors show up as a failed link.
        GLuint program = glCreateShaderProgramv(k_GLStage[r.Stage], 1, &source);
        GLint linked = 0;
        if (program)
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            // The log is capped at 4096 bytes and trimmed to the length GL reports. It stays empty
            // when no program was created.
            std::string log(4096, '\0');
            GLsizei length = 0;
            if (program)
                glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &length, log.data());
            log.resize(static_cast<size_t>(length));
            m_Device.Post(D3D11_MESSAGE_CATEGORY_COMPILATION, D3D11_MESSAGE_SEVERITY_ERROR, k_StageBad[r.Stage],
                          std::string("ID3D11Device::") + k_StageCall[r.Stage] + ": the GL program of stage \"" +
                              r.Name + "\" failed: " + log);
            if (program)
                glDeleteProgram(program);
            return 0;
        }
        // Each cbuffer's register maps to uniform block binding k_UboBase[Stage] + Register; for
        // example, register b2 of a pixel stage uses binding k_UboBase[2] + 2. Blocks that the
        // GLSL does not contain are skipped.
        for (const ShaderCBuffer& cb : r.CBuffers)
        {
            const GLuint index = glGetUniformBlockIndex(program, cb.Name.c_str());
            if (index != GL_INVALID_INDEX)
                glUniformBlockBinding(program, index, k_UboBase[r.Stage] + cb.Register);
        }
        // Texture units are handed out in Pairs order, starting at the stage's base. A pair whose
        // uniform is absent does not use up a unit, and pairs beyond the stage's k_UnitsPerStage
        // units are skipped. For example, with three pairs where the second uniform is missing,
        // the first gets the base unit and the third gets base + 1.
        GLuint unit = k_UnitBase[r.Stage];
        for (const ShaderSamplerPair& pair : r.Pairs)
        {
            const GLint location = glGetUniformLocation(program, pair.Uniform.c_str());
            if (location < 0 || unit >= k_UnitBase[r.Stage] + k_UnitsPerStage[r.Stage])
                continue;
            glProgramUniform1i(program, location, static_cast<GLint>(unit));
            D3D_SRV_DIMENSION dimension = D3D_SRV_DIMENSION_UNKNOWN;
            // If several texture resources share the register, the last one's dimension is kept;
            // with no match the dimension stays unknown.
            for (const ShaderResource& resource : r.Resources)
                if (resource.Kind == D3D_SIT_TEXTURE && static_cast<INT>(resource.Register) == pair.Texture)
                    dimension = resource.Dimension;
            // Only the main program records its pairs. The merge program sets its uniforms the
            // same way but records nothing.
            if (pairs)
                pairs->push_back({unit, pair.Texture, pair.Sampler, dimension});
            ++unit;
        }
        // A null pairs pointer marks the merge link, which gets the "(merged draws)" label.
        m_Device.LabelGL(GL_PROGRAM, program, pairs ? r.Name : r.Name + " (merged draws)");
        return program;
    }

    template <class I, UINT S>
    ShaderOf<I, S>::ShaderOf(Device& device, std::shared_ptr<const ShaderRecord> record)
        : ChildImpl<I>(&device, k_StageType[S], k_StageLive[S]), Shader(device, std::move(record))
    {
    }

    // Parses and checks the blob, then returns S_FALSE without creating anything when out is null,
    // so callers can validate only. Both validation errors go through device.Fail with the stage's
    // message id.
    template <class I, UINT S>
    HRESULT ShaderOf<I, S>::Create(Device& device, const void* bytecode, SIZE_T length, ShaderOf** out)
    {
        std::string error;
        std::shared_ptr<const ShaderRecord> record = ShaderRecord::Parse(bytecode, length, error);
        if (!record)
            return device.Fail(E_INVALIDARG, k_StageBad[S],
                               std::string("ID3D11Device::") + k_StageCall[S] + ": " + error);
        if (record->Stage != S)
            return device.Fail(E_INVALIDARG, k_StageBad[S],
                               std::string("ID3D11Device::") + k_StageCall[S] + ": the blob holds stage \"" +
                                   record->Name + "\" of another shader kind.");
        if (!out)
            return S_FALSE;
        // An allocation failure returns E_OUTOFMEMORY without posting a message.
        ShaderOf* shader = new (std::nothrow) ShaderOf(device, std::move(record));
        if (!shader)
            return E_OUTOFMEMORY;
        // The GL program is not linked here; RealizeOrQueue decides when Realize runs.
        device.RealizeOrQueue(shader);
        *out = shader;
        return S_OK;
    }

    // These are the only instantiations; S must equal the Stage value that Parse reads from the
    // blob.
    template class ShaderOf<ID3D11VertexShader, 0>;
    template class ShaderOf<ID3D11GeometryShader, 1>;
    template class ShaderOf<ID3D11PixelShader, 2>;

    // ------------------------------------------------------------------------------------------
    InputLayout::InputLayout(Device& device, std::vector<Attribute> attributes)
        : ChildImpl(&device, "ID3D11InputLayout", D3D11_MESSAGE_ID_LIVE_INPUTLAYOUT),
          m_Attributes(std::move(attributes))
    {
        // Create rejects slots at or above D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT, so the shift
        // stays in range. Each used input slot sets one bit.
        for (const Attribute& a : m_Attributes)
            m_SlotMask |= 1u << a.Slot;
    }

    InputLayout::~InputLayout()
    {
        GetOwner().ForgetPending(this);
        if (m_Vao)
            GetOwner().DeleteGL(GLKind::VertexArray, m_Vao);
    }

    HRESULT InputLayout::Create(Device& device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                                const void* bytecode, SIZE_T length, InputLayout** out)
    {
        const std::string call = "ID3D11Device::CreateInputLayout: ";
        std::string error;
        std::shared_ptr<const ShaderRecord> record = ShaderRecord::Parse(bytecode, length, error);
        // The layout is checked against a vertex stage's signature only. When parsing fails, the
        // message is the one Parse gave.
        if (!record || record->Stage != 0)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_MISSINGELEMENT,
                               call + (record ? "the bytecode is not a vertex stage." : error));
        if (count > 32 || (count && !elements))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_TOOMANYELEMENTS,
                               call + "NumElements must be 0 to 32 with a valid element array.");
        std::vector<Attribute> attributes;
        // Keeps a running end offset per input slot for D3D11_APPEND_ALIGNED_ELEMENT. For example,
        // if the first element in slot 0 sits at offset 0 with BlockBytes 12, an appended element
        // in slot 0 starts at 12, and if that one is 4 bytes, the next starts at 16.
        UINT nextOffset[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
        for (UINT i = 0; i < count; ++i)
        {
            const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
            const std::string which = "element " + std::to_string(i);
            if (!e.SemanticName || !*e.SemanticName)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_NULLSEMANTIC,
                                   call + which + " has no semantic name.");
            const FormatInfo* f = FindFormat(e.Format);
            if (!f || !f->Components)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_INVALIDFORMAT,
                                   call + which + " (" + e.SemanticName + ") has a format that is no vertex format.");
            if (e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_INVALIDSLOT,
                                   call + which + " uses an input slot above 31.");
            if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA && e.InputSlotClass != D3D11_INPUT_PER_INSTANCE_DATA)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_INVALIDINPUTSLOTCLASS,
                                   call + which + " has an invalid InputSlotClass.");
            if (e.InputSlotClass == D3D11_INPUT_PER_VERTEX_DATA && e.InstanceDataStepRate != 0)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_INVALIDSTEPRATECHANGE,
                                   call + which + " is per-vertex data with a step rate other than 0.");
            const UINT offset =
                e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? nextOffset[e.InputSlot] : e.AlignedByteOffset;
            // The running offset follows the last element of the slot in array order, including
            // elements that have explicit offsets.
            nextOffset[e.InputSlot] = offset + f->BlockBytes;
            // Matches on semantic index and on a case-insensitive name, skipping system values. An
            // element that no input uses adds no attribute, and an element that matches several
            // inputs adds one attribute for each.
            for (const ShaderParameter& p : record->Inputs)
                if (p.SystemValue == D3D_NAME_UNDEFINED && p.Index == e.SemanticIndex &&
                    strcasecmp(p.Semantic.c_str(), e.SemanticName) == 0)
                    attributes.push_back({p.Location, e.InputSlot, offset, e.Format,
                                          e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA, e.InstanceDataStepRate});
        }
        // Every non-system input needs an attribute at its location; otherwise creation fails,
        // naming the first missing input.
        for (const ShaderParameter& p : record->Inputs)
        {
            if (p.SystemValue != D3D_NAME_UNDEFINED)
                continue;
            bool found = false;
            for (const Attribute& a : attributes)
                found = found || a.Location == p.Location;
            if (!found)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_MISSINGELEMENT,
                                   call + "Input Signature element '" + p.Semantic + "' with index " +
                                       std::to_string(p.Index) + " of stage \"" + record->Name +
                                       "\" is missing from the element descriptions.");
        }
        // As with shaders, a null out only validates.
        if (!out)
            return S_FALSE;
        InputLayout* layout = new (std::nothrow) InputLayout(device, std::move(attributes));
        if (!layout)
            return E_OUTOFMEMORY;
        device.RealizeOrQueue(layout);
        *out = layout;
        return S_OK;
    }

    void InputLayout::Realize()
    {
        // Uses direct state access, so no vertex array binding is changed.
        glCreateVertexArrays(1, &m_Vao);
        for (const Attribute& a : m_Attributes)
        {
            // Create accepted only formats that FindFormat knows, so the dereference finds an
            // entry.
            const FormatInfo& f = *FindFormat(a.Format);
            glEnableVertexArrayAttrib(m_Vao, a.Location);
            if (f.Integer)
                glVertexArrayAttribIFormat(m_Vao, a.Location, f.Components, f.AttribType, a.Offset);
            else
                glVertexArrayAttribFormat(m_Vao, a.Location, f.Components, f.AttribType,
                                          f.Normalized ? GL_TRUE : GL_FALSE, a.Offset);
            // The input slot is used directly as the GL binding index. The divisor is set per
            // binding, so when several attributes share a slot, the last one's setting stands.
            glVertexArrayAttribBinding(m_Vao, a.Location, a.Slot);
            // Step rate 0 on instance data: every instance reads element 0.
            glVertexArrayBindingDivisor(m_Vao, a.Slot, a.PerInstance ? (a.StepRate ? a.StepRate : 0xffffffffu) : 0);
        }
        // Applies any debug name that was set before the vertex array existed.
        OnDebugNameChanged();
    }

    // Does nothing until Realize has made the vertex array; Realize calls it again to catch up.
    void InputLayout::OnDebugNameChanged()
    {
        if (IsRealized() && m_Vao)
            GetOwner().LabelGL(GL_VERTEX_ARRAY, m_Vao, DebugName());
    }
} // namespace D3D11Layer
