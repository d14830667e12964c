#pragma once
// Engine::ScoreText: fills the score screen once, from the match counters and the band's
// health: number texts, a band-health slider, the score and its grade; it also sets two
// progress sliders from the level number every frame.
#include "Engine/BaseComponent.h"
#include "Engine/UIPath.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{
    namespace UI
    {
        class UIComponent;
    }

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

        // The match's score from the ScoreTracker counters (indexed by StatsType) and the band's
        // health percentage, in 32-bit integer arithmetic.
        std::int32_t ComputeScore(const std::array<std::int32_t, 6>& counters, std::int32_t bandHealth) const;
        // The best score the level's enemy spawners allow.
        std::int32_t ComputeBestScore() const;
        // "S", "A", "B", "C" or "D" for the ratio of score to best score.
        static const char* Grade(float ratio);
        // The level text with its first "%d" replaced by the number; everything else is kept as
        // written (the text is never a printf format). At most 511 bytes, cut at a character
        // boundary.
        static std::string FormatNumberText(std::string_view text, std::int32_t value);
        // The band's health in whole percent: 9 without a band object or its Health.
        static std::int32_t BandHealthPercent();

    private:
        // The two progress Sliders at the level's values.
        void SetProgressSliders(UI::UIComponent& ui, float imageValue, float colourValue) const;
        // The number texts (damage, deaths, revives, beaten, band health), the band-health
        // slider, the score and the grade.
        void FillTexts(UI::UIComponent& ui, const std::array<std::int32_t, 5>& numbers, std::int32_t score,
                       const char* grade) const;
        // "LogicUpdate": the progress sliders, and once the counters, score and grade texts.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ScoreText)

extern template class Engine::ComponentPool<Engine::ScoreText>;
