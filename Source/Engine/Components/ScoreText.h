#pragma once
// Engine::ScoreText: fills the score screen once, from the match counters and the band's
// health: number texts, a band-health slider, the score and its grade; it also sets two
// progress sliders from the level number every frame.
#include "Engine/BaseComponent.h"
#include "Engine/UIPath.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec4.hpp>

#include <string_view>

namespace Engine
{
    class ScoreText : public BaseComponent<ScoreText>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ScoreText";

        ScoreText();

        // Elements of the owner's UI tree.
        Utility::UIPath DamageDealtPath;
        Utility::UIPath DeathsPath;
        Utility::UIPath RevivesPath;
        Utility::UIPath EnemiesBeatenPath;
        Utility::UIPath BandHealthNumberPath;
        Utility::UIPath BandHealthSliderPath;
        Utility::UIPath ScorePath;
        Utility::UIPath GradePath;
        Utility::UIPath ProgressSliderImgPath;
        Utility::UIPath ProgressSliderClrPath;
        // Points per unit of each counter.
        int DamageDealtPoints = 0;
        int DeathPoints = 0;
        int RevivePoints = 0;
        int CrashKillPoints = 0;
        int MiniCrashKillPoints = 0;
        int HiHatKillPoints = 0;
        int BandHealthPoints = 0; // kept in files; the score does not use it
        // Progress slider values for the level numbers 1 (or less), 2, 3 and 4 (or more); zero
        // for a component not read from a file.
        glm::vec4 ProgressSliderImgVals{0.0f};
        glm::vec4 ProgressSliderClrVals{0.0f};
        // Set once the texts have been written.
        bool Filled = false;

    private:
        // "LogicUpdate": the progress sliders, and once the counters, score and grade texts.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ScoreText)

extern template class Engine::ComponentPool<Engine::ScoreText>;
