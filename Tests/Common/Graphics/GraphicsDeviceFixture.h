#pragma once
// The engine's own graphics device for tests: the main window (hidden, windowed, 1600x900 on the
// offscreen driver under CI) and Graphics::CreateDevice on it, so the global device, context
// and swap chain are those of a real start-up. TearDown releases them (SDL stays up for the
// next test).
#include "Graphics/Device/GraphicsDevice.h"

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace TestSupport
{
    // Makes the main window (of the given client size) and the device; false, with a test
    // failure, when that fails.
    bool CreateGraphicsDevice(int width = 1600, int height = 900);
    void ReleaseGraphicsDevice();

    // The device plus every graphics object (state cache, meshes, textures, shaders, render
    // targets, renderer), with the built-in textures and targets loaded, as graphics start-up
    // makes them; false, with a test failure, when the device fails. Released as shut-down does.
    bool StartGraphics(int width = 1600, int height = 900);
    void StopGraphics();

    // Mip 0, slice 0 of a 2D texture (8-bit UNORM or 16/32-bit float RGBA) as RGBA floats, row by
    // row from the top; also written as a PNG named `pngName` into $RC_TEST_OUTPUT when it is set.
    std::vector<glm::vec4> ReadBackTexture(ID3D11Resource* texture, const char* pngName = nullptr);

    // Device plus every graphics object (state cache, meshes, textures, shaders, render targets,
    // renderer), as graphics start-up makes them; TearDown releases them as shut-down does.
    class GraphicsObjectsTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
    };

    // The same objects made once for a whole suite, for tests that only need them to exist.
    class GraphicsObjectsSuite : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite();
        static void TearDownTestSuite();
    };

    class GraphicsDeviceTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(CreateGraphicsDevice()); }
        void TearDown() override { ReleaseGraphicsDevice(); }
    };
} // namespace TestSupport
