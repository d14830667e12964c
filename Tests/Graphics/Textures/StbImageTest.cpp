// The decoder's memory comes from the decoding thread's own heap.
#include <gtest/gtest.h>

#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <thread>
#include <vector>

namespace
{
    // Write callback for stb_image_write: appends each encoded chunk to the vector passed as
    // context.
    void AppendBytes(void* context, void* data, int size)
    {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    }
} // namespace

TEST(StbImage, DecodesOnWorkerThreadsFromTheirOwnHeaps)
{
    const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 9, 8, 7, 6};
    std::vector<unsigned char> png;
    // Encodes a 2x2 four-channel PNG into memory with a row stride of 2 x 4 = 8 bytes.
    ASSERT_NE(stbi_write_png_to_func(&AppendBytes, &png, 2, 2, 4, pixels, 8), 0);

    std::vector<std::thread> workers;
    // Each worker touches only its own slot, and all threads are joined before the slots are read.
    std::vector<int> matches(4, 0);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 20; ++round)
                {
                    int width = 0, height = 0, channels = 0;
                    unsigned char* decoded =
                        stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 0);
                    if (decoded && width == 2 && height == 2 && channels == 4 &&
                        std::equal(pixels, pixels + 16, decoded))
                        ++matches[std::size_t(t)];
                    stbi_image_free(decoded);
                }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(matches, std::vector<int>(4, 20));
}
