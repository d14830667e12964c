#pragma once
// The program's only way to make sound: one sound system, every bank of AudioAssets/Desktop,
// one instance per event that AudioAssets/GUIDS.txt names, played, stopped, faded, placed and
// parameterised by short name, and the mixer buses paused, muted, stopped and re-pitched by path.
// Main thread only. Messages about unknown names and failed sound-system calls go to the error
// log only while "audio_debug" is on.
#include "Platform/Audio/Fmod.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace AudioEngine
{
    // A running volume fade of one instance name.
    struct Fade
    {
        std::string name;
        bool fadeIn = false;
        float rate = 0.0f;
        // Fade in: the instance was (re)started at volume 0; fade out: its volume goes back to 1
        // after the stop instead of 0.
        bool startStop = false;
    };

    // Starts the sound system, then loads the banks and the events of the event list.
    void Init();
    // The same, with the banks and events loading on a worker thread (the sound files decode
    // meanwhile); nothing else of the audio engine may be called until WaitForBanks returns.
    void StartInit();
    void WaitForBanks();
    void LoadBanks();
    void LoadBank(const std::string& path);
    void LoadEvent(const std::string& eventPath, const std::string& shortName);
    // Advances the fades by the engine's scaled frame time.
    void Update(std::int64_t scaledFrameTimeNs);
    void ReleaseAll();
    void Shutdown();
    void ErrorCheck(FMOD_RESULT result);

    void PlayEvent(const std::string& name, bool resetVolume = false);
    void PlayEventIfStopped(const std::string& name);
    void StopEvent(const std::string& name);
    void FadeEvent(const std::string& name, bool fadeIn, float rate, bool startStop);
    void SetEventParameter(const std::string& name, const std::string& parameter, float value);
    void SetEvent3DAttributes(const std::string& name, const glm::vec3& position, const glm::vec2& velocity);
    // A further instance of a loaded event under a new name; an instance already stored under that
    // name is released first.
    void CreateEventInstance(const std::string& eventName, const std::string& instanceName);
    FMOD::Studio::EventInstance* GetEventInstance(const std::string& name);
    // Instance names in text order, without names that hold a backquote.
    std::vector<std::string> GetSoundNames();

    void SetListenerAttributes(const glm::vec3& position, const glm::vec2& velocity);
    FMOD::Studio::Bus* GetBus(const std::string& path);
    void SetBusPaused(const std::string& path, bool paused);
    void ToggleBusPaused(const std::string& path);
    void SetBusVolume(const std::string& path, float volume);
    void SetBusPitch(const std::string& path, float pitch);
    void StopAllBusEvents(const std::string& path, bool allowFadeOut);

    // Output level of a bus: the loudest sample of the last mixed block (0 when the bus does not
    // exist or nothing was measured yet). Measuring starts with the first call for a bus; a meter
    // that could not attach yet (nothing had played through the bus) tries again on later calls.
    float GetBusVolume(const std::string& path);

    // The sound test window "Play Sound" (F4): the loaded events in name order, a button that
    // plays the chosen one and one that stops everything on "bus:/" at once. `open` is its close
    // box. Call inside an ImGui frame, main thread only.
    void ShowPlaySoundWindow(bool& open);

    // The sound system (null before Init and after Shutdown) and the fade list, for tests and tools.
    FMOD::Studio::System* GetStudioSystem();
    const std::vector<Fade>& GetFades();
} // namespace AudioEngine
