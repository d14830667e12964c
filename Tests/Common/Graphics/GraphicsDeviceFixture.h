#pragma once
// The engine's own graphics device for tests: the main window (hidden, windowed, 1600x900 on the
// offscreen driver under CI) and Graphics::CreateDevice on it, so the global device, context
// and swap chain are those of a real start-up. TearDown releases them (SDL stays up for the
// next test).
#include "Graphics/GraphicsDevice.h"

#include <gtest/gtest.h>

namespace TestSupport
{
    // Makes the main window and the device; false, with a test failure, when that fails.
    bool CreateGraphicsDevice();
    void ReleaseGraphicsDevice();

    class GraphicsDeviceTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(CreateGraphicsDevice()); }
        void TearDown() override { ReleaseGraphicsDevice(); }
    };
} // namespace TestSupport
