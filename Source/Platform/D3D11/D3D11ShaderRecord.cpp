/*
 * Turns a shader blob into a ShaderRecord that cannot be changed after parsing. Parse checks the
 * 20-byte header and the declared lengths, and copies the GLSL text that follows the reflection
 * record. It then reads the JSON record with RapidJSON into the record's vectors. Small look-up
 * helpers return a fallback when a key is missing or has the wrong JSON type, so an absent field
 * never fails the parse; only a bad header, lengths that are too long or malformed JSON do.
 * ParseType recurses through struct members, and ParseParameters serves both the input and the
 * output signatures.
 */
#include "Platform/D3D11/D3D11ShaderRecord.h"

#include <rapidjson/document.h>

#include <cstring>

namespace D3D11Layer
{
    namespace
    {
        using Json = rapidjson::Value;

        // Reads an unsigned member. A missing key, a negative number or any value that is not an
        // integer gives fallback; for example, {"rows": -1} yields the default 1 in ParseType.
        UINT U(const Json& o, const char* key, UINT fallback = 0)
        {
            auto it = o.FindMember(key);
            return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : fallback;
        }
        // Signed counterpart of U with -1 as its default. It is used for register pairs, so an
        // absent texture or sampler reads as -1.
        INT I(const Json& o, const char* key, INT fallback = -1)
        {
            auto it = o.FindMember(key);
            return it != o.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
        }
        // A missing value or one that is not a string gives an empty string.
        std::string S(const Json& o, const char* key)
        {
            auto it = o.FindMember(key);
            return it != o.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
        }
        // Returns a pointer into the document, which is valid only while that Document lives. A
        // null result lets callers skip lists that are absent or not arrays.
        const Json* A(const Json& o, const char* key)
        {
            auto it = o.FindMember(key);
            return it != o.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
        }

        // Builds a type tree recursively. Each member's name and type are pushed together, so
        // MemberNames and Members stay index-aligned. A member without an object "type" gets a
        // default scalar float. The member's offset is taken from the member entry and overwrites
        // any "offset" inside its type object.
        ShaderType ParseType(const Json& t)
        {
            ShaderType type;
            type.Class = static_cast<D3D_SHADER_VARIABLE_CLASS>(U(t, "class"));
            type.Type = static_cast<D3D_SHADER_VARIABLE_TYPE>(U(t, "type", D3D_SVT_FLOAT));
            type.Rows = U(t, "rows", 1);
            type.Columns = U(t, "columns", 1);
            type.Elements = U(t, "elements");
            type.Offset = U(t, "offset");
            type.Name = S(t, "name");
            if (const Json* members = A(t, "members"))
                for (const Json& m : members->GetArray())
                {
                    type.MemberNames.push_back(S(m, "name"));
                    auto it = m.FindMember("type");
                    type.Members.push_back(it != m.MemberEnd() && it->value.IsObject() ? ParseType(it->value)
                                                                                       : ShaderType{});
                    type.Members.back().Offset = U(m, "offset");
                }
            return type;
        }

        std::vector<ShaderParameter> ParseParameters(const Json* list)
        {
            std::vector<ShaderParameter> out;
            if (!list)
                return out;
            for (const Json& p : list->GetArray())
            {
                ShaderParameter param;
                param.Semantic = S(p, "semantic");
                param.Index = U(p, "index");
                param.Location = U(p, "location");
                param.SystemValue = static_cast<D3D_NAME>(U(p, "system"));
                param.ComponentType = static_cast<D3D_REGISTER_COMPONENT_TYPE>(U(p, "componentType", 3));
                // Only the low 8 bits of the stored value are kept.
                param.Mask = static_cast<BYTE>(U(p, "mask"));
                out.push_back(std::move(param));
            }
            return out;
        }

        // memcpy avoids an unaligned read; the value comes out in host byte order.
        std::uint32_t ReadU32(const std::uint8_t* p)
        {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    } // namespace

    std::shared_ptr<const ShaderRecord> ShaderRecord::Parse(const void* data, SIZE_T size, std::string& error)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // 20 bytes is the fixed header: magic, version, stage, record length and GLSL length. Only
        // version 1 is accepted.
        if (!bytes || size < 20 || std::memcmp(bytes, "RCSH", 4) != 0 || ReadU32(bytes + 4) != 1)
        {
            error = "the bytecode is not a shader blob of this device";
            return nullptr;
        }
        const std::uint32_t stage = ReadU32(bytes + 8), recordLength = ReadU32(bytes + 12),
                            glslLength = ReadU32(bytes + 16);
        // The sum is done in 64 bits, so it cannot wrap. The 21 is the header plus the trailing
        // zero byte; for example, a record of 100 bytes and GLSL of 50 bytes need at least 171
        // bytes. A stage above 2 is rejected here, so later code can index three-entry per-stage
        // tables by Stage.
        if (stage > 2 || static_cast<std::uint64_t>(recordLength) + glslLength + 21 > size)
        {
            error = "the shader blob is damaged (lengths exceed the bytecode length)";
            return nullptr;
        }
        auto record = std::make_shared<ShaderRecord>();
        record->Stage = stage;
        // The GLSL follows the record directly; glslLength does not count the trailing zero.
        record->Glsl.assign(reinterpret_cast<const char*>(bytes + 20 + recordLength), glslLength);
        rapidjson::Document doc;
        // Parsing is given an explicit length because the JSON is not zero-terminated: the GLSL
        // follows it directly.
        doc.Parse(reinterpret_cast<const char*>(bytes + 20), recordLength);
        if (doc.HasParseError() || !doc.IsObject())
        {
            error = "the shader blob's reflection record is damaged";
            return nullptr;
        }
        record->Name = S(doc, "name");
        if (const Json* cbs = A(doc, "cbuffers"))
            for (const Json& cb : cbs->GetArray())
            {
                // A cbuffer's own fields use the same fallbacks, so register and size default to
                // 0.
                ShaderCBuffer buffer{S(cb, "name"), U(cb, "register"), U(cb, "size"), {}};
                if (const Json* vars = A(cb, "variables"))
                    for (const Json& v : vars->GetArray())
                    {
                        auto it = v.FindMember("type");
                        buffer.Variables.push_back(
                            {S(v, "name"), U(v, "offset"), U(v, "size"),
                             it != v.MemberEnd() && it->value.IsObject() ? ParseType(it->value) : ShaderType{}});
                    }
                record->CBuffers.push_back(std::move(buffer));
            }
        // Resources keep their JSON order, which GetResourceBindingDesc indexes directly. count
        // defaults to 1.
        if (const Json* res = A(doc, "resources"))
            for (const Json& r : res->GetArray())
                record->Resources.push_back({S(r, "name"), static_cast<D3D_SHADER_INPUT_TYPE>(U(r, "kind")),
                                             U(r, "register"), U(r, "count", 1),
                                             static_cast<D3D_SRV_DIMENSION>(U(r, "dimension"))});
        record->Inputs = ParseParameters(A(doc, "inputs"));
        record->Outputs = ParseParameters(A(doc, "outputs"));
        if (const Json* pairs = A(doc, "pairs"))
            for (const Json& p : pairs->GetArray())
                record->Pairs.push_back({S(p, "uniform"), I(p, "texture"), I(p, "sampler")});
        // Merge stays empty when the key is absent, and Shader::MergeProgram treats an empty merge
        // GLSL as no merged variant.
        if (auto merge = doc.FindMember("merge"); merge != doc.MemberEnd() && merge->value.IsObject())
            record->Merge = {S(merge->value, "glsl"), U(merge->value, "stride"), U(merge->value, "count")};
        return record;
    }
} // namespace D3D11Layer
