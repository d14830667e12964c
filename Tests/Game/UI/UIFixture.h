#pragma once
// Shared set-up of the UI element tests: the component table, scripted input through the fake
// backend, and a recording renderer standing in for the program's renderer (its letterbox is the
// whole 1600 x 900 window), so the pointer maps into UI space as in the game.
#include "Common/ComponentFixture.h"
#include "Common/Graphics/RecordingRenderer.h"
#include "Common/Input/FakeInputBackend.h"
#include "Game/UI/UIElement.h"
#include "Input/Input.h"
#include "Utility/ConVar.h"

#include <SDL2/SDL_mouse.h>

namespace TestSupport
{
    class UIFixture : public ComponentFixture
    {
    protected:
        void SetUp() override
        {
            ComponentFixture::SetUp();
            Input::SetInputBackend(&Fake);
            Input::Init();
            Graphics::SetRendererOverride(&Renderer);
            Engine::UI::InteractiveLayerZ = 0.0f;
            Engine::UI::LastNavigationDirection = Engine::UI::NavigationDirection::None;
        }
        void TearDown() override
        {
            Graphics::SetRendererOverride(nullptr);
            Input::Shutdown();
            Input::SetInputBackend(nullptr);
            for (const char* name :
                 {"uiUseController", "uiTimeWait", "uiSliderTimer", "cam_force_center", "cam_force_zoom", "lut_user"})
                if (Utility::ConVar* variable = Utility::FindConVar(name))
                    variable->Set(variable->GetDefault());
            ComponentFixture::TearDown();
        }

        static bool NotPaused() { return false; }
        // One input frame of 1/60 s with the script as it stands.
        void InputFrame() { Input::Update(16'666'666, &NotPaused); }
        // The pointer at a UI-space point (the letterbox is the window, y flipped).
        void PointAt(glm::vec2 ui)
        {
            Fake.MouseX = int(ui.x / 1920.0f * 1600.0f + 0.5f);
            Fake.MouseY = int(900.0f - ui.y / 1080.0f * 900.0f + 0.5f);
        }
        void LeftButton(bool down) { Fake.MouseButtons = down ? SDL_BUTTON_LMASK : 0; }

        FakeInputBackend Fake;
        RecordingRenderer Renderer;
    };
} // namespace TestSupport
