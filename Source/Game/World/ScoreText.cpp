/*
 * Fills an end-of-level score screen held in the owner's UI. Progress sliders chosen by level
 * number are set on every logic update. On the first update with nonzero time, the screen is
 * filled once through the reflected paths. The ScoreTracker counters, the band's health
 * percentage, the score, a best score from the spawners and a letter grade go into those texts and
 * sliders. The point weights are reflected fields, and the formulas apply them in 64 bits before
 * narrowing to 32. Pausing is turned off when the screen fills.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/ScoreText.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/GameState.h"
#include "Engine/ScoreTracker.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/UI/Slider.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"

#include "Utility/ReflectBuilders.h"
#include <algorithm>
#include <charconv>

UTILITY_REFLECT_CLASS(Engine::ScoreText, "ScoreText", "class Engine::ScoreText")
{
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

    namespace
    {
        // This is the longest filled number text, in bytes; longer results are cut at a character
        // boundary.
        constexpr std::size_t MaxNumberText = 511;

        // The level number's index into the progress values: 0 for 1 or less (or no number), 3
        // for 4 or more.
        int LevelIndex()
        {
            const std::string& text = Serialization::CurrentLevelSettings().Get("LevelNumber");
            int number = 0;
            const char* begin = text.data();
            // from_chars accepts no leading whitespace, so spaces and tabs are skipped first. Any
            // trailing text after the digits is ignored.
            while (begin != text.data() + text.size() && (*begin == ' ' || *begin == '\t'))
                ++begin;
            if (std::from_chars(begin, text.data() + text.size(), number).ec != std::errc())
                number = 0;
            // Examples: "3" gives 2, "7" gives 3, and "x" or an empty value gives 0.
            return std::clamp(number - 1, 0, 3);
        }

        // Narrows to 32 bits; values beyond the int32 range do not saturate.
        std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(value); }
    } // namespace

    std::int32_t ScoreText::ComputeScore(const std::array<std::int32_t, 6>& counters, std::int32_t bandHealth) const
    {
        using S = ScoreTracker::StatsType;
        // Worked example with band health 85: (100 - 85) / 5 = 3, so 450 is subtracted. Because
        // the division truncates, 81 to 85 percent all cost 3 steps.
        std::int64_t score =
            std::int64_t(RevivePoints) * counters[S::REVIVES] + std::int64_t(DeathPoints) * counters[S::DEATHS] +
            std::int64_t(CrashKillPoints) * counters[S::KILLS_CRASH] +
            std::int64_t(HiHatKillPoints) * counters[S::KILLS_HIHAT] +
            std::int64_t(MiniCrashKillPoints) * counters[S::KILLS_MINICRASH] +
            std::int64_t(DamageDealtPoints) * counters[S::DAMAGE_DEALT] - 150 * ((100 - std::int64_t(bandHealth)) / 5);
        // Below 20 percent a further 500 is lost. At exactly 100 there is no step penalty and a
        // 200 bonus.
        if (bandHealth < 20)
            score -= 500;
        if (bandHealth == 100)
            score += 200;
        return Wrap(score);
    }

    std::int32_t ScoreText::ComputeBestScore() const
    {
        std::int64_t mini = 0, hihat = 0, crash = 0;
        // Only spawners with SpawnEnemies set count, and the enemy counts of all their sessions
        // are summed.
        for (const std::uint64_t id : CollectObjectsWith<Spawner>())
        {
            // A spawner the match's end has just destroyed (it goes at the frame's end) no longer
            // counts, so the best score does not depend on which frame the screen first sees.
            const GameObject& object = GetGameObject(id);
            const Spawner& spawner = *object.GetComponent<Spawner>();
            if (!spawner.SpawnEnemies || object.GetDestroyFlag())
                continue;
            for (const Spawner::SpawnSession& session : spawner.SpawnSessions)
            {
                mini += session.NumMiniCrash;
                hihat += session.NumHiHat;
                crash += session.NumBigCrash;
            }
        }
        // A mini crash weighs 1 and a hi-hat or big crash 2, times 50 damage points. Every kill
        // bonus and the same 200 as the full-band bonus are added. Example: 2 mini and 1 hi-hat
        // with all points 1 give 200 + 1 + 2 + 200 = 403.
        return Wrap((mini + 2 * hihat + 2 * crash) * DamageDealtPoints * 50 + hihat * HiHatKillPoints +
                    mini * MiniCrashKillPoints + crash * CrashKillPoints + 200);
    }

    const char* ScoreText::Grade(float ratio)
    {
        // S is inclusive at 0.97 and the others are strict, so a ratio of exactly 0.9 is B and
        // exactly 0.7 is D.
        if (ratio >= 0.97f)
            return "S";
        if (ratio > 0.9f)
            return "A";
        if (ratio > 0.8f)
            return "B";
        if (ratio > 0.7f)
            return "C";
        return "D";
    }

    std::string ScoreText::FormatNumberText(std::string_view text, std::int32_t value)
    {
        std::string result(text);
        // Only the first %d is replaced. A template without one comes back unchanged apart from
        // the length cut.
        if (const std::size_t token = result.find("%d"); token != std::string::npos)
            result.replace(token, 2, std::to_string(value));
        if (result.size() > MaxNumberText)
        {
            // The cut is at most 511 bytes. If byte 511 is a continuation byte, the cut moves back
            // until the dropped part starts at a lead byte.
            std::size_t cut = MaxNumberText;
            // Back to the first byte of a UTF-8 sequence, so no character is split.
            while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80)
                --cut;
            result.resize(cut);
        }
        return result;
    }

    std::int32_t ScoreText::BandHealthPercent()
    {
        // The band is the object named by the BandName level setting. An unknown name gives id 0,
        // which is treated as absent.
        const std::uint64_t band = FindGameObjectByName(Serialization::CurrentLevelSettings().Get("BandName"));
        const Health* health = band ? GetGameObject(band).GetComponent<Health>() : nullptr;
        if (!health)
            return 9;
        // A band without health capacity has no percentage to show: the default.
        if (!(health->MaxHealth > 0.0f))
            return 9;
        // Truncates toward zero: 49.9 of 50 gives 99.
        return static_cast<std::int32_t>(health->CurrentHealth / health->MaxHealth * 100.0f);
    }

    namespace
    {
        // The element a path names, when it is of the wanted kind; null otherwise.
        template <class Element> Element* ResolveAs(const Utility::UIPath& path, const UI::UIComponent& ui)
        {
            // The result is null when nothing resolves or the resolved element is of another kind.
            return dynamic_cast<Element*>(Utility::UIPath::Resolve(path.Path, ui));
        }
    } // namespace

    void ScoreText::SetProgressSliders(UI::UIComponent& ui, float imageValue, float colourValue) const
    {
        if (auto* slider = ResolveAs<UI::Slider>(ProgressSliderImgPath, ui))
            slider->SetValue(imageValue, false);
        if (auto* slider = ResolveAs<UI::Slider>(ProgressSliderClrPath, ui))
            slider->SetValue(colourValue, false);
    }

    void ScoreText::FillTexts(UI::UIComponent& ui, const std::array<std::int32_t, 5>& numbers, std::int32_t score,
                              const char* grade) const
    {
        // After filling, the element's text no longer holds %d, so a second fill would change
        // nothing.
        const auto fillNumber = [&ui](const Utility::UIPath& path, std::int32_t value)
        {
            // The element's own text is the template.
            if (auto* text = ResolveAs<UI::Text>(path, ui))
                text->SetText(FormatNumberText(text->GetTextUtf8(), value));
        };
        // The order matches the numbers array built in OnLogicUpdate: damage dealt, deaths,
        // revives, enemies beaten, band health.
        const Utility::UIPath* numberPaths[] = {&DamageDealtPath, &DeathsPath, &RevivesPath, &EnemiesBeatenPath,
                                                &BandHealthNumberPath};
        for (std::size_t i = 0; i < numbers.size(); ++i)
            fillNumber(*numberPaths[i], numbers[i]);
        if (auto* slider = ResolveAs<UI::Slider>(BandHealthSliderPath, ui))
        {
            slider->MinValue = 0.0f;
            slider->MaxValue = 100.0f;
            // The range is fixed to 0..100, and the stored value is pulled inside it before
            // SetValue runs with the percentage.
            slider->CurrentValue = std::clamp(slider->CurrentValue, 0.0f, 100.0f);
            slider->SetValue(static_cast<float>(numbers.back()), false); // the band percentage
        }
        // The score uses the same template rule, so the score element's text needs %d to show the
        // number.
        fillNumber(ScorePath, score);
        if (auto* text = ResolveAs<UI::Text>(GradePath, ui))
            text->SetText(grade);
    }

    void ScoreText::OnLogicUpdate(float frameSeconds)
    {
        // A frame with zero time does nothing, not even the progress sliders.
        if (frameSeconds == 0.0f || !GameObjectExists(GetOwner()))
            return;
        const int level = LevelIndex();
        UI::UIComponent* ui = GetGameObject(GetOwner()).GetComponent<UI::UIComponent>();
        if (ui)
            SetProgressSliders(*ui, ProgressSliderImgVals[level], ProgressSliderClrVals[level]);
        // Everything below runs once per component, while the sliders above refresh every frame.
        if (Filled)
            return;
        Filled = true;
        // Pausing is switched off even when the owner has no UI component.
        Engine::SetPausable(false);

        const std::array<std::int32_t, 6>& counters = ScoreTracker::Get().Counters;
        const std::int32_t bandHealth = BandHealthPercent();
        const std::int32_t score = ComputeScore(counters, bandHealth);
        const std::int32_t best = ComputeBestScore();
        // A best score of 0 (only with negative points) has no ratio: graded as nothing reached.
        const float ratio = best == 0 ? 0.0f : static_cast<float>(score) / static_cast<float>(best);
        if (!ui)
            return;
        using S = ScoreTracker::StatsType;
        // Summed in 64 bits before narrowing, like the score.
        const std::int32_t beaten =
            Wrap(std::int64_t(counters[S::KILLS_HIHAT]) + counters[S::KILLS_MINICRASH] + counters[S::KILLS_CRASH]);
        FillTexts(*ui, {counters[S::DAMAGE_DEALT], counters[S::DEATHS], counters[S::REVIVES], beaten, bandHealth},
                  score, Grade(ratio));
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ScoreText>;
