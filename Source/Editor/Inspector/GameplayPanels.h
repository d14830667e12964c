#pragma once
// The Inspector panels of the richest gameplay components (health, particle system, skeleton
// animator, enemy AI, node map, spawner) and the combat editor, a window of its own that the
// Combat panel opens. Like every panel they follow the conventions of Panels.h: showing
// writes nothing, a value is stored only in the frame in which the user changed it, and text
// fields take their text over on Enter. Main thread only, inside the ImGui frame.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
    class AI;
    class Combat;
    class Health;
    class NodeMap;
    class ParticleSystem;
    class Spawner;
    class SpineAnimator;
} // namespace Engine

namespace Inspector
{
    void Inspect_Health(Engine::Health& health);
    void Inspect_ParticleSystem(Engine::ParticleSystem& system);
    void Inspect_SpineAnimator(Engine::SpineAnimator& animator);
    void Inspect_AI(Engine::AI& ai);
    void Inspect_NodeMap(Engine::NodeMap& map);
    void Inspect_Spawner(Engine::Spawner& spawner);

    // The Combat panel: header, remove menu and "Edit...", which opens the combat editor; while
    // it is open the panel draws the editor's window for this component in every frame.
    void Inspect_Combat(Engine::Combat& combat);

    // The combat editor's window for one frame (see CombatEditor.cpp).
    void ShowCombatEditor(Engine::Combat& combat);
    // Makes the editor's 400x400 preview target "_rt_CombatEditor" (again), releasing an earlier one.
    void CreateCombatEditorRenderTarget();

    // Where the combat editor's preview poses an attack: `time` seconds into its animation (the
    // durations of the key frames before the current one plus the progress through it), the
    // animation's `length` at the attack's time scale, and the fraction to seek to. A time scale
    // that is not positive, or an animation the skeleton lacks, has no length and no seek.
    struct AttackPose
    {
        float Time = 0.0f;
        float Length = 0.0f;
        std::optional<float> Fraction;
    };
    AttackPose PoseOf(const std::vector<float>& durations, std::size_t keyFrame, float progress, float timeScale,
                      float animationDuration);

    // The console command that previews a rumble on controller 0 and then controller 1:
    // "vibe <controller> <strength> <milliseconds>", numbers in the stream's default format.
    void PreviewRumble(float strength, long long milliseconds);

    // A text field that is empty in every frame; true with its text in `text` when Enter was
    // pressed in it (an empty field gives an empty text).
    bool EnterText(const char* id, std::string& text, std::size_t capacity = 512);

    // The skeleton file name as the Spine Animator panel shows it: names longer than 18
    // characters are cut to their first 18 followed by "...".
    std::string ShortSkeletonName(const std::string& name);
    // The atlas and skeleton paths of a skeleton file chosen in the file dialog: relative to
    // "Assets/spine" of the data root, the atlas beside the skeleton with the extension ".atlas";
    // nothing, with the reason in error, for a file outside the data root.
    struct SkeletonChoice
    {
        std::string Atlas;
        std::string Skeleton;
    };
    std::optional<SkeletonChoice> SkeletonFromBrowse(const std::string& chosen, std::string& error);
    // The skin names offered for a skeleton: all but "default", in their stored order.
    std::vector<std::string> OfferedSkins(const std::vector<std::string>& skins);
} // namespace Inspector
