#pragma once
// Engine::ParticleSystem: attaches particle emitters to a game object, feeds them the object's
// position and the frame time, and draws them.
#include "Engine/BaseComponent.h"

#include <string_view>

namespace Engine
{
    class ParticleSystem : public BaseComponent<ParticleSystem>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ParticleSystem";

        // The list of emitter entries (an Offset vec2 and an owned Graphics::ParticleEmitter
        // each), AddEmitter and the copy that duplicates every emitter (never sharing one, so no
        // emitter is freed twice) join with the particle emitters.
        ParticleSystem();

    private:
        // "Init": the owner id written into every emitter and its particle components.
        void OnInit();
        // "LogicUpdate": every emitter updated at the owner's combined position.
        void OnLogicUpdate(float frameSeconds);
        // "Draw": every emitter's particle mesh drawn with its material.
        void OnDraw();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::ParticleSystem>;
