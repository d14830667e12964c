// The image toggler shows the keyboard artwork or the controller artwork of its object's UI,
// after the device used last; both images are set at once when it starts.
#include "UIFixture.h"

#include "Game/UI/Image.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"

#include <gtest/gtest.h>

using namespace Engine::UI;

namespace
{
    using ImageTogglerTest = TestSupport::UIFixture;

    TEST_F(ImageTogglerTest, FollowsTheLastInputDevice)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        UIComponent& ui = Attach<UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
        UIElement* prompts = ui.GetRoot().AddChild("Prompts", CreateDefaultImage());
        auto* keys = static_cast<Image*>(prompts->AddChild("Keys", CreateDefaultImage()));
        auto* pad = static_cast<Image*>(prompts->AddChild("Pad", CreateDefaultImage()));

        Input::UsingController = false;
        ImageToggler& toggler = Attach<ImageToggler>(id, "Prompts/Keys", "Prompts/Pad");
        EXPECT_TRUE(keys->ShouldDraw);
        EXPECT_FALSE(pad->ShouldDraw) << "both set when it starts";

        Input::UsingController = true;
        toggler.HandleEvent(Engine::Event(Engine::Events::LogicUpdate));
        EXPECT_FALSE(keys->ShouldDraw);
        EXPECT_TRUE(pad->ShouldDraw);

        // A path that names no Image changes nothing.
        Input::UsingController = false;
        toggler.ControllerImagePath.Path = "Prompts/Nothing";
        toggler.HandleEvent(Engine::Event(Engine::Events::LogicUpdate));
        EXPECT_FALSE(keys->ShouldDraw);
        toggler.ControllerImagePath.Path = "Prompts/Pad";
        toggler.HandleEvent(Engine::Event(Engine::Events::LogicUpdate));
        EXPECT_TRUE(keys->ShouldDraw);
        EXPECT_FALSE(pad->ShouldDraw);
    }
} // namespace
