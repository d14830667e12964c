#pragma once
// Engine::SpineAnimator: shows a character animated with a Spine skeleton. Its resources load on
// a background task started by the constructor; until they have loaded the animator shows
// nothing and its operations give their "not loaded" results.
#include "Engine/BaseComponent.h"
#include "Graphics/Material.h"

#include <string>
#include <string_view>

namespace Engine
{
    class SpineAnimator : public BaseComponent<SpineAnimator>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::SpineAnimator";

        // The mesh builder (Graphics::MeshBuilder) and the resource state (nothing, the loading
        // task's future, or the loaded SpineResources) join with meshes and the Spine runtime.
        SpineAnimator();
        // The default animator, then LoadAsync with the two names (relative to Assets/spine).
        SpineAnimator(std::string atlasFile, std::string skeletonFile);
        // A clone loads its own resources from the same files and starts without a skin.
        SpineAnimator(const SpineAnimator& other);
        SpineAnimator& operator=(const SpineAnimator&) = delete;
        ~SpineAnimator() override = default;

        // Starts loading the two files on a background task and keeps their names.
        void LoadAsync(std::string atlasFile, std::string skeletonFile);
        // The animation shown when nothing else plays.
        void SetDefaultAnimation(std::string name);
        // False, changing nothing, while the resources are not loaded or the skeleton has no skin
        // of that name.
        bool SetSkin(std::string_view name);
        // The current skin, else the skeleton's default skin, else empty; "<not-loaded>" while
        // the resources are not loaded.
        std::string_view GetSkinName() const;

        const std::string& GetAtlasFile() const { return m_AtlasFile; }
        const std::string& GetSkeletonFile() const { return m_SkeletonFile; }
        const std::string& GetDefaultAnimation() const { return m_DefaultAnimation; }

        // The material the skeleton's attachments are drawn with (the default material).
        Graphics::Material Material;

    private:
        // "LogicUpdate": the skeleton's animation advanced, held during hit-stop.
        void OnLogicUpdate(float frameSeconds);
        // "Draw": the attachments drawn through the renderer.
        void OnDraw();

        std::string m_AtlasFile;
        std::string m_SkeletonFile;
        std::string m_DefaultAnimation = "idle";
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::SpineAnimator>;
