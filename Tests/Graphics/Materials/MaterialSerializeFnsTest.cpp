/*
 * Tests the material JSON reader and writer. Writing keeps the shader name under "__Shader" plus
 * only the parameters that were set, and every built-in shader and every parameter kind must read
 * back unchanged. A table of unusual or malformed inputs pins the result code and the warnings and
 * errors logged. The last test checks which converted values the reader stores and what it keeps
 * when a member fails. Read parses text into a Value and hands it to DeserializeMaterial.
 */
#include "Graphics/Materials/MaterialSerializeFns.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/BloomMergeShaderPS.h"
#include "Graphics/Shaders/BloomShaderPS.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"
#include "Serialization/JsonReader.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <gtest/gtest.h>

using namespace Graphics;

namespace
{
    class MaterialJsonTest : public TestSupport::GraphicsObjectsSuite
    {
    protected:
        // Reads the JSON text into the material; the result code.
        static int Read(Material& material, std::string_view json)
        {
            Serialization::Value value;
            // A parse failure is recorded, but deserialization still runs on whatever the value
            // holds.
            EXPECT_TRUE(Serialization::ReadValueFromString(json, value, "test")) << json;
            return DeserializeMaterial(material, value);
        }
    };

    TEST_F(MaterialJsonTest, WritesShaderAndSetParametersOnly)
    {
        Material material;
        Serialization::Value out;
        // A fresh material writes only its shader, Simple; unset parameters are left out.
        EXPECT_EQ(SerializeMaterial(material, out), 0);
        EXPECT_EQ(out,
                  Serialization::Value(Serialization::Value::Object{{"__Shader", Serialization::Value("Simple")}}));

        // Also through the reflection record every material member uses.
        material.SetBlendMode(BlendMode::Blend);
        Serialization::Value reflected;
        // The reflection record gives two members once BlendMode is set, with the blend mode
        // written by name.
        EXPECT_EQ(Utility::TypeInfoOf<Material>().GetTypeData().Serialize(&material, reflected), 0);
        EXPECT_EQ(reflected.GetObject().size(), 2u);
        EXPECT_EQ(reflected["BlendMode"], Serialization::Value("Blend"));
    }

    TEST_F(MaterialJsonTest, EveryBuiltInShaderSurvivesARoundTrip)
    {
        const ShaderLibrary& library = GetShaderLibrary();
        for (std::size_t slot = 0; slot < ShaderLibrary::SlotCount; ++slot)
        {
            // Each slot's shader goes into a fresh material, which is written and then read back
            // into a default one. The result must be the same shader object, with no log line.
            const Shader& shader = *library.GetSlot(ShaderLibrary::Slot(slot));
            Material material(&shader);
            Serialization::Value out;
            ASSERT_EQ(SerializeMaterial(material, out), 0);
            EXPECT_EQ(out["__Shader"], Serialization::Value(shader.GetName()));
            Material back;
            TestSupport::LogCapture log;
            EXPECT_EQ(DeserializeMaterial(back, out), 0);
            EXPECT_EQ(back.GetShader(), &shader) << shader.GetName();
            EXPECT_TRUE(log.Lines().empty()) << log.All();
        }
    }

    TEST_F(MaterialJsonTest, RoundTripOfEveryParameterKind)
    {
        Material material(&GetShaderLibrary().GetRipple());
        material.SetEnumParam(MaterialParams::StencilFunc, CompareFunc::GreaterEqual); // enumeration
        material.SetParam(MaterialParams::DepthTest, false);                           // bool
        material.SetParam(MaterialParams::AlphaTestReference, 0.25f);                  // float
        material.SetParam(MaterialParams::TextureScale, glm::vec2(2.0f, 0.5f));        // vec2
        // A parameter the shader ignores is still serialized and restored.
        material.SetParam(BloomShaderParams::Threshold, glm::vec3(0.5f, 1.0f, 2.0f));  // vec3 (not read by Ripple)
        material.SetColorScalar(glm::vec4(1.0f, 0.5f, 0.25f, 0.125f));                 // vec4
        material.SetParam(MaterialParams::StencilRef, 77u);                            // uint32
        material.SetEnumParam(BloomShaderParams::BloomDirection, BloomShaderPS::Direction::Y);
        material.SetBaseTexture(*GetTextureManager().m_BlackTexture);        // texture
        material.SetParam(BloomMergeShaderParams::BloomTexture2, Texture()); // empty texture

        Serialization::Value out;
        ASSERT_EQ(SerializeMaterial(material, out), 0);
        // Enumerations are written by name and textures by their name; an empty texture is written
        // as an empty string.
        EXPECT_EQ(out["StencilFunc"], Serialization::Value("GreaterEqual"));
        EXPECT_EQ(out["BloomDirection"], Serialization::Value("Y"));
        EXPECT_EQ(out["BaseTexture"], Serialization::Value("_color_black"));
        EXPECT_EQ(out["BloomTexture2"], Serialization::Value(""));
        EXPECT_EQ(out["__Shader"], Serialization::Value("Ripple"));

        Material back;
        TestSupport::LogCapture log;
        EXPECT_EQ(DeserializeMaterial(back, out), 0) << log.All();
        EXPECT_EQ(back.GetShader(), &GetShaderLibrary().GetRipple());
        // Slot i and registry entry i name the same parameter, so the registry gives the failing
        // parameter's name.
        for (std::size_t i = 0; i < material.GetSlotCount(); ++i)
        {
            EXPECT_EQ(back.GetSlot(i).m_Setter, material.GetSlot(i).m_Setter) << i;
            EXPECT_EQ(back.GetSlot(i).m_Value, material.GetSlot(i).m_Value)
                << MaterialParamBase::GetRegistry()[i]->GetName().View();
        }
    }

    TEST_F(MaterialJsonTest, ReaderEdgeCases)
    {
        // One case per row: the JSON, the result, the parameter read and the log lines expected in
        // order (warnings and errors).
        struct Case
        {
            const char* json;
            int result;
            std::vector<std::string> lines;
        };
        // Result 1 follows any member that was rejected or skipped, including a shader name that
        // is not a string, while an unknown shader name only warns and returns 0. A value stored
        // after a conversion, such as 2 for a bool or an array of the wrong length, returns 0 with
        // one warning. Numeric text for an enum, "(2, 3)" for a vec2 and out-of-range numbers for
        // a uint32 are taken silently, and an object is read through its string member Value.
        const Case cases[] = {
            {R"j({"__Shader": "Ripple", "BlendMode": "Blend"})j", 0, {}},
            {R"j({"BlendMode": 2})j", 0, {}},
            {R"j({"BlendMode": "2"})j", 0, {}},
            {R"j({"Foo": 1})j",
             1,
             {"Invalid/unknown material parameter name \"Foo\". Ignoring.",
              "Graphics::MaterialSerializeFns::Deserialize(): Ignoring unknown material parameter \"Foo\""}},
            {R"j({"BlendMode": "Blorp"})j",
             1,
             {"Attempted to deserialize unknown enum value BlendMode::Blorp",
              "TryGetNumber(): BlendMode: Failed to parse \"Blorp\" into a value of type BlendMode",
              "Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter \"BlendMode\""}},
            {R"j({"DepthTest": 2})j", 0, {"TryGetBool(): DepthTest: Casting number 2.0000 into 'true'"}},
            {R"j({"DepthTest": "true"})j",
             1,
             {"TryGetBool(): DepthTest: Failed to parse \"true\" into a bool",
              "Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter \"DepthTest\""}},
            {R"j({"ColorScalar": [1, 0.5]})j",
             0,
             {"TryGetGlmVec(): ColorScalar: JSON array contains 2 elements, but was expected to be deserialized into a "
              "glm::vec4. The last 2 components are being initialized to zero."}},
            {R"j({"TextureScale": [1, 2, 3]})j",
             0,
             {"TryGetGlmVec(): TextureScale: JSON array contains 3 elements, but was expected to be deserialized into "
              "a glm::vec2. The last 1 components of the JSON array are being ignored."}},
            {R"j({"TextureScale": "(2, 3)"})j", 0, {}},
            {R"j({"TextureScale": 2})j",
             1,
             {"InvalidTypeError(): TextureScale: Value of type Value::Type::Int is not parseable as a value of type "
              "glm::vec2",
              "Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter "
              "\"TextureScale\""}},
            {R"j({"StencilRef": -5})j", 0, {}},
            {R"j({"StencilRef": 1e10})j", 0, {}},
            {R"j({"StencilRef": -7.9})j", 0, {}},
            {R"j({"StencilRef": "12abc"})j", 0, {}},
            {R"j({"StencilRef": ""})j",
             1,
             {"TryGetNumber(): StencilRef: empty string?", "Graphics::MaterialSerializeFns::Deserialize(): Failed to "
                                                           "deserialize material parameter \"StencilRef\""}},
            {R"j({"StencilRef": "99999999999"})j",
             1,
             {"TryGetNumber(): StencilRef: Failed to parse \"99999999999\" into a value of type uint32",
              "Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter "
              "\"StencilRef\""}},
            {R"j({"AlphaTestReference": {"Value": "0.5"}})j", 0, {}},
            {R"j({"AlphaTestReference": {"Value": "x"}})j",
             1,
             {"Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter "
              "\"AlphaTestReference\""}},
            {R"j({"BaseTexture": 3})j",
             1,
             {"InvalidTypeError(): BaseTexture: Value of type Value::Type::Int is not parseable as a value of type "
              "Graphics::Texture",
              "Graphics::MaterialSerializeFns::Deserialize(): Failed to deserialize material parameter "
              "\"BaseTexture\""}},
            {R"j({"__Shader": "Nope"})j", 0, {"Unknown shader \"Nope\", defaulting to simple shader"}},
            // Malformed shapes are reported and skipped; the read goes on.
            {R"j([1, 2])j",
             1,
             {"Graphics::MaterialSerializeFns::Deserialize(): A material must be an object, not a value of type "
              "Value::Type::Array; the material is left unchanged"}},
            {R"j({"__Shader": 4, "DepthTest": false})j",
             1,
             {"Graphics::MaterialSerializeFns::Deserialize(): \"__Shader\" must be a string, not a value of type "
              "Value::Type::Int; defaulting to simple shader"}},
            {R"j({"AlphaTestReference": {"Other": 1}, "DepthTest": false})j",
             1,
             {"Graphics::MaterialSerializeFns::Deserialize(): The object given for material parameter "
              "\"AlphaTestReference\" has no string member \"Value\""}},
        };
        for (const Case& c : cases)
        {
            Material material;
            TestSupport::LogCapture log;
            // A fresh material and a fresh capture for each case keep one row's log out of the
            // next.
            EXPECT_EQ(Read(material, c.json), c.result) << c.json;
            std::vector<std::string> lines;
            for (const auto& line : log.Lines())
                if (line.level > 0)
                    lines.push_back(TestSupport::LogCapture::WithoutPlace(
                        line.text.substr(0, line.text.find_last_not_of('\n') + 1)));
            EXPECT_EQ(lines, c.lines) << c.json;
        }
    }

    TEST_F(MaterialJsonTest, ReaderStoresTheConvertedValues)
    {
        Material material;
        Read(material, R"j({"__Shader": "Ripple", "BlendMode": "Blend", "DepthTest": 2, "ColorScalar": [1, 0.5],
                           "TextureScale": [1, 2, 3], "StencilRef": 1e10, "AlphaTestReference": {"Value": "0.5"}})j");
        // These are the converted values from the table rows: 2 becomes true, and [1, 0.5] is
        // padded with zeros to a vec4. [1, 2, 3] is cut to (1, 2), 1e10 stores 4294967295, the
        // largest uint32, and the string "0.5" inside the object becomes 0.5f.
        EXPECT_EQ(material.GetShader(), &GetShaderLibrary().GetRipple());
        EXPECT_EQ(material.GetEnumParam(MaterialParams::BlendMode), BlendMode::Blend);
        EXPECT_TRUE(material.GetParam(MaterialParams::DepthTest));
        EXPECT_EQ(material.GetParam(MaterialParams::ColorScalar), glm::vec4(1.0f, 0.5f, 0.0f, 0.0f));
        EXPECT_EQ(material.GetParam(MaterialParams::TextureScale), glm::vec2(1.0f, 2.0f));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 4294967295u);
        EXPECT_EQ(material.GetParam(MaterialParams::AlphaTestReference), 0.5f);

        // -5 and -7.9 both store 0, and the string "12abc" stores its leading digits, 12.
        const std::pair<const char*, unsigned> refs[] = {{"-5", 0u}, {"-7.9", 0u}, {"\"12abc\"", 12u}};
        for (const auto& [json, expected] : refs)
        {
            Material m;
            Read(m, std::string("{\"StencilRef\": ") + json + "}");
            EXPECT_EQ(m.GetParam(MaterialParams::StencilRef), expected) << json;
        }

        // A failed member keeps the earlier value; a read without "__Shader" gives Simple and keeps
        // the slots the object does not name.
        Material kept(&GetShaderLibrary().GetLightning());
        kept.SetBlendMode(BlendMode::Add);
        // The failing BlendMode does not stop DepthTest from being read.
        Read(kept, R"j({"BlendMode": "Blorp", "DepthTest": false})j");
        EXPECT_EQ(kept.GetEnumParam(MaterialParams::BlendMode), BlendMode::Add);
        EXPECT_FALSE(kept.GetParam(MaterialParams::DepthTest));
        EXPECT_EQ(kept.GetShader(), &GetShaderLibrary().GetSimple());
    }
} // namespace
