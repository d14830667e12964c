#pragma once
// Level music: whether the old level's music plays on into the new level, and switching it.
// The calls reach the audio engine through Serialization::LevelAudio, so tests can record them.
// Main thread only.
#include <string>

namespace Serialization
{
    class LevelSettings;

    // The audio engine calls the level code makes. The default forwards to AudioEngine.
    class LevelAudio
    {
    public:
        virtual ~LevelAudio() = default;
        virtual void SetBusPaused(const std::string& bus, bool paused);
        virtual void SetBusPitch(const std::string& bus, float pitch);
        virtual void StopAllBusEvents(const std::string& bus, bool allowFadeOut);
        virtual void StopEvent(const std::string& name);
        // False when the audio engine has no instance of that name.
        virtual bool SetEventVolume(const std::string& name, float volume);
        virtual bool SetEventPaused(const std::string& name, bool paused);
        virtual void FadeEvent(const std::string& name, bool fadeIn, float rate, bool startStop);
        virtual void PlayEvent(const std::string& name, bool resetVolume);
    };

    // The audio in use; null restores the default. The object must outlive its use.
    LevelAudio& GetLevelAudio();
    void SetLevelAudio(LevelAudio* audio);

    // True when the new level asks for it ("PersistOldMusic" is "true") and both levels have the
    // same "Music". With `log`, a false answer says why (warning stream).
    bool ShouldPersistOldMusic(const LevelSettings& oldSettings, const LevelSettings& newSettings, bool log);
    // Stops the old level's music (the Unpaused music bus and the old "Music" wherever it is
    // routed) and crowd sounds and starts the new level's "Music", unless the old music persists.
    void StartLevelMusic(const LevelSettings& oldSettings, const LevelSettings& newSettings);
} // namespace Serialization
