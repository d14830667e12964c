#pragma once
// Bus level meter: a custom DSP at the head of a bus's channel group that passes the sound on
// unchanged and keeps the last mixed block, whose loudest sample is the bus's level.
#include "Platform/Audio/Fmod.h"

#include <atomic>
#include <memory>
#include <string>

namespace AudioEngine
{
    class DSPEffectVolumeAnalysis
    {
    public:
        explicit DSPEffectVolumeAnalysis(const std::string& busPath);
        DSPEffectVolumeAnalysis(const DSPEffectVolumeAnalysis&) = delete;
        DSPEffectVolumeAnalysis& operator=(const DSPEffectVolumeAnalysis&) = delete;

        // Level of the last captured block (0 until a block went through, or when unattached).
        float GetCurrentVolume();
        // Attaches a meter that could not attach when it was made (its bus was not in use yet);
        // quiet, since the first failure was already reported.
        void RetryAttach();
        bool IsAttached() const { return m_Attached; }

        // The capture record the DSP owns: written on the mixer thread, read on the main thread.
        struct Capture
        {
            unsigned blockSize = 0;
            std::atomic<int> channels{0};
            std::unique_ptr<std::atomic<float>[]> buffer;
        };

        static FMOD_RESULT DSPCreateCallback(FMOD_DSP_STATE* state);
        // Frees the capture record with the DSP.
        static FMOD_RESULT DSPReleaseCallback(FMOD_DSP_STATE* state);
        static FMOD_RESULT DSPReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                           int inChannels, int* outChannels);
        static FMOD_RESULT DSPGetParameterCallback(FMOD_DSP_STATE* state, int index, void** data, unsigned int* length,
                                                   char* valueText);

    private:
        FMOD_RESULT Attach();

        std::string m_BusPath;
        FMOD_DSP_DESCRIPTION m_Description;
        FMOD_DSP_PARAMETER_DESC m_Parameter;
        FMOD_DSP_PARAMETER_DESC* m_Parameters[1] = {&m_Parameter};
        FMOD::DSP* m_DSP = nullptr;
        bool m_Attached = false;
    };

    // Drops every meter when the sound system goes away (their DSPs went with it), so that a
    // later start-up measures afresh.
    void ForgetBusMeters();
} // namespace AudioEngine
