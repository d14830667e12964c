/*
 * Exercises the texture manager on a headless Direct3D 11 device. It checks that file textures
 * with the same name share one lazily loaded resource, that live texture bytes are counted and
 * then dropped on expiry, and how textures built outside the name table behave. It also covers
 * JSON references, swap, and the reflected D3D11 enumerations. Each fixture test sets the texture
 * device before creating the manager, and tear-down undoes both in reverse order. Blank supplies
 * configs that need no file, so they load on the device alone.
 */
#include "Graphics/Textures/TextureManager.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureConfigFile.h"

#include "Common/Graphics/HeadlessDevice.h"
#include "Common/LogCapture.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include "Utility/Value.h"

#include <gtest/gtest.h>

using namespace Graphics;
using State = ResourceLoadState;

namespace
{
    // Builds an empty-texture config with one mip, 8-bit RGBA texels and shader-input plus
    // render-output usage. LazyLoad is off, unlike the file textures below, which stay Expired
    // until first touched.
    std::shared_ptr<TextureConfigDataEmpty> Blank(std::string_view name, glm::uvec3 resolution)
    {
        auto config = std::make_shared<TextureConfigDataEmpty>();
        config->Name = Utility::PooledString(name);
        config->m_Format = ImageFormat::RGBA_8u8u8u8u;
        config->m_MipCount = 1;
        config->m_Resolution = resolution;
        config->m_Usage = TextureUsage::ShaderInput | TextureUsage::RenderOutput; // made without pixels
        config->LazyLoad = false;
        return config;
    }

    // Every test gets a fresh manager bound to the headless device, so name tables and byte counts
    // start from what Init alone schedules.
    class TextureManagerTest : public TestSupport::HeadlessDeviceTest
    {
    protected:
        void SetUp() override
        {
            HeadlessDeviceTest::SetUp();
            // The device is set before the manager exists and is cleared only after the manager is
            // destroyed in TearDown.
            SetTextureDevice(UnknownPtr<ID3D11Device>(m_Device));
            CreateTextureManager();
        }
        void TearDown() override
        {
            // The console variable is global. CountsTheBytesOfLiveTextureData sets it to 0, so it
            // is put back to 10 before shutdown and before the next test.
            Utility::FindConVar("resource_expiration_time")->Set("10");
            Manager().ShutdownAll();
            DestroyTextureManager();
            SetTextureDevice(nullptr);
            HeadlessDeviceTest::TearDown();
        }
        // Shorthand used by the tests and by TearDown.
        static TextureManager& Manager() { return GetTextureManager(); }
    };
} // namespace

TEST_F(TextureManagerTest, ImagePathsShareOneLazyResource)
{
    // GetOrCreate looks the name up first, so the second config only finds the resource that a
    // already made.
    const Texture a(std::make_shared<TextureConfigFile>("missing.png"), ResourceCreateMode::GetOrCreate);
    auto other = std::make_shared<TextureConfigFile>("missing.png");
    other->NoMips = true; // ignored: the name exists
    const Texture b(other, ResourceCreateMode::GetOrCreate);
    EXPECT_TRUE(a == b);
    // Creating the handle loads nothing; the shared state is Expired until a snapshot is asked
    // for.
    EXPECT_EQ(a.GetSharedData()->GetAtom(false)->State, State::Expired) << "no data until first touched";

    // A fresh, named TextureData replaces the error data, so the pointer check below proves the
    // failed load fell back to exactly this object.
    Manager().m_ErrorTextureData = std::make_shared<TextureData>("__ErrorTexture");
    TestSupport::LogCapture log;
    // Taking a snapshot is the first touch, which starts the load and reports Reloading.
    EXPECT_EQ(a.GetSnapshot().State, State::Reloading);
    // Blocks until this one resource finishes loading; missing.png cannot be read, so it ends as
    // Failed.
    Manager().WaitForLoad(a.GetSharedData());
    const auto snapshot = a.GetTypedSnapshot();
    EXPECT_EQ(snapshot.State, State::Failed);
    EXPECT_EQ(snapshot.Data, Manager().m_ErrorTextureData)
        << "a texture that cannot be made draws as the error texture";
    EXPECT_TRUE(
        log.Contains(Utility::LogLevelError, "Failed to create texture \"missing.png\", defaulting to error texture"));
}

TEST_F(TextureManagerTest, CountsTheBytesOfLiveTextureData)
{
    // Init's scheduled textures must finish first, so that before already holds their bytes.
    Manager().WaitForAllLoads(); // the colour textures Init scheduled
    const std::uint64_t before = Manager().m_AllocatedBytes.load();
    // Replace makes a new resource named blank, even if one exists.
    const Texture texture(Blank("blank", {4, 4, 2}), ResourceCreateMode::Replace);
    Manager().WaitForAllLoads();
    {
        const auto snapshot = texture.GetTypedSnapshot();
        ASSERT_EQ(snapshot.State, State::Loaded);
        // 4 × 4 × 2 texels at 4 bytes each (RGBA, one byte per channel) is 128, the amount
        // m_AllocatedBytes grows by.
        EXPECT_EQ(snapshot.Data->m_ByteSize, 4u * 4 * 4 * 2);
        EXPECT_EQ(Manager().m_AllocatedBytes.load(), before + 128);
    }
    // With an expiration time of 0, ExpireUnusedResources drops the data even though the handle
    // texture is still alive. The byte count returns to before.
    Utility::FindConVar("resource_expiration_time")->Set("0");
    Manager().ExpireUnusedResources();
    EXPECT_EQ(texture.GetSharedData()->GetAtom(false)->State, State::Expired);
    EXPECT_EQ(Manager().m_AllocatedBytes.load(), before);

    // Replace if different: an equal blank stays, a bigger one reloads.
    EXPECT_TRUE(Texture(Blank("blank", {4, 4, 2}), ResourceCreateMode::ReplaceIfDifferent) == texture);
    // Settles the ReplaceIfDifferent load before the larger blank is requested.
    Manager().WaitForAllLoads();
    // 8 × 8 × 1 texels × 4 bytes = 256. The config differs, so the same shared resource reloads,
    // and the old handle sees the new size.
    Texture(Blank("blank", {8, 8, 1}), ResourceCreateMode::ReplaceIfDifferent);
    Manager().WaitForAllLoads();
    EXPECT_EQ(texture.GetTypedSnapshot().Data->m_ByteSize, 256u);
}

TEST_F(TextureManagerTest, LoadedTexturesOutsideTheTablesAndMissingManager)
{
    auto config = Blank("outside", {1, 1, 1});
    // A texture built from a manager, a config and ready data is Loaded at once, but it is never
    // entered in the name table, so FindResource cannot find it.
    const Texture loaded(Manager(), config, std::make_shared<TextureData>(config->Name));
    EXPECT_EQ(loaded.GetSnapshot().State, State::Loaded);
    EXPECT_EQ(Manager().FindResource("outside"), nullptr);
    // Passing null data instead gives a Failed texture.
    const Texture failed(Manager(), config, nullptr);
    EXPECT_EQ(failed.GetSnapshot().State, State::Failed);

    EXPECT_TRUE(Manager().m_ErrorTexture) << "Init made the error texture";
    EXPECT_STREQ(TextureManager::GetCCLUTName(TextureManager::CCLUT::Monochrome), "Monochrome");
    EXPECT_EQ(TextureManager::GetTextureFolder(), std::filesystem::path("Assets") / "textures");

    // After the manager is gone, constructing a Texture throws std::bad_function_call and
    // GetTextureManager throws std::bad_optional_access.
    Manager().ShutdownAll();
    DestroyTextureManager();
    EXPECT_FALSE(HasTextureManager());
    EXPECT_THROW(Texture(Blank("late", {1, 1, 1}), ResourceCreateMode::GetOrCreate), std::bad_function_call);
    EXPECT_THROW(GetTextureManager(), std::bad_optional_access);
    // TearDown calls ShutdownAll and DestroyTextureManager, so a manager must exist again here.
    CreateTextureManager(); // for the fixture's tear-down
}

TEST_F(TextureManagerTest, TextureReferencesInJson)
{
    using Serialization::Value;
    // The reflected type record is what the JSON layer uses to read and write Texture fields.
    const auto& type = Utility::TypeInfoOf<Texture>().GetTypeData();
    Texture first, second;
    // A string value is read as a texture path, and 0 means success.
    EXPECT_EQ(type.Deserialize(&first, Value("UI/icon.png")), 0);
    EXPECT_EQ(type.Deserialize(&second, Value("UI/icon.png")), 0);
    EXPECT_TRUE(first == second) << "the same reference read twice shares one resource";

    Value out;
    // Serializing writes the path back as a plain string.
    EXPECT_EQ(type.Serialize(&first, out), 0);
    EXPECT_EQ(out.GetString(), "UI/icon.png");

    Texture untouched;
    // A number is not a texture reference. Deserialize returns 2 and leaves the target empty.
    EXPECT_EQ(type.Deserialize(&untouched, Value(3.0)), 2);
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST(TextureManagerRecords, DirectXEnumerationsAreReflected)
{
    // One row per enumeration: the expected reflected name, entry count, and one value with its
    // entry name.
    struct Case
    {
        const Utility::ReflectTypeInfo& Type;
        const char* Name;
        std::uint64_t Count;
        std::int64_t Value;
        const char* ValueName;
    };
    const Case cases[] = {
        {Utility::TypeInfoOf<D3D11_USAGE>(), "D3D11_USAGE", 4, D3D11_USAGE_DYNAMIC, "D3D11_USAGE_DYNAMIC"},
        {Utility::TypeInfoOf<D3D11_BIND_FLAG>(), "D3D11_BIND_FLAG", 10, D3D11_BIND_RENDER_TARGET,
         "D3D11_BIND_RENDER_TARGET"},
        {Utility::TypeInfoOf<D3D11_RESOURCE_MISC_FLAG>(), "D3D11_RESOURCE_MISC_FLAG", 17,
         D3D11_RESOURCE_MISC_HW_PROTECTED, "D3D11_RESOURCE_MISC_HW_PROTECTED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each of these enumerations is stored in 4 bytes with 4-byte alignment.
        EXPECT_EQ(c.Type.Size, 4u);
        EXPECT_EQ(c.Type.Alignment, 4u);
        // std::get throws std::bad_variant_access if the record is not an enum type, which would
        // fail the test.
        const auto& description = *std::get<Utility::ReflectTypeInfo::EnumType>(c.Type.Data).Enum;
        EXPECT_EQ(description.Name, c.Name);
        EXPECT_EQ(description.Count, c.Count);
        // The lookup reads the value through a pointer, so it is narrowed to the 4-byte width
        // checked above.
        const std::uint32_t value = std::uint32_t(c.Value);
        const auto match = Utility::ReflectEnum::FindReflectValue(description, &value);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->Entry->Name, c.ValueName);
    }
    // A shader-resource plus render-target mask has no entry of its own, so the lookup returns
    // nothing.
    const std::uint32_t combined = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    EXPECT_FALSE(Utility::ReflectEnum::FindReflectValue(Utility::GetReflectEnum<D3D11_BIND_FLAG>(), &combined))
        << "flag tables hold single flags";
}

TEST_F(TextureManagerTest, SwapExchangesTheResourcesAndKeepsTheCounts)
{
    // Different names, so a and b hold distinct resources.
    Texture a(std::make_shared<TextureConfigFile>("a.png"), ResourceCreateMode::GetOrCreate);
    Texture b(std::make_shared<TextureConfigFile>("b.png"), ResourceCreateMode::GetOrCreate);
    // alsoB adds a second reference to b's resource. The two counts then differ, and a swap that
    // copied instead of exchanged would show.
    const Texture alsoB = b;
    const auto resourceA = a.GetSharedData(), resourceB = b.GetSharedData();
    // These counts include the resourceA and resourceB locals themselves.
    const long countA = resourceA.use_count(), countB = resourceB.use_count();

    Texture::Swap(a, b);
    EXPECT_EQ(a.GetSharedData(), resourceB);
    EXPECT_EQ(b.GetSharedData(), resourceA);
    EXPECT_EQ(resourceA.use_count(), countA);
    EXPECT_EQ(resourceB.use_count(), countB);

    // The type record's swap (reflected lists moving elements) is the same operation.
    Utility::TypeInfoOf<Texture>().Swap(&a, &b);
    // A second swap puts each resource back with the counts unchanged.
    EXPECT_EQ(a.GetSharedData(), resourceA);
    EXPECT_EQ(b.GetSharedData(), resourceB);
    EXPECT_EQ(resourceA.use_count(), countA);
    EXPECT_EQ(resourceB.use_count(), countB);

    // A self-swap leaves both the resource and its count as they were.
    Texture::Swap(a, a);
    EXPECT_EQ(a.GetSharedData(), resourceA);
    EXPECT_EQ(resourceA.use_count(), countA);
}
