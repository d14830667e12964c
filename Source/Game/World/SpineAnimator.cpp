/*
 * Loads a Spine atlas and skeleton JSON on a background thread and then animates and draws the
 * skeleton as a component. m_Resources is in one of three states: empty (nothing loaded, or the
 * load failed), a future (still loading), or a SpineResources that owns the five Spine runtime
 * objects. Every public call goes through GetSpineResources, which polls the future without
 * blocking. When the load completes, that call applies the stored default animation and any
 * pending skin. LogicUpdate advances the animation unless the owner is in hit-stop, and Draw
 * batches attachment triangles by blend mode and atlas page.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/SpineAnimator.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Hitstop.h"
#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Skeleton/SpineRuntimeGlue.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/Assert.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <cfloat>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine
{
    namespace
    {
        // 2048 floats hold 1024 x/y vertices. Meshes with a larger worldVerticesLength are skipped
        // both when measuring and when drawing.
        constexpr int kScratchFloats = 2048;

        // The whole file, or nothing when it cannot be opened (or the name leaves the data root).
        std::optional<std::string> ReadSpineFile(const std::string& joined)
        {
            Utility::DataPath resolved = Utility::ResolveDataPath(joined);
            RC_FAIL_COND_V_MSG(resolved.Refused(), std::nullopt, "Engine::SpineAnimator: " << resolved.error);
            std::ifstream file(resolved.path, std::ios::binary);
            if (!file)
                return std::nullopt;
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Reading to the end sets eof and fail, which are expected here; only bad() marks a
            // real read error.
            if (file.bad())
                return std::nullopt;
            return text;
        }

        // Each slot writes one colour and per-vertex position and texture coordinates.
        // CommitAttribs fixes the layout before any vertex is added.
        Graphics::MeshBuilder MakeAttachmentMesh()
        {
            Graphics::MeshBuilder mesh(Graphics::PrimitiveType::Triangles, false);
            mesh.SetAttribEnabled(Graphics::VertexAttributes::Position);
            mesh.SetAttribEnabled(Graphics::VertexAttributes::Color);
            mesh.SetAttribEnabled(Graphics::VertexAttributes::TexCoord);
            mesh.CommitAttribs();
            return mesh;
        }

        Graphics::TextureClampMode ClampOf(spAtlasWrap wrap)
        {
            switch (wrap)
            {
            case SP_ATLAS_REPEAT:
                return Graphics::TextureClampMode::Repeat;
            case SP_ATLAS_MIRROREDREPEAT:
                return Graphics::TextureClampMode::MirroredRepeat;
            case SP_ATLAS_CLAMPTOEDGE:
                break;
            }
            // Clamp-to-edge and any value not listed above both map to ClampToEdgeColor.
            return Graphics::TextureClampMode::ClampToEdgeColor;
        }

        // Points the material at the page's texture (marking it used, which starts a lazy load)
        // with the page's wrap modes.
        void BindPage(Graphics::Material& material, const spAtlasRegion* region)
        {
            using Graphics::MaterialParams::BaseTexture;
            const spAtlasPage* page = region ? region->page : nullptr;
            // An attachment without a region or page leaves the material as it was.
            if (!page)
                return;
            material.SetEnumParam(BaseTexture.m_ClampS, ClampOf(page->uWrap));
            material.SetEnumParam(BaseTexture.m_ClampT, ClampOf(page->vWrap));
            // The page's rendererObject is read as a Graphics::Texture. A null one keeps the
            // previous base texture but still changes the wrap modes.
            if (const auto* texture = static_cast<const Graphics::Texture*>(page->rendererObject))
            {
                if (!texture->IsEmpty())
                    texture->GetSharedData()->Touch();
                material.SetBaseTexture(*texture);
            }
        }

        [[noreturn]] void Fail(Utility::ScopeTimer& timer, const std::string& message)
        {
            // The timer is switched off before the exception unwinds it.
            timer.active = false;
            Utility::LogError() << message << std::endl;
            // GetSpineResources catches this type separately, because the message has already been
            // logged here.
            throw SpineAnimator::SpineResources::CreateException(message);
        }
    } // namespace

    // -----------------------------------------------------------------------------------------
    // SpineResources

    SpineAnimator::SpineResources::SpineResources(SpineResources&& other) noexcept
        : atlas(std::exchange(other.atlas, nullptr)), skeletonData(std::exchange(other.skeletonData, nullptr)),
          stateData(std::exchange(other.stateData, nullptr)), state(std::exchange(other.state, nullptr)),
          skeleton(std::exchange(other.skeleton, nullptr)), scaleFactor(other.scaleFactor)
    {
    }

    // The self-check matters: Release would otherwise dispose the very objects about to be taken
    // over. A moved-from bundle is left holding only null pointers.
    SpineAnimator::SpineResources& SpineAnimator::SpineResources::operator=(SpineResources&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            atlas = std::exchange(other.atlas, nullptr);
            skeletonData = std::exchange(other.skeletonData, nullptr);
            stateData = std::exchange(other.stateData, nullptr);
            state = std::exchange(other.state, nullptr);
            skeleton = std::exchange(other.skeleton, nullptr);
            scaleFactor = other.scaleFactor;
        }
        return *this;
    }

    SpineAnimator::SpineResources::~SpineResources() { Release(); }

    void SpineAnimator::SpineResources::Release()
    {
        // Objects are freed in the reverse of their creation order. The skeleton and state are
        // built from the state data and skeleton data, and the skeleton data is built from the
        // atlas.
        spSkeleton_dispose(std::exchange(skeleton, nullptr));
        spAnimationState_dispose(std::exchange(state, nullptr));
        spAnimationStateData_dispose(std::exchange(stateData, nullptr));
        spSkeletonData_dispose(std::exchange(skeletonData, nullptr));
        spAtlas_dispose(std::exchange(atlas, nullptr));
    }

    void SpineAnimator::SpineResources::Update(float seconds)
    {
        // A zero frame time is replaced with FLT_EPSILON, so the state still advances.
        if (seconds == 0)
            seconds = FLT_EPSILON;
        // The order is update, then apply, then world transform. Bone world positions read by
        // drawing and measuring come only from the last step, after the pose is applied.
        spAnimationState_update(state, seconds);
        spAnimationState_apply(state, skeleton);
        spSkeleton_updateWorldTransform(skeleton);
    }

    // Computes the world-space bounding box of the current pose from region corners and mesh
    // triangle vertices. For example, corners spanning x −50..150 and y 0..100 give {200, 100}.
    // With no region or mesh shown, the extremes stay at ±FLT_MAX and the result is negative
    // infinity, which the loader treats as nothing to measure.
    std::pair<float, float> GetSkeletonSize(const spSkeleton* skeleton)
    {
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        auto take = [&](float x, float y)
        {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        };
        float scratch[kScratchFloats];
        for (int i = 0; i < skeleton->slotsCount; ++i)
        {
            spSlot* slot = skeleton->slots[i];
            spAttachment* attachment = slot->attachment;
            if (!attachment)
                continue;
            switch (attachment->type)
            {
            case SP_ATTACHMENT_REGION:
                spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(attachment), slot->bone,
                                                        scratch, 0, 2);
                for (int corner = 0; corner < 4; ++corner)
                    take(scratch[corner * 2], scratch[corner * 2 + 1]);
                break;
            case SP_ATTACHMENT_MESH:
            {
                auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
                if (mesh->super.worldVerticesLength > kScratchFloats)
                    break;
                spVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, mesh->super.worldVerticesLength, scratch,
                                                        0, 2);
                for (int t = 0; t < mesh->trianglesCount; ++t)
                    take(scratch[mesh->triangles[t] * 2], scratch[mesh->triangles[t] * 2 + 1]);
                break;
            }
            case SP_ATTACHMENT_PATH:
                break;
            default:
                Utility::LogError() << "GetSkeletonSize"
                                    << "(): Invalid/unsupported spine attachment type "
                                    << Graphics::EnumValueText(Graphics::GetSpineAttachmentTypeEnum(), attachment->type)
                                    << std::endl;
                break;
            }
        }
        return {maxX - minX, maxY - minY};
    }

    // -----------------------------------------------------------------------------------------
    // Loading

    SpineAnimator::SpineResources SpineAnimator::LoadSpineResources(const std::string& atlasFile,
                                                                    const std::string& skeletonFile)
    {
        Utility::ScopeTimer timer("SpineResources: " + atlasFile + ", " + skeletonFile);
        // If Fail throws partway, this local's destructor releases whatever has been created so
        // far.
        SpineResources resources;

        // Page images are named from the atlas's folder as joined here (relative to the data root).
        const std::string atlasPath = "Assets/spine/" + atlasFile;
        const size_t slash = atlasPath.find_last_of("/\\");
        // For example, "hero/hero.atlas" gives the path "Assets/spine/hero/hero.atlas" and the
        // folder "Assets/spine/hero".
        const std::string atlasDir = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash);
        std::optional<std::string> atlasText = ReadSpineFile(atlasPath);
        // spAtlas_create takes an int length, so a larger text is treated as unreadable.
        if (atlasText && atlasText->size() <= static_cast<size_t>(INT32_MAX))
            resources.atlas = spAtlas_create(atlasText->data(), static_cast<int>(atlasText->size()), atlasDir.c_str());
        if (!resources.atlas)
            Fail(timer, "Failed to create spAtlas from " + atlasFile);

        // The JSON reader is created first so a read failure can be stored as its error and
        // reported in the same message as a parse error.
        spSkeletonJson* json = spSkeletonJson_create(resources.atlas);
        const std::string skeletonPath = "Assets/spine/" + skeletonFile;
        std::optional<std::string> skeletonText = ReadSpineFile(skeletonPath);
        // An empty file is treated as unreadable.
        if (!skeletonText || skeletonText->empty())
            _spSkeletonJson_setError(json, "Unable to read skeleton file: ", skeletonPath.c_str());
        else
            resources.skeletonData = spSkeletonJson_readSkeletonData(json, skeletonText->c_str());
        if (!resources.skeletonData)
        {
            std::string message = "Failed to create spSkeletonData from " + skeletonFile;
            if (json->error)
                message += std::string("\n    spSkeletonJson error: ") + json->error;
            // Disposed before Fail, because Fail throws and the reader would otherwise leak.
            spSkeletonJson_dispose(json);
            Fail(timer, message);
        }

        // The first skin after the first one that is not named "default" becomes the default.
        spSkeletonData* data = resources.skeletonData;
        for (int i = 1; i < data->skinsCount; ++i)
            if (std::strcmp(data->skins[i]->name, "default") != 0)
            {
                data->defaultSkin = data->skins[i];
                break;
            }
        spSkeletonJson_dispose(json);

        resources.stateData = spAnimationStateData_create(data);
        if (!resources.stateData)
            Fail(timer, "Failed to create spAnimationStateData from " + skeletonFile);
        // Any two animations without their own mix crossfade over 0.1 seconds.
        resources.stateData->defaultMix = 0.1f;
        resources.state = spAnimationState_create(resources.stateData);
        if (!resources.state)
            Fail(timer, "Failed to create spAnimationState from " + skeletonFile);
        resources.skeleton = spSkeleton_create(data);
        if (!resources.skeleton)
            Fail(timer, "Failed to create spSkeleton from " + skeletonFile);
        // The track is cleared and one 60 Hz step is applied, so the skeleton shows its setup pose
        // when it is measured.
        spAnimationState_setEmptyAnimations(resources.state, 0);
        resources.Update(1.0f / 60.0f);

        auto [width, height] = GetSkeletonSize(resources.skeleton);
        const float larger = std::max(width, height);
        if (!(larger > 0) || larger > FLT_MAX)
        {
            // Nothing to measure (no region or mesh shown in the setup pose).
            Utility::LogWarn() << "Engine::SpineAnimator: " << skeletonFile
                               << " shows no region or mesh attachment in its setup pose; drawn at scale 1"
                               << std::endl;
            resources.scaleFactor = 1;
        }
        else
            resources.scaleFactor = 1 / larger;
        return resources;
    }

    // -----------------------------------------------------------------------------------------
    // The component

    SpineAnimator::SpineAnimator() : m_Mesh(MakeAttachmentMesh())
    {
        // Both handlers take the component by reference, so they always act on the instance
        // currently in the pool.
        AddEventHandler(Events::LogicUpdate,
                        [](SpineAnimator& animator, const Event& event) { animator.OnLogicUpdate(event.Value); });
        AddEventHandler(Events::Draw, [](SpineAnimator& animator, const Event&) { animator.OnDraw(); });
    }

    SpineAnimator::SpineAnimator(std::string atlasFile, std::string skeletonFile) : SpineAnimator()
    {
        LoadAsync(std::move(atlasFile), std::move(skeletonFile));
    }

    // Spine objects are owned by one SpineResources, so a copy starts its own load of the same
    // files. A pending skin is not carried over.
    SpineAnimator::SpineAnimator(const SpineAnimator& other)
        : BaseComponent(other), Material(other.Material), m_DefaultAnimation(other.m_DefaultAnimation),
          m_Mesh(MakeAttachmentMesh())
    {
        LoadAsync(other.m_AtlasFile, other.m_SkeletonFile);
    }

    // The move takes over the load in whatever state it is, including a future still running.
    SpineAnimator::SpineAnimator(SpineAnimator&& other) noexcept
        : BaseComponent(std::move(other)), Material(other.Material), m_AtlasFile(std::move(other.m_AtlasFile)),
          m_SkeletonFile(std::move(other.m_SkeletonFile)), m_Resources(std::move(other.m_Resources)),
          m_DefaultAnimation(std::move(other.m_DefaultAnimation)), m_PendingSkin(std::move(other.m_PendingSkin)),
          m_Mesh(std::move(other.m_Mesh)), m_WarnedNothingLoaded(other.m_WarnedNothingLoaded)
    {
    }

    void SpineAnimator::LoadAsync(std::string atlasFile, std::string skeletonFile)
    {
        // A bundle goes at once; a future still running is waited for as it is replaced.
        m_Resources = std::monostate();
        // The names are copied into the async call before they are moved into the members below.
        m_Resources = std::async(std::launch::async, &SpineAnimator::LoadSpineResources, atlasFile, skeletonFile);
        // A new load may warn once again if it ends with nothing loaded.
        m_WarnedNothingLoaded = false;
        m_AtlasFile = std::move(atlasFile);
        m_SkeletonFile = std::move(skeletonFile);
    }

    // Returns the loaded bundle, or null while the load is running, after it failed, or when no
    // load was started. The empty case warns only once per load.
    SpineAnimator::SpineResources* SpineAnimator::GetSpineResources()
    {
        if (auto* loaded = std::get_if<SpineResources>(&m_Resources))
            return loaded;
        if (auto* loading = std::get_if<std::future<SpineResources>>(&m_Resources))
        {
            // A zero wait polls without blocking the frame, so callers simply get null until the
            // load is ready.
            if (loading->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return nullptr;
            try
            {
                SpineResources resources = loading->get();
                m_Resources = std::move(resources);
            }
            catch (const SpineResources::CreateException&)
            {
                // Already in the error log, from the loading thread.
                m_Resources = std::monostate();
            }
            catch (const std::exception& error) // no memory for what the files describe
            {
                Utility::LogError() << "Engine::SpineAnimator: " << m_AtlasFile << ", " << m_SkeletonFile
                                    << " cannot be loaded: " << error.what() << std::endl;
                m_Resources = std::monostate();
            }
            // Re-runs the stored default now that a bundle may exist. After a failed load this
            // only keeps the stored name.
            SetDefaultAnimation(m_DefaultAnimation);
            // A pending skin is applied only on success. After a failure it stays, so GetSkinName
            // still reports it.
            if (m_PendingSkin && std::holds_alternative<SpineResources>(m_Resources))
            {
                std::string skin = std::move(*m_PendingSkin);
                m_PendingSkin.reset();
                // An unknown name makes SetSkin return false, and the name is then dropped.
                SetSkin(skin);
            }
            return std::get_if<SpineResources>(&m_Resources);
        }
        if (!m_WarnedNothingLoaded)
        {
            m_WarnedNothingLoaded = true;
            Utility::LogWarn() << "Engine::SpineAnimator::GetSpineResources"
                               << "(): Called with no spine resource loaded or in progress?" << std::endl;
        }
        return nullptr;
    }

    spTrackEntry* SpineAnimator::SetAnimation(std::string_view name, bool loop, bool mix, float timeScale, int track)
    {
        SpineResources* resources = GetSpineResources();
        // Returns null when not loaded, for an empty name, or when the runtime finds no animation
        // by that name. The entry is returned so callers can adjust it further.
        if (!resources || name.empty())
            return nullptr;
        const std::string text(name);
        spTrackEntry* entry = spAnimationState_setAnimationByName(resources->state, track, text.c_str(), loop);
        if (!entry)
            return nullptr;
        // Without mix, the new animation cuts in with no crossfade.
        if (!mix)
            entry->mixDuration = 0;
        entry->timeScale = timeScale;
        return entry;
    }

    void SpineAnimator::PlayOnce(std::string_view name, float timeScale)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
            return;
        const std::string text(name);
        // An unknown name sets nothing, but the default is still queued behind whatever plays.
        if (spTrackEntry* entry = spAnimationState_setAnimationByName(resources->state, 0, text.c_str(), 0))
            entry->timeScale = timeScale;
        // The default is queued looping behind the one-shot animation, so the object returns to it
        // once the one-shot ends.
        spAnimationState_addAnimationByName(resources->state, 0, m_DefaultAnimation.c_str(), 1, 0);
    }

    void SpineAnimator::PlayLooping(std::string_view name, bool mix, float timeScale)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
            return;
        const std::string text(name.empty() ? std::string_view(m_DefaultAnimation) : name);
        // With no track yet, the animation starts at once instead of being queued.
        if (resources->state->tracksCount == 0)
        {
            SetAnimation(text, true, mix, timeScale, 0);
            return;
        }
        // Only the last looping entry counts: one that loops something else is made to end at
        // the next update so that whatever is queued behind it takes over.
        bool found = false;
        // For example, with the queue [idle looping, attack once] and a request for "run": idle is
        // ended, attack is skipped, found stays false, and run is queued after attack.
        for (spTrackEntry* entry = spAnimationState_getCurrent(resources->state, 0); entry; entry = entry->next)
        {
            if (!entry->loop)
                continue;
            if (entry->animation && text == entry->animation->name)
                found = true;
            else
            {
                found = false;
                // A zero-length range makes the entry complete at the next update, and clearing
                // loop keeps it from restarting.
                entry->animationEnd = entry->animationStart;
                entry->loop = 0;
            }
        }
        if (!found)
            spAnimationState_addAnimationByName(resources->state, 0, text.c_str(), 1, 0);
    }

    void SpineAnimator::SetAnimationProgress(float fraction)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
            return;
        spTrackEntry* entry = spAnimationState_getCurrent(resources->state, 0);
        if (entry && entry->animation)
            entry->trackTime = fraction * entry->animation->duration;
    }

    float SpineAnimator::GetAnimationDuration(std::string_view name)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
            return 0;
        // Returns 0 while nothing is loaded, and −1 for an empty or unknown name.
        if (name.empty())
            return -1;
        const spAnimation* animation = spSkeletonData_findAnimation(resources->skeletonData, std::string(name).c_str());
        return animation ? animation->duration : -1;
    }

    void SpineAnimator::SetDefaultAnimation(std::string name)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
        {
            // Kept, and started by the poll that finds the load finished.
            m_DefaultAnimation = std::move(name);
            return;
        }
        spTrackEntry* current = spAnimationState_getCurrent(resources->state, 0);
        // The stored default is compared with what plays now to tell the default apart from an
        // animation another call started.
        if (current && current->animation && m_DefaultAnimation != current->animation->name)
        {
            // Something else plays: the new default shows once something queues it.
            m_DefaultAnimation = std::move(name);
            return;
        }
        // The new default starts on track 0 with a crossfade, unless it already plays. Nothing
        // restarts when it is the current animation.
        if (!(current && current->animation && name == current->animation->name))
            SetAnimation(name, false, true, 1.0f, 0);
        m_DefaultAnimation = std::move(name);
    }

    bool SpineAnimator::SetSkin(std::string_view name)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
        {
            // Kept also when the load has failed: a level saved afterwards must still hold the
            // skin it was read with, whether the load failed before or after it was read.
            m_PendingSkin = std::string(name);
            return false;
        }
        // An empty name removes the skin from the skeleton.
        if (name.empty())
        {
            spSkeleton_setSkin(resources->skeleton, nullptr);
            return true;
        }
        spSkin* skin = spSkeletonData_findSkin(resources->skeletonData, std::string(name).c_str());
        // An unknown name leaves the current skin in place.
        if (!skin)
            return false;
        spSkeleton_setSkin(resources->skeleton, skin);
        return true;
    }

    // The view points into m_PendingSkin or into Spine-owned skin data, so it lasts only until the
    // next reload or skin change. When loaded with no skin set, the data's default skin is
    // reported, which the loader may have replaced.
    std::string_view SpineAnimator::GetSkinName() const
    {
        const SpineResources* resources = std::get_if<SpineResources>(&m_Resources);
        if (!resources)
            return m_PendingSkin ? std::string_view(*m_PendingSkin) : std::string_view("<not-loaded>");
        if (const spSkin* skin = resources->skeleton->skin)
            return skin->name;
        if (const spSkin* skin = resources->skeletonData->defaultSkin)
            return skin->name;
        return {};
    }

    void SpineAnimator::OnLogicUpdate(float frameSeconds)
    {
        // The animation holds while the owner is in hit-stop.
        if (GameObjectExists(GetOwner()) && GetGameObject(GetOwner()).GetComponent<Hitstop>())
            return;
        if (SpineResources* resources = GetSpineResources())
            resources->Update(frameSeconds);
    }

    void SpineAnimator::OnDraw() { Draw(); }

    void SpineAnimator::Draw()
    {
        // Without a renderer (tools, tests of other parts) the load is still polled.
        if (Graphics::HasRenderer())
            Draw(Graphics::GetRenderer());
        else
            GetSpineResources();
    }

    // Draws nothing until the bundle is loaded.
    void SpineAnimator::Draw(Graphics::IRenderer& renderer)
    {
        SpineResources* resources = GetSpineResources();
        if (!resources)
            return;
        Transform* transform =
            GameObjectExists(GetOwner()) ? GetGameObject(GetOwner()).GetComponent<Transform>() : nullptr;
        RC_FAIL_COND_MSG(!transform, "GameObject with a SpineAnimator component does not have a Transform component");

        // The modifier is keyed by this component type, so repeated draws reuse one modifier. For
        // example, a scaleFactor of 0.0025 times a transform scale of 200 draws a 400-unit
        // skeleton 200 units wide.
        Transform::Modifier& modifier = transform->GetOrAddModifier(typeid(SpineAnimator)).first;
        modifier.Scale = glm::vec2(resources->scaleFactor);
        modifier.ScaleMode = Transform::CombineMode::Multiply;
        TransformValues values = transform->GetCombinedValues();
        spSkeleton* skeleton = resources->skeleton;
        // The object's position follows the jump bone rather than the root.
        const spBone* jump = spSkeleton_findBone(skeleton, "jump_bone");
        const spBone* root = spSkeleton_findBone(skeleton, "root");
        // Uses the jump bone's local y relative to the root, in combined scale. An offset of 80 at
        // Scale.y 0.5 lowers the position by 40.
        if (jump && root)
            values.Position.y -= (jump->y - root->y) * values.Scale.y;
        const glm::mat4 model = values.GetMatrix();

        using namespace Graphics;
        // Stencil and depth are turned off, so overlaps between attachments follow draw order
        // alone.
        Material.SetParam(MaterialParams::StencilEnable, false);
        Material.SetParam(MaterialParams::DepthTest, false);
        Material.SetDepthWrite(AutoBool::False);

        // Consecutive attachments with the same blend mode and atlas page go to the renderer as one
        // draw: their triangles are drawn in the same order with the same state, so the picture is
        // the one of a draw per attachment at a fraction of the submissions.
        m_Mesh.Clear();
        const auto submit = [&]
        {
            if (m_Mesh.GetVertexCount() != 0)
                renderer.Draw(model, m_Mesh, Material);
            m_Mesh.Clear();
        };
        // Both start empty, so the first attachment always sets the blend mode and binds its page.
        // submit ignores an empty mesh.
        std::optional<BlendMode> blend;
        const spAtlasPage* page = nullptr;
        const auto usePage = [&](const spAtlasRegion* region)
        {
            const spAtlasPage* next = region ? region->page : nullptr;
            // An attachment without a region, or with the current page, adds to the batch without
            // a flush.
            if (!next || next == page)
                return;
            submit();
            BindPage(Material, region);
            page = next;
        };

        float world[kScratchFloats];
        for (int i = 0; i < skeleton->slotsCount; ++i)
        {
            // Slots are walked in draw order rather than slot order, so later entries are drawn on
            // top.
            spSlot* slot = skeleton->drawOrder[i];
            spAttachment* attachment = slot->attachment;
            if (!attachment)
                continue;

            // Normal and unknown blend modes use premultiplied-alpha blending.
            BlendMode slotBlend = BlendMode::BlendPreMulAlpha;
            switch (slot->data->blendMode)
            {
            case SP_BLEND_MODE_NORMAL:
                break;
            case SP_BLEND_MODE_ADDITIVE:
                slotBlend = BlendMode::Add;
                break;
            case SP_BLEND_MODE_MULTIPLY:
                slotBlend = BlendMode::Multiply;
                break;
            default:
                Utility::LogError() << "Unknown spine blend mode "
                                    << EnumValueText(GetSpineBlendModeEnum(), slot->data->blendMode)
                                    << ", falling back to normal blending" << std::endl;
                break;
            }
            if (blend != slotBlend)
            {
                submit();
                Material.SetBlendMode(slotBlend);
                blend = slotBlend;
            }

            // The colour is the skeleton tint times the slot tint. It is set once per slot and
            // used by every vertex that addVertex adds.
            const glm::vec4 color(skeleton->color.r * slot->color.r, skeleton->color.g * slot->color.g,
                                  skeleton->color.b * slot->color.b, skeleton->color.a * slot->color.a);
            m_Mesh.SetAttrib(VertexAttributes::Color, color);
            const auto addVertex = [this](float x, float y, float u, float v)
            {
                *m_Mesh.GetAttribPointer<glm::vec3>(VertexAttributes::Position) = glm::vec3(x, y, 0.0f);
                *m_Mesh.GetAttribPointer<glm::vec2>(VertexAttributes::TexCoord) = glm::vec2(u, 1.0f - v);
                m_Mesh.AddVertex();
            };

            switch (attachment->type)
            {
            case SP_ATTACHMENT_REGION:
            {
                auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
                usePage(static_cast<const spAtlasRegion*>(region->rendererObject));
                spRegionAttachment_computeWorldVertices(region, slot->bone, world, 0, 2);
                // The four corners become two triangles: 0-1-2 and 2-3-0.
                for (int corner : {0, 1, 2, 2, 3, 0})
                    addVertex(world[corner * 2], world[corner * 2 + 1], region->uvs[corner * 2],
                              region->uvs[corner * 2 + 1]);
                break;
            }
            case SP_ATTACHMENT_MESH:
            {
                auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
                // Larger meshes do not fit the scratch array and are not drawn.
                if (mesh->super.worldVerticesLength > kScratchFloats)
                    continue;
                usePage(static_cast<const spAtlasRegion*>(mesh->rendererObject));
                spVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, mesh->super.worldVerticesLength, world,
                                                        0, 2);
                for (int t = 0; t < mesh->trianglesCount; ++t)
                {
                    // Indexed triangles are expanded into separate vertices. The doubled index is
                    // the float offset into both the world array and the UV array.
                    const int v = mesh->triangles[t] * 2;
                    addVertex(world[v], world[v + 1], mesh->uvs[v], mesh->uvs[v + 1]);
                }
                break;
            }
            case SP_ATTACHMENT_PATH:
                // Path attachments add no geometry and change no batch state.
                continue;
            default:
                Utility::LogError() << "Unknown spine attachment type "
                                    << EnumValueText(GetSpineAttachmentTypeEnum(), attachment->type)
                                    << ", skipping draw" << std::endl;
                continue;
            }
        }
        // Flushes the last batch, which no later state change has submitted.
        submit();
    }
} // namespace Engine

// Explicit instantiation of the component pool for this type.
template class Engine::ComponentPool<Engine::SpineAnimator>;
