/*
 * Checks TextureBuffer's storage layout, reshaping, copying and failure handling. Shaped writes
 * the resolution, array size, mip count and format fields directly, so each test sets a shape
 * before calling GetSize, Allocate or GetLevel; storage exists only after Allocate. The expected
 * offsets show storage laid out slice by slice, each slice holding its whole mip chain. Copies get
 * their own storage, and storage from a thread-local heap cannot be copied from another thread.
 */
#include "Graphics/Textures/TextureBuffer.h"

#include "Common/LogCapture.h"
#include "Utility/ThreadLocalHeap.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Graphics;
using F = ImageFormat;

namespace
{
    TextureBuffer Shaped(F format, glm::uvec3 resolution, std::uint32_t slices, std::uint8_t mips)
    {
        TextureBuffer buffer;
        buffer.m_Resolution = resolution;
        buffer.m_ArraySize = slices;
        buffer.m_MipCount = mips;
        buffer.m_Format = format;
        return buffer;
    }

    // Refuses every block.
    struct EmptyAllocator final : Utility::IAllocator
    {
        // Returning null for every request makes Allocate throw while the buffer keeps its old
        // storage.
        void* Allocate(std::size_t) override { return nullptr; }
        void* Reallocate(void*, std::size_t) override { return nullptr; }
        void Free(void*) override {}
    };
} // namespace

TEST(TextureBuffer, LevelLayoutOfAnArray)
{
    TextureBuffer buffer = Shaped(F::RGBA_8u8u8u8u, {16, 16, 1}, 3, 5);
    // Each slice's chain is 1024 + 256 + 64 + 16 + 4 = 1364 bytes, and three slices make 4092.
    EXPECT_EQ(buffer.GetSize(), 4092u);
    buffer.Allocate(nullptr);
    const TextureLevelView level = buffer.GetLevel(2, 1);
    // Mip 2 of slice 1 follows all of slice 0 plus mips 0 and 1 of slice 1: 1364 + 1024 + 256.
    EXPECT_EQ(level.Data - buffer.GetData(), 1364 + 1280);
    EXPECT_EQ(level.RowPitch, 16u);
    EXPECT_EQ(level.LevelSize, 64u);
    EXPECT_EQ(level.ImageSize, 64u);
    // Remaining bytes run to the end of all storage: 4092 - 2644 = 1448.
    EXPECT_EQ(level.RemainingBytes, 1448u);
    EXPECT_EQ(level.PixelSize, 4u);
    EXPECT_EQ(level.Resolution, glm::uvec3(4, 4, 1));
    EXPECT_EQ(buffer.GetLevel(4, 2).RemainingBytes, 4u) << "the last level ends the storage";
}

TEST(TextureBuffer, CompressedVolumeAndEmptyShapes)
{
    // Mip 2 of a 4x4 image is 1x1 yet fills a whole block: 8 bytes for DXT1, 16 for DXT5;
    // compressed levels report pixel size 0.
    EXPECT_EQ(Shaped(F::DXT1, {4, 4, 1}, 1, 3).GetLevel(2, 0).LevelSize, 8u);
    EXPECT_EQ(Shaped(F::DXT5, {4, 4, 1}, 1, 3).GetLevel(2, 0).LevelSize, 16u);
    EXPECT_EQ(Shaped(F::DXT5, {4, 4, 1}, 1, 3).GetLevel(2, 0).PixelSize, 0u);

    TextureBuffer volume = Shaped(F::RGBA_8u8u8u8u, {5, 3, 8}, 1, 2);
    const TextureLevelView level1 = volume.GetLevel(1, 0);
    // 5x3x8 halves with truncation to 2x1x4, and the level holds four depth images.
    EXPECT_EQ(level1.Resolution, glm::uvec3(2, 1, 4));
    EXPECT_EQ(level1.LevelSize, 4 * level1.ImageSize);

    TextureBuffer none = Shaped(F::RGBA_8u8u8u8u, {16, 16, 1}, 0, 5);
    EXPECT_EQ(none.GetSize(), 0u);
    none.Allocate(nullptr);
    // Zero slices give zero bytes, and Allocate then leaves no storage.
    EXPECT_EQ(none.GetData(), nullptr);

    TextureBuffer reshaped = Shaped(F::RGBA_8u8u8u8u, {2, 2, 1}, 1, 1);
    reshaped.Allocate(nullptr);
    // For a 2D texture the third component becomes the array size, depth resets to 1 and the old
    // storage is dropped.
    reshaped.SetResolution({64, 32, 6}, TextureDimension::Tex2D);
    EXPECT_EQ(reshaped.m_Resolution, glm::uvec3(64, 32, 1));
    EXPECT_EQ(reshaped.m_ArraySize, 6u);
    EXPECT_EQ(reshaped.GetData(), nullptr);

    TestSupport::LogCapture log;
    // An unknown dimension logs an error and leaves the shape as it was.
    reshaped.SetResolution({1, 1, 1}, TextureDimension(7));
    EXPECT_EQ(reshaped.m_Resolution, glm::uvec3(64, 32, 1));
    EXPECT_TRUE(
        log.Contains(Utility::LogLevelError,
                     "Graphics::TextureBuffer::SetResolution(): Invalid texture dimension TextureDimension(7)"));
}

TEST(TextureBuffer, CopiesCompareAndAllocationFailures)
{
    TextureBuffer buffer = Shaped(F::R_8u, {4, 4, 1}, 2, 3);
    buffer.Allocate(nullptr);
    for (std::uint64_t i = 0; i < buffer.GetSize(); ++i)
        buffer.GetData()[i] = std::uint8_t(i);
    TextureBuffer copy(buffer);
    EXPECT_NE(copy.GetData(), buffer.GetData());
    // The copy has its own storage yet compares equal, and flipping its last byte makes them
    // differ, so == compares the bytes.
    EXPECT_TRUE(copy == buffer);
    copy.GetData()[copy.GetSize() - 1] ^= 1;
    EXPECT_FALSE(copy == buffer);

    EmptyAllocator refusing;
    const std::uint8_t* before = buffer.GetData();
    EXPECT_THROW(buffer.Allocate(&refusing), std::runtime_error);
    EXPECT_EQ(buffer.GetData(), before) << "the old storage stays";

    TestSupport::LogCapture log;
    try
    {
        // The shape needs 2 x (16 + 4 + 1) = 42 bytes; 10 is too small, so the call logs an error
        // and throws.
        buffer.ValidateDataSize(10);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Graphics::TextureBuffer::ValidateDataSize(): Data buffer too small to fit image data! Minimum "
                     "size is 42 bytes, but buffer was 10bytes. Throwing now rather than risking memory corruption "
                     "later...");
    }
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Data buffer too small"));
}

TEST(TextureBuffer, ThreadLocalStorageStaysOnItsThread)
{
    std::promise<TextureBuffer*> made;
    std::promise<void> done;
    std::thread owner(
        [&]
        {
            TextureBuffer buffer = Shaped(F::RGBA_8u8u8u8u, {8, 8, 1}, 1, 1);
            buffer.Allocate(&Utility::ThreadLocalHeap::Current());
            made.set_value(&buffer);
            // The buffer must outlive the copy attempt on the main thread and be destroyed on its
            // own thread, so the owner waits here.
            done.get_future().wait(); // released here, on its own thread
        });
    TextureBuffer* foreign = made.get_future().get();
    try
    {
        TextureBuffer copy(*foreign);
        ADD_FAILURE() << "copied on another thread";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Attempted to manipulate thread-local heap from another thread");
    }
    // Sent only after the copy attempt, so the pointer stays valid throughout that attempt.
    done.set_value();
    owner.join();
}
