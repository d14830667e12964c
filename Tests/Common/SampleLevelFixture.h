#pragma once
// Fixture for the sample levels played headless (header only): the gameplay fixture with what a
// start-up gives a level, the texture manager its pictures and skeletons load through and the
// sound banks its Speakers' sounds are looked up in, and the data folder as the working folder.
#include "Audio/AudioEngine.h"
#include "Common/GameplayFixture.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/ScopedCurrentPath.h"

#include <gtest/gtest.h>

#include <optional>

namespace TestSupport
{
    class SampleLevelFixture : public GameplayFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            GameplayFixture::SetUpTestSuite();
            ASSERT_TRUE(StartGraphics());
        }
        static void TearDownTestSuite() { StopGraphics(); }
        void SetUp() override
        {
            GameplayFixture::SetUp();
            m_DataRoot.emplace(RC_SAMPLE_DATA);
            // The banks are read from the data folder.
            AudioEngine::Init();
        }
        void TearDown() override
        {
            AudioEngine::Shutdown();
            m_DataRoot.reset();
            GameplayFixture::TearDown();
        }

    private:
        std::optional<ScopedCurrentPath> m_DataRoot;
    };
} // namespace TestSupport
