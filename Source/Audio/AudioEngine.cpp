/*
 * Wraps the FMOD Studio sound system. It starts the system, loads every bank in the audio data
 * folder and one event instance for each event listed in the GUID file, then plays, stops, fades
 * and positions those instances by short name. All state is file-wide: the system handles, maps of
 * banks, instances and descriptions, the set of loaded event paths and the list of running fades.
 * StartInit fills the maps on a worker thread, and they carry no lock, so callers join that thread
 * with WaitForBanks before using them. Update advances the fades each frame, and Shutdown releases
 * everything and leaves the handles null.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Audio/AudioEngine.h"

#include "Audio/DSPEffectVolumeAnalysis.h"

#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/Text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace AudioEngine
{
    namespace
    {
        // Divides event x positions and event velocities into the sound system's units; with 200,
        // an x of 400 becomes 2.
        Utility::ConVar spatial_dist("spatial_dist", "200.0", "Set Spatializer Distance");
        Utility::ConVar audio_debug("audio_debug", "0", "Debug If Sound is Not Found");

        // Null before start-up, after a failed create and after Shutdown; every call routed
        // through On then answers FMOD_ERR_INVALID_HANDLE.
        FMOD::Studio::System* g_System = nullptr;
        FMOD::System* g_LowLevel = nullptr;
        // Keyed by full bank file path; a failed load stores a null bank.
        std::map<std::string, FMOD::Studio::Bank*> g_Banks;
        // Keyed by an event's last path segment or by the name given to CreateEventInstance; a
        // null value marks a failed create.
        std::map<std::string, FMOD::Studio::EventInstance*> g_Instances;
        // Two events with the same last path segment share one entry, and the one loaded later
        // wins.
        std::map<std::string, FMOD::Studio::EventDescription*> g_Descriptions;
        // Full event paths, so a path listed twice in the GUID file is loaded only once.
        std::set<std::string> g_LoadedEvents;
        // At most one entry per instance name, because FadeEvent updates an existing entry instead
        // of adding another.
        std::vector<Fade> g_Fades;

        bool Debugging() { return audio_debug.GetInt() != 0; }

        // Bad bank data is reported whatever audio_debug says: the game then runs silent for it.
        void ReportBankProblem(const char* message) { Utility::LogError() << message << std::endl; }

        // A member call on a null handle is undefined, so null handles (stored after a failure)
        // answer as the sound system answers a stale one.
        template <typename Handle, typename Call> FMOD_RESULT On(Handle* handle, Call call)
        {
            return handle ? call(*handle) : FMOD_ERR_INVALID_HANDLE;
        }

        FMOD::Studio::EventInstance* Find(const std::string& name)
        {
            auto it = g_Instances.find(name);
            return it == g_Instances.end() ? nullptr : it->second;
        }

        // Logs only under audio_debug; on false, instance is left untouched.
        bool FindOrReport(const std::string& name, FMOD::Studio::EventInstance*& instance)
        {
            auto it = g_Instances.find(name);
            if (it == g_Instances.end())
            {
                if (Debugging())
                    Utility::LogError() << "Sound: " << name << " does not exist." << std::endl;
                return false;
            }
            instance = it->second;
            return true;
        }

        FMOD::Studio::Bus* FindBus(const std::string& path, const char* before, const char* after)
        {
            FMOD::Studio::Bus* bus = GetBus(path);
            if (!bus && Debugging())
                Utility::LogError() << before << path << after << std::endl;
            return bus;
        }

        // Only x feeds the position, with y and z at 0, so panning follows horizontal offset
        // alone. Velocity is used as given, and callers do their own scaling.
        FMOD_3D_ATTRIBUTES Attributes(float x, const glm::vec3& velocity)
        {
            FMOD_3D_ATTRIBUTES attributes{};
            attributes.position = {x / spatial_dist.GetFloat(), 0.0f, 0.0f};
            attributes.velocity = {velocity.x, velocity.y, velocity.z};
            attributes.forward = {0.0f, 0.0f, 1.0f};
            attributes.up = {0.0f, 1.0f, 0.0f};
            return attributes;
        }

        // Stores an instance under a name, releasing one already stored there.
        void Store(const std::string& name, FMOD::Studio::EventInstance* instance)
        {
            // try_emplace inserts only a new name. Otherwise the old instance is released, unless
            // it is the same pointer, then replaced; a second CreateEventInstance("Shot", "Shot")
            // releases the first Shot.
            auto [it, added] = g_Instances.try_emplace(name, instance);
            if (!added)
            {
                if (it->second && it->second != instance)
                    ErrorCheck(it->second->release());
                it->second = instance;
            }
        }

        Utility::ConCommand list_sounds("list_sounds",
                                        Utility::ConCommand::NoArgsHandler(
                                            []
                                            {
                                                for (const std::string& name : GetSoundNames())
                                                    Utility::LogInfo() << name << std::endl;
                                            }),
                                        "Lists all loaded sounds");

        // strtof yields 0 for text that is not a number, so "volume abc" mutes the master bus
        // "bus:/".
        Utility::ConCommand
            volume("volume",
                   Utility::ConCommand::ArgsHandler([](const std::string& text)
                                                    { SetBusVolume("bus:/", std::strtof(text.c_str(), nullptr)); }),
                   "Set Master Volume");
    } // namespace

    // Silent unless audio_debug is set; the log shows the numeric code followed by its text.
    void ErrorCheck(FMOD_RESULT result)
    {
        if (result != FMOD_OK && Debugging())
            Utility::LogError() << "FMOD error! " << static_cast<int>(result) << FMOD_ErrorString(result) << std::endl;
    }

    namespace
    {
        // Set by StartInit and joinable until WaitForBanks joins it.
        std::thread g_BankLoader;

        // The system without its banks; false when there is none.
        bool StartSystem()
        {
            // A second start-up replaces the first system instead of leaking it.
            WaitForBanks();
            if (g_System)
                Shutdown();
            // Fades name instances of the old system, so they are dropped with it.
            g_Fades.clear();
            FMOD::Debug_Initialize(&ReportBankProblem);
            ErrorCheck(FMOD::Studio::System::create(&g_System, 0x00011008));
            // A failed create leaves g_System null and start-up ends with false, so no banks load.
            if (!g_System)
                return false;
            ErrorCheck(g_System->getLowLevelSystem(&g_LowLevel));
            ErrorCheck(
                On(g_LowLevel, [](FMOD::System& s) { return s.setSoftwareFormat(0, FMOD_SPEAKERMODE_STEREO, 0); }));
            // The "-liveupdate" switch turns on live update; otherwise the system starts normally.
            const FMOD_STUDIO_INITFLAGS studioFlags =
                Utility::CommandLine::HasSwitch("-liveupdate") ? FMOD_STUDIO_INIT_LIVEUPDATE : FMOD_STUDIO_INIT_NORMAL;
            // The first argument is the maximum number of channels.
            ErrorCheck(g_System->initialize(1024, studioFlags, FMOD_INIT_NORMAL, nullptr));
            return true;
        }
    } // namespace

    // Loads the banks before returning, on the calling thread.
    void Init()
    {
        if (StartSystem())
            LoadBanks();
    }

    // Returns at once while LoadBanks writes the maps from g_BankLoader.
    void StartInit()
    {
        if (StartSystem())
            g_BankLoader = std::thread(&LoadBanks);
    }

    // Joins only a running loader, so a second call, or a call without StartInit, does nothing.
    void WaitForBanks()
    {
        if (g_BankLoader.joinable())
            g_BankLoader.join();
    }

    // Banks load first because the events are looked up in the loaded banks; the GUID file is read
    // after them.
    void LoadBanks()
    {
        // A missing or unreadable folder leaves the game without banks, not without a game.
        const Utility::DataPath folder = Utility::ResolveDataPath("AudioAssets/Desktop");
        std::error_code error;
        // The error-code overloads end the loop on a failure instead of throwing.
        for (std::filesystem::directory_iterator it(folder.path, error), end; !error && it != end; it.increment(error))
        {
            // Only regular files: a FIFO named like a bank would block the reader.
            std::error_code kind;
            // The extension comparison is case-sensitive, so ".BANK" files are skipped.
            if (it->path().extension().string() != ".bank" || !it->is_regular_file(kind))
                continue;
            // A bank is data like any other file: a link that leads out of the data root is refused.
            const Utility::DataPath bank =
                Utility::ResolveDataPath("AudioAssets/Desktop/" + it->path().filename().string());
            if (bank.Refused())
                Utility::LogError() << "AudioEngine::LoadBanks(): " << bank.error << std::endl;
            else
                LoadBank(bank.path.string());
        }

        const Utility::DataPath guids = Utility::ResolveDataPath("AudioAssets/GUIDS.txt");
        std::ifstream file(guids.path);
        if (!file)
        {
            if (Debugging())
                Utility::LogError() << "ERROR: " << Utility::Quoted(guids.path.string()) << " not Found!" << std::endl;
            return;
        }
        std::string line;
        while (std::getline(file, line))
        {
            // Lines are cut to 255 characters before the carriage return is stripped.
            if (line.size() > 255)
                line.resize(255);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The text after the first blank is the path: "{id} event:/Music/Level1" gives the
            // path "event:/Music/Level1" and the short name "Level1". Lines without "event:", such
            // as bus paths, are skipped.
            const std::size_t blank = line.find(' ');
            const std::string path = blank == std::string::npos ? line : line.substr(blank + 1);
            if (path.find("event:") == std::string::npos)
                continue;
            const std::size_t slash = path.find_last_of('/');
            LoadEvent(path, slash == std::string::npos ? path : path.substr(slash + 1));
        }
    }

    // A second load of the same path overwrites its map entry.
    void LoadBank(const std::string& path)
    {
        FMOD::Studio::Bank* bank = nullptr;
        ErrorCheck(On(g_System, [&](FMOD::Studio::System& s)
                      { return s.loadBankFile(path.c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank); }));
        g_Banks[path] = bank;
    }

    void LoadEvent(const std::string& eventPath, const std::string& shortName)
    {
        // The duplicate check uses the full path and comes before any call into the sound system.
        if (g_LoadedEvents.count(eventPath))
        {
            if (Debugging())
                Utility::LogError() << "This Event Instance has already been loaded!" << std::endl;
            return;
        }
        FMOD::Studio::EventDescription* description = nullptr;
        ErrorCheck(On(g_System, [&](FMOD::Studio::System& s) { return s.getEvent(eventPath.c_str(), &description); }));
        // The description is stored even when the lookup failed and left it null.
        g_Descriptions[shortName] = description;
        FMOD::Studio::EventInstance* instance = nullptr;
        // With a null description, On skips the call, the instance stays null and Store records
        // that null.
        ErrorCheck(On(description, [&](FMOD::Studio::EventDescription& d) { return d.createInstance(&instance); }));
        Store(shortName, instance);
        // The path counts as loaded even after a failure, so a later retry is refused.
        g_LoadedEvents.insert(eventPath);
    }

    // The step is the scaled frame time, so the time scale speeds or freezes fades. At 16,666,667
    // ns, dt is about 0.0167 s, and a fade-in at rate 2 adds about 0.033 per frame, reaching 1
    // after 30 frames.
    void Update(std::int64_t scaledFrameTimeNs)
    {
        const float dt = static_cast<float>(static_cast<double>(scaledFrameTimeNs) / 1e9);
        for (auto fade = g_Fades.begin(); fade != g_Fades.end();)
        {
            FMOD::Studio::EventInstance* instance = nullptr;
            auto it = g_Instances.find(fade->name);
            // A fade whose instance is gone stays in the list untouched until that name is stored
            // again.
            if (it == g_Instances.end())
            {
                ++fade;
                continue;
            }
            instance = it->second;
            float volume = 0.0f;
            // The volume is read again each frame, so a setVolume made elsewhere moves the fade's
            // starting point.
            ErrorCheck(On(instance, [&](auto& i) { return i.getVolume(&volume); }));
            const float v = fade->fadeIn ? volume + dt * fade->rate : volume - dt * fade->rate;
            ErrorCheck(On(instance, [&](auto& i) { return i.setVolume(v); }));
            // A fade-in clamps the volume to 1 and ends.
            if (fade->fadeIn && v >= 1.0f)
            {
                ErrorCheck(On(instance, [](auto& i) { return i.setVolume(1.0f); }));
                fade = g_Fades.erase(fade);
            }
            else if (!fade->fadeIn && v <= 0.0f)
            {
                // With startStop, the volume returns to 1 after the stop, so the next start plays
                // at full volume; otherwise it stays at 0.
                const float after = fade->startStop ? 1.0f : 0.0f;
                ErrorCheck(On(instance, [&](auto& i) { return i.setVolume(after); }));
                ErrorCheck(On(instance, [](auto& i) { return i.stop(FMOD_STUDIO_STOP_IMMEDIATE); }));
                fade = g_Fades.erase(fade);
            }
            else
                ++fade;
        }
    }

    // Banks and fades remain; a remaining fade finds no instance and waits.
    void ReleaseAll()
    {
        for (auto& [name, instance] : g_Instances)
            ErrorCheck(On(instance, [](auto& i) { return i.release(); }));
        g_Instances.clear();
        g_Descriptions.clear();
        g_LoadedEvents.clear();
    }

    // The loader is joined first so no thread still writes the maps. Instances are released before
    // banks unload, and banks unload before the system is released.
    void Shutdown()
    {
        WaitForBanks();
        ReleaseAll();
        for (auto& [path, bank] : g_Banks)
            ErrorCheck(On(bank, [](auto& b) { return b.unload(); }));
        g_Banks.clear();
        ForgetBusMeters();
        if (g_System)
            g_System->release();
        g_System = nullptr;
        g_LowLevel = nullptr;
        FMOD::Debug_Initialize(nullptr);
    }

    // resetVolume restores full volume after the start, for example after a fade-out left the
    // volume at 0.
    void PlayEvent(const std::string& name, bool resetVolume)
    {
        FMOD::Studio::EventInstance* instance = nullptr;
        if (!FindOrReport(name, instance))
            return;
        ErrorCheck(On(instance, [](auto& i) { return i.start(); }));
        if (resetVolume)
            On(instance, [](auto& i) { return i.setVolume(1.0f); });
    }

    void PlayEventIfStopped(const std::string& name)
    {
        FMOD::Studio::EventInstance* instance = nullptr;
        if (!FindOrReport(name, instance))
            return;
        // Starting from PLAYING means a failed query never starts the event.
        FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_PLAYING;
        ErrorCheck(On(instance, [&](auto& i) { return i.getPlaybackState(&state); }));
        if (state == FMOD_STUDIO_PLAYBACK_STOPPED)
            ErrorCheck(On(instance, [](auto& i) { return i.start(); }));
    }

    void StopEvent(const std::string& name)
    {
        FMOD::Studio::EventInstance* instance = nullptr;
        if (FindOrReport(name, instance))
            ErrorCheck(On(instance, [](auto& i) { return i.stop(FMOD_STUDIO_STOP_IMMEDIATE); }));
    }

    // An unknown name is ignored without a log. Only a fade-in with startStop restarts from
    // silence; a plain fade-in rises from the current volume.
    void FadeEvent(const std::string& name, bool fadeIn, float rate, bool startStop)
    {
        FMOD::Studio::EventInstance* instance = nullptr;
        auto it = g_Instances.find(name);
        if (it == g_Instances.end())
            return;
        instance = it->second;
        auto fade = std::find_if(g_Fades.begin(), g_Fades.end(), [&](const Fade& f) { return f.name == name; });
        if (fade != g_Fades.end())
        {
            fade->fadeIn = fadeIn;
            fade->rate = rate;
            fade->startStop = startStop;
        }
        else
            g_Fades.push_back({name, fadeIn, rate, startStop});
        if (fadeIn && startStop)
        {
            On(instance, [](auto& i) { return i.setVolume(0.0f); });
            On(instance, [](auto& i) { return i.start(); });
        }
    }

    // An unknown name does nothing and logs nothing.
    void SetEventParameter(const std::string& name, const std::string& parameter, float value)
    {
        if (FMOD::Studio::EventInstance* instance = Find(name))
            instance->setParameterValue(parameter.c_str(), value);
    }

    void SetEvent3DAttributes(const std::string& name, const glm::vec3& position, const glm::vec2& velocity)
    {
        auto it = g_Instances.find(name);
        if (it == g_Instances.end())
            return;
        // Event velocity is divided by spatial_dist here; SetListenerAttributes passes the
        // listener's velocity as given.
        const float distance = spatial_dist.GetFloat();
        const FMOD_3D_ATTRIBUTES attributes =
            Attributes(position.x, glm::vec3(velocity.x / distance, velocity.y / distance, 0.0f));
        ErrorCheck(On(it->second, [&](auto& i) { return i.set3DAttributes(&attributes); }));
    }

    // Lets one event play as several separately named instances. An unknown event name does
    // nothing, and reusing an instance name releases the old instance.
    void CreateEventInstance(const std::string& eventName, const std::string& instanceName)
    {
        auto it = g_Descriptions.find(eventName);
        if (it == g_Descriptions.end())
            return;
        FMOD::Studio::EventInstance* instance = nullptr;
        ErrorCheck(On(it->second, [&](auto& d) { return d.createInstance(&instance); }));
        Store(instanceName, instance);
    }

    FMOD::Studio::EventInstance* GetEventInstance(const std::string& name) { return Find(name); }

    // Names come out in the map's sorted order.
    std::vector<std::string> GetSoundNames()
    {
        std::vector<std::string> names;
        for (const auto& [name, instance] : g_Instances)
            if (name.find('`') == std::string::npos)
                names.push_back(name);
        return names;
    }

    void SetListenerAttributes(const glm::vec3& position, const glm::vec2& velocity)
    {
        const FMOD_3D_ATTRIBUTES attributes = Attributes(position.x, glm::vec3(velocity, 0.0f));
        ErrorCheck(On(g_System, [&](auto& s) { return s.setListenerAttributes(0, &attributes); }));
    }

    // Returns null without a system or for an unknown path; errors are logged only under
    // audio_debug.
    FMOD::Studio::Bus* GetBus(const std::string& path)
    {
        FMOD::Studio::Bus* bus = nullptr;
        ErrorCheck(On(g_System, [&](auto& s) { return s.getBus(path.c_str(), &bus); }));
        return bus;
    }

    void SetBusPaused(const std::string& path, bool paused)
    {
        if (FMOD::Studio::Bus* bus = FindBus(path, "Bus: ", " doesn't exist!"))
            ErrorCheck(bus->setPaused(paused));
    }

    void ToggleBusPaused(const std::string& path)
    {
        if (FMOD::Studio::Bus* bus = FindBus(path, "Bus: ", " not found!"))
        {
            // If the read fails, paused stays false and the bus ends up paused.
            bool paused = false;
            ErrorCheck(bus->getPaused(&paused));
            ErrorCheck(bus->setPaused(!paused));
        }
    }

    void SetBusVolume(const std::string& path, float volume)
    {
        if (FMOD::Studio::Bus* bus = FindBus(path, "Bus: ", " could not be found!"))
            ErrorCheck(bus->setVolume(volume));
    }

    void SetBusPitch(const std::string& path, float pitch)
    {
        // Quietly nothing for an unknown bus or one whose channel group does not exist yet.
        FMOD::Studio::Bus* bus = nullptr;
        if (!g_System || g_System->getBus(path.c_str(), &bus) != FMOD_OK || !bus)
            return;
        FMOD::ChannelGroup* group = nullptr;
        if (bus->getChannelGroup(&group) == FMOD_OK && group)
            group->setPitch(pitch);
    }

    // allowFadeOut lets events play their fade-out; otherwise they stop immediately.
    void StopAllBusEvents(const std::string& path, bool allowFadeOut)
    {
        if (FMOD::Studio::Bus* bus = FindBus(path, "Bus: ", " doesn't exist!"))
            bus->stopAllEvents(allowFadeOut ? FMOD_STUDIO_STOP_ALLOWFADEOUT : FMOD_STUDIO_STOP_IMMEDIATE);
    }

    // Null outside start-up and shutdown, so the engine's frame checks it before calling update.
    FMOD::Studio::System* GetStudioSystem() { return g_System; }
    const std::vector<Fade>& GetFades() { return g_Fades; }
} // namespace AudioEngine
