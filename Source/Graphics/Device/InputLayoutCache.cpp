/*
 * Builds Direct3D 11 input layouts for a vertex shader from a mesh's enabled attributes and caches
 * them by their attribute-and-offset list. FindOrCreate fills a reused key from the attribute
 * states and returns the cached layout when that key was seen before. Otherwise it calls
 * CreateInputLayout, which asks DescribeInputLayout for one element per shader input and creates
 * the layout on the program's device. Each input is matched to a carried attribute by semantic
 * name, and unmatched inputs are pointed at the default values buffer. The element list is then
 * moved into a small reference-counted object stored as the layout's private data, so the name
 * pointers it holds stay valid.
 */
#include "Graphics/Device/InputLayoutCache.h"

#include "Graphics/Device/GraphicsDevice.h"
#include "Utility/TypeIndex.h"

#include <atomic>
#include <cstring>

namespace Graphics::detail
{
    namespace
    {
        // Keeps the element list (and so the semantic-name pointers into the attributes' and the
        // shader's strings) alive as long as the layout it was made for.
        class InputLayoutDesc final : public IUnknown
        {
        public:
            explicit InputLayoutDesc(std::vector<D3D11_INPUT_ELEMENT_DESC> elements) : m_Elements(std::move(elements))
            {
            }

            // Answers only IUnknown and InputLayoutDescId, handing out this object with an added
            // reference; any other interface gets a null pointer and E_NOINTERFACE.
            HRESULT QueryInterface(REFIID riid, void** object) override
            {
                if (!object)
                    return E_POINTER;
                if (riid == IID_IUnknown || riid == InputLayoutDescId)
                {
                    AddRef();
                    *object = this;
                    return S_OK;
                }
                *object = nullptr;
                return E_NOINTERFACE;
            }
            ULONG AddRef() override { return m_References.fetch_add(1, std::memory_order_relaxed) + 1; }
            // The count starts at 1 for the creator; the release that brings it to 0 deletes the
            // object, and acq_rel ordering makes other holders' writes visible to the deleting
            // thread.
            ULONG Release() override
            {
                const ULONG left = m_References.fetch_sub(1, std::memory_order_acq_rel) - 1;
                if (left == 0)
                    delete this;
                return left;
            }

        private:
            std::vector<D3D11_INPUT_ELEMENT_DESC> m_Elements;
            std::atomic<ULONG> m_References{1};
        };

        // Maps a float component count to the 32-bit float format of that width; a count outside 1
        // to 4 gives DXGI_FORMAT_UNKNOWN.
        DXGI_FORMAT FloatFormat(std::uint32_t count)
        {
            switch (count)
            {
            case 1:
                return DXGI_FORMAT_R32_FLOAT;
            case 2:
                return DXGI_FORMAT_R32G32_FLOAT;
            case 3:
                return DXGI_FORMAT_R32G32B32_FLOAT;
            case 4:
                return DXGI_FORMAT_R32G32B32A32_FLOAT;
            default:
                return DXGI_FORMAT_UNKNOWN;
            }
        }

        // Format of a reflected shader parameter: type 1 float, 2 signed, 3 unsigned, 32 bits per
        // component. The count is checked first because it indexes the tables: type 2 with count 3
        // reads sint[2], R32G32B32_SINT, while count 0 or 5, or type 0, gives DXGI_FORMAT_UNKNOWN.
        DXGI_FORMAT ParameterFormat(std::uint8_t type, std::uint8_t count)
        {
            static constexpr DXGI_FORMAT sint[] = {DXGI_FORMAT_R32_SINT, DXGI_FORMAT_R32G32_SINT,
                                                   DXGI_FORMAT_R32G32B32_SINT, DXGI_FORMAT_R32G32B32A32_SINT};
            static constexpr DXGI_FORMAT uint[] = {DXGI_FORMAT_R32_UINT, DXGI_FORMAT_R32G32_UINT,
                                                   DXGI_FORMAT_R32G32B32_UINT, DXGI_FORMAT_R32G32B32A32_UINT};
            if (count < 1 || count > 4)
                return DXGI_FORMAT_UNKNOWN;
            switch (type)
            {
            case 1:
                return FloatFormat(count);
            case 2:
                return sint[count - 1];
            case 3:
                return uint[count - 1];
            default:
                return DXGI_FORMAT_UNKNOWN;
            }
        }

        // Looks only at the first GetRegistryCount entries and returns the first whose semantic
        // name equals `name`, or null, so among duplicate names the earliest registered wins.
        const VertexAttributeBase* FirstRegisteredNamed(const char* name)
        {
            const auto& attributes = VertexAttributeBase::GetRegistry().Attributes;
            const std::uint8_t count = VertexAttributeBase::GetRegistryCount();
            for (std::uint8_t i = 0; i < count; ++i)
                if (attributes[i]->m_SemanticName == name)
                    return attributes[i];
            return nullptr;
        }
    } // namespace

    UnknownPtr<ID3D11InputLayout> InputLayoutCache::FindOrCreate(const MeshBuilder::AttribState* const* states,
                                                                 std::size_t count, const VertexShaderInputs& shader)
    {
        // The scratch key is rebuilt in place, reusing its capacity; without the clear the
        // previous lookup's pairs would stay in front.
        m_Scratch.clear();
        for (std::size_t i = 0; i < count; ++i)
            m_Scratch.emplace_back(states[i]->m_Attribute, states[i]->m_Offset);
        // The map compares keys lexicographically over (attribute pointer, offset) pairs, so the
        // same attributes at other offsets or in another order get separate layouts.
        if (auto found = m_Layouts.find(m_Scratch); found != m_Layouts.end())
            return found->second;
        auto layout = CreateInputLayout(m_Scratch, shader);
        // The key is copied into the map, leaving m_Scratch free for the next call.
        m_Layouts.emplace(m_Scratch, layout);
        return layout;
    }

    InputLayoutElements DescribeInputLayout(const InputLayoutCache::Key& key, const VertexShaderInputs& shader)
    {
        InputLayoutElements out;
        out.DebugName = "CreateInputLayout(): ";
        const std::uint64_t floatIndex = Utility::TypeIndexOf<float>();
        for (const VertexShaderInputs::Parameter& parameter : shader.Parameters)
        {
            // A parameter without a semantic name is looked up as the empty name.
            const char* name = parameter.SemanticName ? parameter.SemanticName : "";
            D3D11_INPUT_ELEMENT_DESC element{};
            element.SemanticIndex = 0;
            const std::pair<const VertexAttributeBase*, std::uint32_t>* carried = nullptr;
            // The first key entry whose attribute has the input's name wins; entries with a null
            // attribute are skipped.
            for (const auto& pair : key)
                if (pair.first && pair.first->m_SemanticName == name)
                {
                    carried = &pair;
                    break;
                }
            if (carried)
            {
                const VertexAttributeBase& attribute = *carried->first;
                element.SemanticName = attribute.m_SemanticName.c_str();
                // Only float components get a format here; an attribute of another component type
                // leaves DXGI_FORMAT_UNKNOWN.
                element.Format = attribute.GetComponentTypeIndex() == floatIndex
                                     ? FloatFormat(attribute.GetComponentCount())
                                     : DXGI_FORMAT_UNKNOWN;
                element.InputSlot = 0;
                // The key's offset is the attribute's byte position within one vertex on slot 0.
                element.AlignedByteOffset = carried->second;
                const std::uint8_t stepRate = attribute.GetInstanceStepRate();
                // A nonzero step rate makes the attribute advance once per that many instances;
                // zero keeps it per vertex.
                element.InputSlotClass = stepRate ? D3D11_INPUT_PER_INSTANCE_DATA : D3D11_INPUT_PER_VERTEX_DATA;
                element.InstanceDataStepRate = stepRate;
                // Names are appended in shader-input order, carried ones as /NAME and defaulted
                // ones as /{{NAME}}, e.g. "CreateInputLayout(): /POSITION/{{COLOR}}".
                out.DebugName += '/';
                out.DebugName += attribute.m_SemanticName;
            }
            else
            {
                // Not carried: the format comes from the shader's reflected type, since no mesh
                // attribute describes it.
                const VertexAttributeBase* registered = FirstRegisteredNamed(name);
                element.SemanticName = name;
                element.Format = ParameterFormat(parameter.ComponentType, parameter.ComponentCount);
                element.InputSlot = 1;
                // A registered attribute's default sits 16 bytes past its defaults offset, e.g.
                // m_DefaultsOffset 12 gives byte 28.
                element.AlignedByteOffset = registered ? 16u + std::uint32_t(registered->m_DefaultsOffset) : 0u;
                element.InputSlotClass = D3D11_INPUT_PER_INSTANCE_DATA;
                element.InstanceDataStepRate = 0xFFFFFFFFu;
                out.DebugName += "/{{";
                out.DebugName += name;
                out.DebugName += "}}";
            }
            out.Elements.push_back(element);
        }
        return out;
    }

    UnknownPtr<ID3D11InputLayout> CreateInputLayout(const InputLayoutCache::Key& key, const VertexShaderInputs& shader)
    {
        InputLayoutElements described = DescribeInputLayout(key, shader);
        const UnknownPtr<ID3D11Device>& device = GetDevice();
        // Without code, code length or a device, null is returned and the device is never asked.
        if (!shader.Code || !shader.CodeLength || !device)
            return {};
        ID3D11InputLayout* created = nullptr;
        // Direct3D checks the elements against the input signature inside the shader code; a
        // mismatch or an unusable format fails the call and null is returned.
        if (FAILED(device->CreateInputLayout(described.Elements.data(), UINT(described.Elements.size()), shader.Code,
                                             shader.CodeLength, &created)))
            return {};
        auto layout = UnknownPtr<ID3D11InputLayout>::Attach(created);
        auto* desc = new InputLayoutDesc(std::move(described.Elements));
        // SetPrivateDataInterface takes its own reference to the object, which it holds until the
        // layout is destroyed.
        layout->SetPrivateDataInterface(InputLayoutDescId, desc);
        // Dropping the creation reference leaves the layout the only owner, so the element vector
        // and its semantic-name pointers live exactly as long as the layout.
        desc->Release();
        layout.SetDebugName(described.DebugName);
        return layout;
    }
} // namespace Graphics::detail
