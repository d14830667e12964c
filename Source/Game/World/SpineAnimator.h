#pragma once
// Engine::SpineAnimator: shows a character animated with a Spine skeleton. Its resources load on
// a background task started by the constructor; until they have loaded the animator shows
// nothing and its operations give their "not loaded" results.
#include "Engine/BaseComponent.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Platform/Spine/Spine.h"

#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Graphics
{
    class IRenderer;
}

namespace Engine
{
    class SpineAnimator : public BaseComponent<SpineAnimator>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::SpineAnimator";

        // The runtime objects of one loaded skeleton, each owned here. Released in the reverse
        // order of creation: skeleton, animation state, state data, skeleton data, atlas (the
        // atlas also releases its page textures); a bundle built only in part releases what it has.
        struct SpineResources
        {
            // The message of a failed load (also written to the error log).
            struct CreateException : std::runtime_error
            {
                using std::runtime_error::runtime_error;
            };

            SpineResources() = default;
            SpineResources(SpineResources&& other) noexcept;
            SpineResources& operator=(SpineResources&& other) noexcept;
            SpineResources(const SpineResources&) = delete;
            SpineResources& operator=(const SpineResources&) = delete;
            ~SpineResources();

            // Advances the animation state (a time of exactly 0 becomes the float epsilon, so the
            // runtime still processes the frame), poses the skeleton and updates world transforms.
            void Update(float seconds);

            spAtlas* atlas = nullptr;
            spSkeletonData* skeletonData = nullptr;
            spAnimationStateData* stateData = nullptr;
            spAnimationState* state = nullptr;
            spSkeleton* skeleton = nullptr;
            // 1 / the larger side of the setup pose; NaN until measured.
            float scaleFactor = std::numeric_limits<float>::quiet_NaN();

        private:
            void Release();
        };

        // Nothing loaded, default animation "idle", the default material, and a triangle-list
        // mesh builder with positions, colours and texture coordinates.
        SpineAnimator();
        // The default animator, then LoadAsync with the two names (relative to Assets/spine).
        SpineAnimator(std::string atlasFile, std::string skeletonFile);
        // A clone loads its own resources from the same files and starts without a skin.
        SpineAnimator(const SpineAnimator& other);
        // Moves the names, the resource state (whatever it holds) and the pending values.
        SpineAnimator(SpineAnimator&& other) noexcept;
        SpineAnimator& operator=(const SpineAnimator&) = delete;
        // Waits for a load still running, then releases what it made.
        ~SpineAnimator() override = default;

        // Releases loaded resources, starts loading the two files (relative to "Assets/spine") on
        // a background task (a load still running is waited for first) and keeps their names.
        void LoadAsync(std::string atlasFile, std::string skeletonFile);
        // On the background task: the complete bundle, or CreateException with the reason.
        static SpineResources LoadSpineResources(const std::string& atlasFile, const std::string& skeletonFile);
        // The loaded bundle, or null while nothing is loaded or the load still runs; never waits.
        // The first poll that finds the load finished takes its result and starts the default
        // animation and the skin asked for while loading. Main thread only.
        SpineResources* GetSpineResources();
        // A load was started and no poll has taken its result yet (it may have finished).
        bool IsLoading() const { return std::holds_alternative<std::future<SpineResources>>(m_Resources); }

        // Playback uses track 0. Each operation first polls the load and does nothing (or gives
        // its "not loaded" result) until the resources are there.

        // The new entry on the track, or null (not loaded, no name, or no such animation). Without
        // mix the animation replaces the previous one at once instead of blending from it.
        spTrackEntry* SetAnimation(std::string_view name, bool loop, bool mix, float timeScale, int track);
        // Plays the animation once with the time scale (blending in over the state's mix), then
        // the default animation, looping. The default is queued even when the name is unknown.
        void PlayOnce(std::string_view name, float timeScale);
        // Makes the animation (empty: the default animation) loop on track 0. Nothing changes when
        // it already is the last looping entry; else every other looping entry ends at the next
        // update and the animation is queued behind them. The mix flag and the time scale apply
        // only when track 0 has never been used.
        void PlayLooping(std::string_view name, bool mix, float timeScale);
        // Seeks track 0's current animation to the fraction of its duration.
        void SetAnimationProgress(float fraction);
        // Seconds; 0 while not loaded, -1 for an empty or unknown name.
        float GetAnimationDuration(std::string_view name);
        // The animation shown when nothing else plays. While loading the name is kept and
        // started when the load finishes.
        void SetDefaultAnimation(std::string name);
        // An empty name clears the skin (attachments stay). False when the skeleton has no skin of
        // that name, and while not loaded (the name is kept, and applied if the load finishes).
        bool SetSkin(std::string_view name);
        // The current skin, else the skeleton's default skin, else empty. While not loaded (this
        // does not poll the load): the skin last asked for, else "<not-loaded>"; so a level saved
        // while loading, or after a failed load, keeps the skin it was read with.
        std::string_view GetSkinName() const;

        const std::string& GetAtlasFile() const { return m_AtlasFile; }
        const std::string& GetSkeletonFile() const { return m_SkeletonFile; }
        const std::string& GetDefaultAnimation() const { return m_DefaultAnimation; }

        // Draws the slots' region and mesh attachments in draw order through the renderer at the
        // owner's Transform, one draw for each run of attachments with the same blend mode and
        // atlas page. The first draw puts a scale modifier on the
        // Transform so that a scale of 1 maps the larger side of the setup pose to one unit.
        void Draw();
        void Draw(Graphics::IRenderer& renderer);

        // The material the skeleton's attachments are drawn with. Every draw sets its stencil and
        // depth switches, blend mode, clamps and base texture; the rest (a tint) is the caller's.
        Graphics::Material Material;

    private:
        // "LogicUpdate": the skeleton's animation advanced, held during hit-stop.
        void OnLogicUpdate(float frameSeconds);
        // "Draw": the attachments drawn through the renderer.
        void OnDraw();

        std::string m_AtlasFile;
        std::string m_SkeletonFile;
        std::variant<std::monostate, std::future<SpineResources>, SpineResources> m_Resources;
        std::string m_DefaultAnimation = "idle";
        std::optional<std::string> m_PendingSkin;
        // Refilled for every attachment drawn; its storage is kept between frames.
        Graphics::MeshBuilder m_Mesh;
        // The "nothing loaded" warning is written once per load, not every poll.
        bool m_WarnedNothingLoaded = false;
    };

    // Width and height of the skeleton's region corners and mesh vertices in world space (slot
    // order); the extremes start at the largest and smallest finite floats.
    std::pair<float, float> GetSkeletonSize(const spSkeleton* skeleton);
} // namespace Engine

extern template class Engine::ComponentPool<Engine::SpineAnimator>;
