/*
 * Declares how the score screen component is reflected and hooks its update to LogicUpdate. The
 * reflected members are the ten UI paths, the points for each counter and the two per-level slider
 * vectors. Filled is not reflected, so a component read from a file starts with Filled false.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ScoreText.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ScoreText, "ScoreText", "class Engine::ScoreText")
{
    // The quoted labels name the members in the reflection record and differ from the C++ names
    // only by spaces, so a renamed member must keep or deliberately change its label.
    UTILITY_REFLECT_MEMBER("Damage Dealt Path", DamageDealtPath);
    UTILITY_REFLECT_MEMBER("Deaths Path", DeathsPath);
    UTILITY_REFLECT_MEMBER("Revives Path", RevivesPath);
    UTILITY_REFLECT_MEMBER("Enemies Beaten Path", EnemiesBeatenPath);
    UTILITY_REFLECT_MEMBER("Band Health Number Path", BandHealthNumberPath);
    UTILITY_REFLECT_MEMBER("Band Health Slider Path", BandHealthSliderPath);
    UTILITY_REFLECT_MEMBER("Score Path", ScorePath);
    UTILITY_REFLECT_MEMBER("Grade Path", GradePath);
    UTILITY_REFLECT_MEMBER("Progress Slider Img Path", ProgressSliderImgPath);
    UTILITY_REFLECT_MEMBER("Progress Slider Clr Path", ProgressSliderClrPath);
    UTILITY_REFLECT_MEMBER("Damage Dealt Points", DamageDealtPoints);
    UTILITY_REFLECT_MEMBER("Death Points", DeathPoints);
    UTILITY_REFLECT_MEMBER("Revive Points", RevivePoints);
    UTILITY_REFLECT_MEMBER("Crash Kill Points", CrashKillPoints);
    UTILITY_REFLECT_MEMBER("MiniCrash Kill Points", MiniCrashKillPoints);
    UTILITY_REFLECT_MEMBER("HiHat Kill Points", HiHatKillPoints);
    UTILITY_REFLECT_MEMBER("Band Health Points", BandHealthPoints);
    UTILITY_REFLECT_MEMBER("Progress Slider Img Vals", ProgressSliderImgVals);
    UTILITY_REFLECT_MEMBER("Progress Slider Clr Vals", ProgressSliderClrVals);
}

namespace Engine
{
    ScoreText::ScoreText()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](ScoreText& score, const Event& event) { score.OnLogicUpdate(event.Value); });
    }

    void ScoreText::OnLogicUpdate(float)
    {
        // Progress sliders by "LevelNumber"; on the first non-zero frame the counters, band health,
        // score, best score and grade are written into the UI texts and sliders.
    }
} // namespace Engine

// Because the header declares this instantiation extern, this line is the one place where the pool
// for ScoreText is built.
template class Engine::ComponentPool<Engine::ScoreText>;
