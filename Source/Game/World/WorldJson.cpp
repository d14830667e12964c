/*
 * Converts the world and presentation components to and from JSON. Each Serialize function writes
 * one keyed object through JsonOut. Each Deserialize function reads a parsed object, fills a
 * component made through NewComponent and returns the index that Keep hands back. Required members
 * go through helpers that report problems with Fail, such as RequiredVec2. Optional members are
 * tested with Has, Find or OptionalArray, and when absent they leave the component's own values in
 * place. The VFX emitter's materials sit in {"Material": ...} wrappers, written and read by the
 * two helpers in the unnamed namespace.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON forms of the world and presentation components: Renderable, Speaker, Listener, the
// particle system, ShadowCaster, VFXEmitter, MotionBlurEffect, Parallax and the Spine animator.
#include "Audio/AudioEngine.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Level/ComponentJson.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/VFXEmitter.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <vector>

namespace Serialization
{
    using namespace JsonIn;

    namespace
    {
        // Effect textures larger than this are refused: the pixel buffer holds 16 bytes a pixel.
        constexpr std::uint32_t MaxMotionBlurSide = 16384;
        // 4096 x 4096 is 16,777,216 pixels, which at 16 bytes each is 268,435,456 bytes. One side
        // may reach 16384 only while the product stays within this limit: 16384 x 1024 is exactly
        // 16,777,216 and passes, while 16384 x 2048 does not.
        constexpr std::uint64_t MaxMotionBlurPixels = 4096ull * 4096ull;

        // {"Material": material} under the key.
        void WriteMaterialWrapper(std::string_view key, const Graphics::Material& material, JsonOut& out)
        {
            // Writes the key and then an object whose only content is the material member, which
            // is the shape ReadMaterialWrapper expects back.
            out.Key(key);
            out.StartObject();
            out.MaterialMember(material);
            out.EndObject();
        }

        Graphics::Material ReadMaterialWrapper(const JsonValue& v, std::string_view key)
        {
            // A missing key and a non-object value are each reported with Fail under the key name.
            // RequiredMaterial then reads the material held inside the wrapper, not the wrapper
            // itself.
            const JsonValue* wrapper = Find(v, key);
            if (!wrapper)
                Fail(key, "is missing");
            if (!wrapper->IsObject())
                Fail(key, "is not an object holding \"Material\"");
            return RequiredMaterial(*wrapper);
        }
    } // namespace

    // ---- Renderable ----

    void SerializeRenderable(const Engine::Renderable& renderable, JsonOut& out)
    {
        out.Key("Renderable");
        out.StartObject();
        // Every Renderable draws the unit mesh when read back.
        out.Key("Mesh");
        out.Null();
        out.MemberNumber("AnimationTimescale", renderable.AnimationTimescale);
        out.MemberBool("UpdateFullFrameFB", renderable.UpdateFullFrameFB);
        out.MemberBool("UseFullScreenMesh", renderable.UseFullScreenMesh);
        out.MaterialMember(renderable.Material);
        out.EndObject();
    }

    // Every member read here is optional. Members with any other key, including the "Mesh" written
    // as null, are passed over.
    std::int64_t DeserializeRenderable(const JsonValue& v, const ReadContext&)
    {
        // Most drawn objects have one: a single pass over the members takes the first of each
        // key, as a lookup by key would.
        const JsonValue* timescaleMember = nullptr;
        const JsonValue* materialMember = nullptr;
        const JsonValue* fullFrameMember = nullptr;
        const JsonValue* fullScreenMember = nullptr;
        for (const auto& member : v.GetObject())
        {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            const JsonValue** found = IsKey(key, "AnimationTimescale")  ? &timescaleMember
                                      : IsKey(key, "Material")          ? &materialMember
                                      : IsKey(key, "UpdateFullFrameFB") ? &fullFrameMember
                                      : IsKey(key, "UseFullScreenMesh") ? &fullScreenMember
                                                                        : nullptr;
            // found is null for a key not listed above. The !*found test keeps the first of
            // duplicate keys, so of two "Material" members only the first is read.
            if (found && !*found)
                *found = &member.value;
        }
        // The timescale and material are converted before the component is created, so a
        // conversion that fails does so before any Renderable exists.
        std::optional<float> timescale;
        if (timescaleMember)
            timescale = Number(*timescaleMember, "AnimationTimescale");
        // Files written before materials were stored have none: those keep the default material.
        std::optional<Graphics::Material> material;
        if (materialMember)
            material = ReadMaterial(*materialMember);
        NewComponent<Engine::Renderable> renderable;
        if (material)
            renderable->Material = std::move(*material);
        if (timescale)
            renderable->AnimationTimescale = *timescale;
        // Only a present flag overrides the component's default, and a present value counts only
        // when IsTrue holds for it.
        if (fullFrameMember)
            renderable->UpdateFullFrameFB = fullFrameMember->IsTrue();
        if (fullScreenMember)
            renderable->UseFullScreenMesh = fullScreenMember->IsTrue();
        return renderable.Keep();
    }

    // ---- Speaker and Listener ----

    void SerializeSpeaker(const Engine::Speaker& speaker, JsonOut& out)
    {
        out.Key("Speaker");
        out.StartObject();
        out.Key("Sounds");
        out.StartArray();
        for (const std::string& sound : speaker.Sounds)
            out.String(sound);
        out.EndArray();
        out.MemberBool("VelocityOn", speaker.VelocityOn);
        out.EndObject();
    }

    // "Sounds" is optional, and each element must be a string, which is reported under "Sounds"
    // otherwise. All names are collected before the Speaker is created.
    std::int64_t DeserializeSpeaker(const JsonValue& v, const ReadContext& context)
    {
        std::vector<std::string> sounds;
        if (const JsonValue* list = OptionalArray(v, "Sounds"))
            for (const JsonValue& sound : list->GetArray())
                sounds.push_back(String(sound, "Sounds"));
        NewComponent<Engine::Speaker> speaker;
        // Bool is read after the component already exists, unlike the sound names above.
        speaker->VelocityOn = Bool(v, "VelocityOn");
        for (std::string& sound : sounds)
        {
            // Kept even when unknown: a level opened without its sound banks must not lose its
            // sounds when it is saved again.
            if (!AudioEngine::GetEventInstance(sound))
                context.Warn("sound \"" + sound + "\" is not known to the audio engine");
            // Each name is moved out, since the local vector is dropped on return.
            speaker->Sounds.push_back(std::move(sound));
        }
        return speaker.Keep();
    }

    void SerializeListener(const Engine::Listener& listener, JsonOut& out)
    {
        out.Key("Listener");
        out.StartObject();
        out.MemberBool("VelocityOn", listener.VelocityOn);
        out.EndObject();
    }

    std::int64_t DeserializeListener(const JsonValue& v, const ReadContext&)
    {
        // The flag goes to the constructor rather than being assigned afterwards.
        NewComponent<Engine::Listener> listener(Bool(v, "VelocityOn"));
        return listener.Keep();
    }

    // ---- ParticleSystem and ShadowCaster ----

    void SerializeParticleSystem(const Engine::ParticleSystem& system, JsonOut& out)
    {
        out.Key("ParticleSystem");
        out.StartObject();
        out.Key("Emitters");
        out.StartArray();
        // Each entry becomes {"Offset": vec2, "Emitter": ...}. The emitter is written through its
        // reflected type description rather than member by member.
        for (const Engine::ParticleSystem::Entry& entry : system.GetEmitters())
        {
            out.StartObject();
            out.MemberVec2("Offset", entry.Offset);
            out.GenericMember("Emitter", Utility::TypeInfoOf<Graphics::ParticleEmitter>(), entry.Emitter.get());
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }

    std::int64_t DeserializeParticleSystem(const JsonValue& v, const ReadContext& context)
    {
        NewComponent<Engine::ParticleSystem> system;
        if (const JsonValue* emitters = OptionalArray(v, "Emitters"))
            for (const JsonValue& entry : emitters->GetArray())
            {
                // An entry that is not an object, or has no "Emitter", gets the result 2 without
                // any read attempt. It is then logged and dropped like an emitter whose reflected
                // read returned 2; any other result keeps the emitter.
                const JsonValue* emitterJson = entry.IsObject() ? Find(entry, "Emitter") : nullptr;
                auto emitter = std::make_unique<Graphics::ParticleEmitter>();
                const int result = emitterJson
                                       ? Utility::TypeInfoOf<Graphics::ParticleEmitter>().GetTypeData().Deserialize(
                                             emitter.get(), Value(*emitterJson))
                                       : 2;
                if (result == 2)
                {
                    Utility::LogError() << "Failed to deserialize particle emitter (GameObject \"" << context.ObjectName
                                        << "\")" << std::endl;
                    continue;
                }
                // "Offset" is optional per entry and defaults to (0, 0). When present it must be a
                // valid vec2.
                const glm::vec2 offset = Has(entry, "Offset") ? RequiredVec2(entry, "Offset") : glm::vec2(0.0f);
                // The system takes ownership of the emitter.
                system->AddEmitter(std::move(emitter), offset);
            }
        return system.Keep();
    }

    void SerializeShadowCaster(const Engine::ShadowCaster& shadow, JsonOut& out)
    {
        out.Key("ShadowCaster");
        out.StartObject();
        out.MemberNumber("ShadowWidth", shadow.ShadowWidth);
        out.EndObject();
    }

    std::int64_t DeserializeShadowCaster(const JsonValue& v, const ReadContext&)
    {
        // The width is read before the component is created.
        const float width = Number0(v, "ShadowWidth");
        NewComponent<Engine::ShadowCaster> shadow;
        shadow->ShadowWidth = width;
        return shadow.Keep();
    }

    // ---- VFXEmitter ----

    void SerializeVFXEmitter(const Engine::VFXEmitter& e, JsonOut& out)
    {
        // Writes every tuning value and material of the four effect kinds. The live EffectObject
        // slots are not written.
        out.Key("VFXEmitter");
        out.StartObject();
        out.MemberInt("Type", e.Type);
        out.MemberNumber("RunLifeTime", e.RunLifeTime);
        out.MemberVec3("RunOffset", e.RunOffset);
        out.MemberVec2("RunScale", e.RunScale);
        out.MemberNumber("RunAniScale", e.RunAniScale);
        WriteMaterialWrapper("RunMaterial", e.RunMaterial, out);
        out.MemberNumber("JumpLifeTime", e.JumpLifeTime);
        out.MemberVec3("JumpOffset", e.JumpOffset);
        out.MemberVec2("JumpScale", e.JumpScale);
        out.MemberNumber("JumpAniScale", e.JumpAniScale);
        WriteMaterialWrapper("JumpMaterial", e.JumpMaterial, out);
        out.MemberVec3("LandOffset", e.LandOffset);
        out.MemberVec2("LandScale", e.LandScale);
        out.MemberNumber("LandLifeTime", e.LandLifeTime);
        out.MemberNumber("LandAniScale", e.LandAniScale);
        WriteMaterialWrapper("LandMaterial", e.LandMaterial, out);
        out.MemberVec3("HitOffset", e.HitOffset);
        out.MemberNumber("HitLifeTime", e.HitLifeTime);
        out.MemberNumber("HitAniScale", e.HitAniScale);
        out.MemberVec2("HitScale", e.HitScale);
        out.MemberNumber("HitDamageScale", e.HitDamageScale);
        WriteMaterialWrapper("HitMaterial", e.HitMaterial, out);
        out.EndObject();
    }

    std::int64_t DeserializeVFXEmitter(const JsonValue& v, const ReadContext&)
    {
        // A missing "Type" gives 0, meaning no kind bit is set. The bits Run 1, Land 2, Jump 4 and
        // Hit 8 add up to 15, so 5 (Run and Jump) passes, while 16 or -3 are refused.
        const std::int32_t type = Int(v, "Type", 0);
        if (type < 0 || type > (Engine::VFXEmitter::Run | Engine::VFXEmitter::Land | Engine::VFXEmitter::Jump |
                                Engine::VFXEmitter::Hit))
            Fail("Type", "is " + std::to_string(type) + ", not a set of effect kinds (0 to 15)");
        NewComponent<Engine::VFXEmitter> created(type);
        Engine::VFXEmitter& e = *created;
        // A missing "RunLifeTime" falls back to 0.3, the same value the header gives. The other
        // values use Number0 or are required.
        e.RunLifeTime = Number(v, "RunLifeTime", 0.3f);
        e.RunOffset = RequiredVec3(v, "RunOffset");
        e.RunScale = RequiredVec2(v, "RunScale");
        e.RunAniScale = Number0(v, "RunAniScale");
        // ReadMaterialWrapper fails when its key is missing, so all four materials must be present
        // in the file.
        e.RunMaterial = ReadMaterialWrapper(v, "RunMaterial");
        e.JumpLifeTime = Number0(v, "JumpLifeTime");
        e.JumpOffset = RequiredVec3(v, "JumpOffset");
        e.JumpScale = RequiredVec2(v, "JumpScale");
        e.JumpAniScale = Number0(v, "JumpAniScale");
        e.JumpMaterial = ReadMaterialWrapper(v, "JumpMaterial");
        e.LandLifeTime = Number0(v, "LandLifeTime");
        e.LandOffset = RequiredVec3(v, "LandOffset");
        e.LandScale = RequiredVec2(v, "LandScale");
        e.LandAniScale = Number0(v, "LandAniScale");
        e.LandMaterial = ReadMaterialWrapper(v, "LandMaterial");
        e.HitLifeTime = Number0(v, "HitLifeTime");
        e.HitScale = RequiredVec2(v, "HitScale");
        e.HitAniScale = Number0(v, "HitAniScale");
        // HitOffset and HitDamageScale come as a pair. Without "HitOffset" both keep their zero
        // defaults and any "HitDamageScale" is ignored, so the hit effect sits on the hit point
        // and its scale does not grow with damage.
        if (Has(v, "HitOffset"))
        {
            e.HitOffset = RequiredVec3(v, "HitOffset");
            e.HitDamageScale = Number0(v, "HitDamageScale");
        }
        e.HitMaterial = ReadMaterialWrapper(v, "HitMaterial");
        return created.Keep();
    }

    // ---- MotionBlurEffect ----

    void SerializeMotionBlurEffect(const Engine::MotionBlurEffect& effect, JsonOut& out)
    {
        out.Key("MotionBlurEffect");
        out.StartObject();
        // The resolution is written as a two-element array. Several keys contain spaces, and the
        // reader must match them exactly.
        out.Key("Resolution");
        out.StartArray();
        out.Uint(effect.Resolution.x);
        out.Uint(effect.Resolution.y);
        out.EndArray();
        out.MemberNumber("Color Switch Frequency", effect.ColorSwitchFrequency);
        out.MemberNumber("TraversalTime", effect.TraversalTime);
        out.MemberVec4("Clear Color", effect.ClearColor);
        out.Key("Color Palette");
        out.StartArray();
        for (const Engine::MotionBlurEffect::WheelColor& color : effect.ColorPalette)
        {
            out.StartObject();
            out.MemberVec4("Color", color.Color);
            out.MemberUint("Probability", color.Probability);
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }

    std::int64_t DeserializeMotionBlurEffect(const JsonValue& v, const ReadContext& context)
    {
        // "Clear Color" is required and is read before anything else.
        const glm::vec4 clear = RequiredVec4(v, "Clear Color");
        const JsonValue* resolution = Find(v, "Resolution");
        if (!resolution)
            Fail("Resolution", "is missing");
        // At least two elements are needed; any elements past the second are ignored.
        if (!resolution->IsArray() || resolution->Size() < 2)
            Fail("Resolution", "is not an array of 2 unsigned integers");
        const std::uint32_t width = Uint((*resolution)[0], "Resolution");
        const std::uint32_t height = Uint((*resolution)[1], "Resolution");
        std::vector<Engine::MotionBlurEffect::WheelColor> palette;
        if (const JsonValue* list = OptionalArray(v, "Color Palette"))
            for (const JsonValue& entry : list->GetArray())
            {
                // Each palette entry must be an object with a required "Color". "Probability"
                // defaults to 0.
                AsObject(entry, "Color Palette");
                palette.push_back({RequiredVec4(entry, "Color"), Uint(entry, "Probability", 0)});
            }

        // The effect starts at 1 x 1 with no colours, and the size check below decides whether
        // SetResolution runs. For example, [4096, 4096] passes; [8192, 4096] has 33,554,432 pixels
        // and [20000, 1] has a side over 16384, so both are logged and stay 1 x 1, as does [0,
        // 600].
        NewComponent<Engine::MotionBlurEffect> effect(glm::uvec2(1u), std::vector<glm::vec4>());
        effect->ClearColor = clear;
        // A size the effect cannot take keeps the 1 x 1 texture (the setter itself only warns
        // about zero sizes, and would try to allocate any other).
        if (width == 0 || height == 0 || width > MaxMotionBlurSide || height > MaxMotionBlurSide ||
            std::uint64_t(width) * height > MaxMotionBlurPixels)
            Utility::LogError() << "Serialization::DeserializeMotionBlurEffect"
                                << "(): GameObject \"" << context.ObjectName << "\": \"Resolution\" [" << width << ", "
                                << height << "] is not a usable texture size; 1 x 1 is used" << std::endl;
        else
            effect->SetResolution(width, height);
        effect->ColorSwitchFrequency = Number0(v, "Color Switch Frequency");
        // "TraversalTime" is optional; without it the component keeps its own value.
        if (const auto traversal = OptionalNumber(v, "TraversalTime"))
            effect->TraversalTime = *traversal;
        // The palette is appended after whatever ColorPalette holds once the component is
        // constructed.
        effect->ColorPalette.insert(effect->ColorPalette.end(), palette.begin(), palette.end());
        return effect.Keep();
    }

    // ---- Parallax ----

    void SerializeParallax(const Engine::Parallax& parallax, JsonOut& out)
    {
        out.Key("Parallax");
        out.StartObject();
        // These keys contain spaces, and DeserializeParallax looks them up by the same strings.
        out.MemberVec2("Movement Timescale", parallax.MovementTimescale);
        out.MemberVec2("Movement Time Offset", parallax.MovementTimeOffset);
        out.MemberVec2("Movement Amount", parallax.MovementAmount);
        out.MemberVec2("Parallax Scale", parallax.ParallaxScale);
        out.EndObject();
    }

    std::int64_t DeserializeParallax(const JsonValue& v, const ReadContext&)
    {
        // All four vectors are required and are read before the component is created.
        const glm::vec2 timescale = RequiredVec2(v, "Movement Timescale");
        const glm::vec2 timeOffset = RequiredVec2(v, "Movement Time Offset");
        const glm::vec2 amount = RequiredVec2(v, "Movement Amount");
        const glm::vec2 scale = RequiredVec2(v, "Parallax Scale");
        NewComponent<Engine::Parallax> parallax;
        parallax->MovementTimescale = timescale;
        parallax->MovementTimeOffset = timeOffset;
        parallax->MovementAmount = amount;
        parallax->ParallaxScale = scale;
        return parallax.Keep();
    }

    // ---- SpineAnimator ----

    void SerializeSpineAnimator(const Engine::SpineAnimator& animator, JsonOut& out)
    {
        out.Key("SpineAnimator");
        out.StartObject();
        out.MemberString("AtlasFile", animator.GetAtlasFile());
        out.MemberString("SkeletonFile", animator.GetSkeletonFile());
        // The default animation is stored under "IdleAnimationName", and the reader passes it back
        // to SetDefaultAnimation.
        out.MemberString("IdleAnimationName", animator.GetDefaultAnimation());
        out.MemberString("SkinName", animator.GetSkinName());
        out.MaterialMember(animator.Material);
        out.EndObject();
    }

    std::int64_t DeserializeSpineAnimator(const JsonValue& v, const ReadContext&)
    {
        // The three file and animation names are required, while the skin and material are
        // optional.
        std::string skeleton = RequiredString(v, "SkeletonFile");
        std::string atlas = RequiredString(v, "AtlasFile");
        std::string idle = RequiredString(v, "IdleAnimationName");
        std::optional<std::string> skin;
        if (Has(v, "SkinName"))
            skin = RequiredString(v, "SkinName");
        // Optional: animators saved before the member existed keep the default material.
        std::optional<Graphics::Material> material;
        if (Has(v, "Material"))
            material = RequiredMaterial(v);
        // The atlas and skeleton go to the constructor, and the default animation is set right
        // after.
        NewComponent<Engine::SpineAnimator> animator(std::move(atlas), std::move(skeleton));
        animator->SetDefaultAnimation(std::move(idle));
        if (material)
            animator->Material = std::move(*material);
        // The skin is applied last, and only when the file names one.
        if (skin)
            animator->SetSkin(*skin);
        return animator.Keep();
    }
} // namespace Serialization
