#pragma once
// Inside of the sound-system stand-in: the tables behind the handles and the mixer.
#include "Platform/Audio/Fmod.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FMOD::Detail
{
    // Float stereo at the mixer rate, interleaved.
    struct SoundData
    {
        std::vector<float> samples;
        std::size_t frames = 0;
    };

    struct Mixer;

    struct BusNode
    {
        Mixer* mixer = nullptr;
        std::string path;
        BusNode* parent = nullptr;
        int depth = 0;
        float volume = 1.0f;
        bool paused = false;
        float pitch = 1.0f;
        // The channel group exists once something routed through the bus was started.
        bool used = false;
        DSP* dsp = nullptr;
        std::vector<float> buffer;
        std::vector<float> dspOut;
        Studio::Bus handle;
        ChannelGroup group;
    };

    struct BankData;

    struct EventData
    {
        Mixer* mixer = nullptr;
        std::string path;
        std::string guid;
        std::shared_ptr<const SoundData> sound; // null: the event plays silence
        BusNode* bus = nullptr;
        bool loop = false;
        float volume = 1.0f;
        bool is3D = false;
        std::map<std::string, float> parameters;
        BankData* bank = nullptr;
        bool loaded = true;
        Studio::EventDescription handle;
    };

    struct BankData
    {
        std::string path;
        bool loaded = true;
        Studio::Bank handle;
    };

    struct Voice
    {
        Mixer* mixer = nullptr;
        EventData* event = nullptr;
        std::shared_ptr<const SoundData> sound;
        BusNode* bus = nullptr;
        FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
        double position = 0.0;
        float volume = 1.0f;
        bool paused = false;
        // Gain of a fade-out after stop(ALLOWFADEOUT), 1 otherwise.
        float release = 1.0f;
        std::map<std::string, float> parameters;
        FMOD_3D_ATTRIBUTES attributes{};
        Studio::EventInstance handle;
    };

    struct Mixer
    {
        std::mutex mutex;
        bool initialized = false;
        bool noDevice = false;
        std::uint32_t device = 0;
        FMOD::System lowLevel;
        Studio::System* studio = nullptr;
        std::map<std::string, std::unique_ptr<BusNode>> buses;
        // Children before parents, so a bus is complete before it is added to its parent.
        std::vector<BusNode*> mixOrder;
        std::vector<std::unique_ptr<BankData>> banks;
        std::vector<std::unique_ptr<EventData>> events;
        std::map<std::string, EventData*> eventsByPath;
        std::map<std::string, EventData*> eventsByGuid;
        std::vector<std::unique_ptr<Voice>> voices;
        std::vector<std::unique_ptr<DSP>> dsps;
        FMOD_3D_ATTRIBUTES listener{};

        Mixer();
        ~Mixer();
        Mixer(const Mixer&) = delete;
        Mixer& operator=(const Mixer&) = delete;
        BusNode* FindOrAddBus(const std::string& path);
        void MarkUsed(BusNode* bus);
        // With the lock held.
        void Mix(float* out, unsigned frames);
        void MixBlock(float* out, unsigned frames);
        void RenderVoice(Voice& voice, unsigned frames);
        FMOD_RESULT LoadBank(const char* filename, BankData*& bank);
        void ReleaseVoice(Voice* voice);
    };

    // Reports bad data (bank files, sound files) through the installed debug callback.
    void Report(const std::string& message);
    // Decodes a WAV or Ogg Vorbis file into float stereo at the mixer rate; null with the reason in
    // error.
    std::shared_ptr<const SoundData> DecodeSound(const std::string& path, std::string& error);

    // One sound file of a bank's event, decoded by DecodeSounds.
    struct SoundJob
    {
        EventData* event = nullptr;
        std::string path;
        std::shared_ptr<const SoundData> sound;
        std::string error;
    };
    // Decodes every job's file, several files at once; each job keeps its own result or reason. A
    // job that already holds a reason is skipped.
    void DecodeSounds(std::vector<SoundJob>& jobs);
} // namespace FMOD::Detail
