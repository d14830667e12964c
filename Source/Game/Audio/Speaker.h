#pragma once
// Speaker: gives its object its own instances of a list of sounds, named by the sound and the
// object's id (ObjectSoundName: "Hum" on object 42 is "Hum#42"), and keeps them placed at the
// object's position. The sounds are played by those instance names through the audio engine;
// destroying the speaker stops them. Two objects of one name each have their own instances.
#include "Engine/BaseComponent.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    // The name of the object's own instance of the sound, as its Speaker creates it: the sound,
    // '#' and the object's id. Every component that plays an object's sound builds it here.
    std::string ObjectSoundName(std::string_view sound, std::uint64_t object);

    class Speaker : public BaseComponent<Speaker>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Speaker";

        Speaker();
        Speaker(const Speaker&) = default;
        Speaker& operator=(const Speaker&) = default;
        // Stops every instance this speaker created.
        ~Speaker() override;

        // "LogicUpdate".
        static void UpdateSounds(Speaker& speaker, const Event& event);
        // Names one instance per sound (ObjectSoundName of the owner), in list order, and creates
        // it with the audio engine. The spawner calls it right after creating an object so its sounds
        // exist before its first frame. The owner must exist.
        void CreateSoundInstances();
        // Removes every entry equal to the name.
        void RemoveSound(std::string_view name);
        const std::vector<std::string>& GetInstanceNames() const { return m_InstanceNames; }

        // Short names of loaded sounds (audio events), in order.
        std::vector<std::string> Sounds;
        // Also pass the owner's rigid-body velocity to the audio engine.
        bool VelocityOn = false;

    private:
        void CreateInstance(const std::string& sound);

        // The instances this speaker created: filled on its first update with sounds, and for
        // sounds added later.
        std::vector<std::string> m_InstanceNames;
        // Instance names already reported as missing (once each, not every frame).
        std::set<std::string> m_Reported;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Speaker>;
