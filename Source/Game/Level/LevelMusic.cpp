/*
 * Level music switching goes through one replaceable LevelAudio object. s_Audio points at a
 * default instance whose virtual methods forward straight to AudioEngine, and SetLevelAudio can
 * swap in another object. StartLevelMusic first asks ShouldPersistOldMusic. If the old music
 * carries on, it touches nothing. Otherwise it stops the unpaused music bus, the old "Music" event
 * and a fixed list of crowd and result events, then sets the new "Music" to full volume, unpauses
 * it, fades it in and plays it. Missing events are logged only while the audio_debug console
 * variable is nonzero.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelMusic.h"

#include "Audio/AudioEngine.h"
#include "Game/Level/LevelSettings.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

namespace Serialization
{
    namespace
    {
        // Used whenever no other object is installed; s_Audio is never null because SetLevelAudio
        // maps null back to this instance.
        LevelAudio s_DefaultAudio;
        LevelAudio* s_Audio = &s_DefaultAudio;

        // The name in double quotes, with quotes and backslashes escaped.
        std::string Quoted(const std::string& text)
        {
            std::string out = "\"";
            for (char c : text)
            {
                // For example the text a"b\c becomes "a\"b\\c".
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            return out + "\"";
        }

        bool AudioDebugging()
        {
            // A console variable that is not registered counts as off; any nonzero integer turns
            // debugging on.
            const Utility::ConVar* debug = Utility::FindConVar("audio_debug");
            return debug && debug->GetInt() != 0;
        }
    } // namespace

    void LevelAudio::SetBusPaused(const std::string& bus, bool paused) { AudioEngine::SetBusPaused(bus, paused); }
    void LevelAudio::SetBusPitch(const std::string& bus, float pitch) { AudioEngine::SetBusPitch(bus, pitch); }
    void LevelAudio::StopAllBusEvents(const std::string& bus, bool allowFadeOut)
    {
        AudioEngine::StopAllBusEvents(bus, allowFadeOut);
    }
    void LevelAudio::StopEvent(const std::string& name) { AudioEngine::StopEvent(name); }
    bool LevelAudio::SetEventVolume(const std::string& name, float volume)
    {
        // The result says only whether an instance was found; a failed setVolume is left to
        // ErrorCheck and still returns true.
        FMOD::Studio::EventInstance* instance = AudioEngine::GetEventInstance(name);
        if (instance)
            AudioEngine::ErrorCheck(instance->setVolume(volume));
        return instance != nullptr;
    }
    bool LevelAudio::SetEventPaused(const std::string& name, bool paused)
    {
        FMOD::Studio::EventInstance* instance = AudioEngine::GetEventInstance(name);
        if (instance)
            AudioEngine::ErrorCheck(instance->setPaused(paused));
        return instance != nullptr;
    }
    void LevelAudio::FadeEvent(const std::string& name, bool fadeIn, float rate, bool startStop)
    {
        AudioEngine::FadeEvent(name, fadeIn, rate, startStop);
    }
    void LevelAudio::PlayEvent(const std::string& name, bool resetVolume) { AudioEngine::PlayEvent(name, resetVolume); }

    LevelAudio& GetLevelAudio() { return *s_Audio; }
    // Passing null restores the forwarding default rather than leaving the pointer empty.
    void SetLevelAudio(LevelAudio* audio) { s_Audio = audio ? audio : &s_DefaultAudio; }

    bool ShouldPersistOldMusic(const LevelSettings& oldSettings, const LevelSettings& newSettings, bool log)
    {
        const std::string& oldMusic = oldSettings.Get("Music");
        const std::string& newMusic = newSettings.Get("Music");
        // Persisting needs both the opt-in and equal names. Two empty "Music" values also count as
        // equal and return true.
        if (newSettings.IsTrue("PersistOldMusic"))
        {
            if (oldMusic == newMusic)
                return true;
            if (log)
                Utility::LogWarn() << "Not persisting old music: old level music " << Quoted(oldMusic)
                                   << " does not match new level music " << Quoted(newMusic) << std::endl;
            return false;
        }
        // The usual case of every level switch: information, not a warning.
        if (log)
            Utility::LogInfo() << "Not persisting old music: new level has " << Quoted("PersistOldMusic") << " = false"
                               << std::endl;
        return false;
    }

    void StartLevelMusic(const LevelSettings& oldSettings, const LevelSettings& newSettings)
    {
        // Logging is on here, so every level switch that does not persist records its reason.
        if (ShouldPersistOldMusic(oldSettings, newSettings, true))
            return;
        LevelAudio& audio = GetLevelAudio();
        // The true argument lets the bus events fade out instead of stopping at once.
        audio.StopAllBusEvents("bus:/Unpaused/Music", true);
        // The old level's music may play on another bus ("Menu" plays on bus:/Paused/Music).
        if (const std::string& oldMusic = oldSettings.Get("Music"); !oldMusic.empty())
            audio.StopEvent(oldMusic);
        // Each name is stopped through the same LevelAudio object, so a replaced object sees every
        // call.
        for (const char* name :
             {"Crowd", "Firework", "Crowd", "Crowd_Victory", "Crowd_Failure", "Failure", "Victory", "Band_Danger"})
            audio.StopEvent(name);

        const std::string music = newSettings.Get("Music");
        const bool debugging = AudioDebugging();
        // The engine call comes first in each condition, so volume and pause are set whether or
        // not debugging is on. Only the report depends on the console variable.
        if (!audio.SetEventVolume(music, 1.0f) && debugging)
            Utility::LogError() << "Sound: " << music << " does not exist." << std::endl;
        if (!audio.SetEventPaused(music, false) && debugging)
            Utility::LogError() << "Sound: " << music << " does not exist." << std::endl;
        // The rate of 5000 is passed as given; startStop is false here, and PlayEvent then starts
        // the event with its volume reset.
        audio.FadeEvent(music, true, 5000.0f, false);
        audio.PlayEvent(music, true);
    }
} // namespace Serialization
