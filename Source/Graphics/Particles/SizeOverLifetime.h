#pragma once
// SizeOverLifetime: grows or shrinks a particle from its size at birth to a random end size
// (birth size times EndScalar plus EndAdd), along an easing curve per axis. The easing functions
// follow EaseX and EaseY: looked up at construction, after a JSON read and after an edit.
#include "Graphics/Particles/BaseParticleComponent.h"
#include "Utility/Easing.h"

#include <glm/vec2.hpp>

#include <string>

namespace Graphics::ParticleComponents
{
    class SizeOverLifetime final : public BaseParticleComponent<SizeOverLifetime>
    {
    public:
        struct RandomizedSettings
        {
            glm::vec2 EndScalar{2.0f}; // factor on the birth size at the end of life
            glm::vec2 EndAdd{0.0f};    // added to the size by the end of life
        };

        struct alignas(8) ParticleData
        {
            glm::vec2 InitialScale;
            glm::vec2 ScaleChange; // end size minus birth size
        };

        // Reads the members, then looks the easing functions up again.
        class SerializeFns final : public Utility::ISerializeCallbacks
        {
        public:
            int Serialize(const Utility::SerializeContext& context) const override;
            int Deserialize(const Utility::DeserializeContext& context) const override;
        };
        // The inspector's hooks: an edit looks the easing functions up again.
        class Callbacks final : public Utility::IReflectionCallbacks
        {
        public:
            void OnEdited(void* object) const override;
            void OnEndEdit(void* object) const override;
        };

        SizeOverLifetime();

        // A pair between lo and hi: 0 draws x and y apart, 1 with one shared fraction.
        static glm::vec2 DrawPair(const glm::vec2& lo, const glm::vec2& hi, float uniformity);
        void LookUpEasing();

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(ParticleData), alignof(ParticleData)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        float RandomizationUniformity = 1.0f;
        RandomizedSettings MinSettings;
        RandomizedSettings MaxSettings;
        std::string EaseX = "LinIn";
        std::string EaseY = "LinIn";

    private:
        void Resize(Particle& p, const ParticleData& d) const;

        Utility::EasingFunction m_EaseX = nullptr;
        Utility::EasingFunction m_EaseY = nullptr;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::SizeOverLifetime)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::SizeOverLifetime::RandomizedSettings)
