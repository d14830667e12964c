#pragma once
// Speaker: gives its object its own instances of a list of sounds, named sound + object name
// ("Hum" on "Lift1" is "HumLift1"), and keeps them placed at the object's position. The sounds
// are played by those instance names through the audio engine; destroying the speaker stops
// them.
#include "Engine/BaseComponent.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    class Speaker : public BaseComponent<Speaker>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Speaker";

        Speaker();
        Speaker(const Speaker&) = default;
        Speaker& operator=(const Speaker&) = default;
        // Stops every instance this speaker created and still owns (another object of the same
        // name may have created the name since).
        ~Speaker() override;

        // "LogicUpdate".
        static void UpdateSounds(Speaker& speaker, const Event& event);
        // Names one instance per sound, sound + owner's name, in list order (and creates it with
        // the audio engine). The spawner calls it right after creating an object so its sounds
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
        void CreateInstance(const std::string& sound, const std::string& objectName);

        // The instances this speaker created: filled on its first update with sounds, and for
        // sounds added later.
        std::vector<std::string> m_InstanceNames;
        // Instance names already reported as missing (once each, not every frame).
        std::set<std::string> m_Reported;
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Speaker>;
