/*
 * Measures bus levels for GetBusVolume and the get_vol console command, keeping one
 * DSPEffectVolumeAnalysis per bus path in a map. Each meter builds a custom DSP description and
 * inserts the DSP at index 0 of the bus's channel group. On the mixer thread, the read callback
 * copies input to output and stores each block into a Capture record that the create callback
 * allocated. The main thread reads that record back through the DSP's data parameter and takes the
 * largest absolute sample. A meter whose attach failed is retried on each later GetBusVolume call
 * for its path.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Audio/DSPEffectVolumeAnalysis.h"

#include "Audio/AudioEngine.h"
#include "Utility/Assert.h"
#include "Utility/CmdString.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

namespace AudioEngine
{
    namespace
    {
        // The capture buffer holds blockSize frames of this many samples, so a 512-frame block
        // takes 4096 floats.
        constexpr int MaxChannels = 8;

        // Analysers live until the program ends, one per measured bus path.
        std::map<std::string, std::unique_ptr<DSPEffectVolumeAnalysis>>& Analysers()
        {
            // Heap-allocated and never deleted, so the map is not destroyed at program exit; in
            // this code only ForgetBusMeters empties it.
            static auto* analysers = new std::map<std::string, std::unique_ptr<DSPEffectVolumeAnalysis>>();
            return *analysers;
        }

        // The first word after the command is the bus path, so "get_vol bus:/Music" logs that
        // bus's level.
        Utility::ConCommand get_vol("get_vol",
                                    Utility::ConCommand::CmdStringHandler(
                                        [](const Utility::CmdString& line)
                                        {
                                            const std::string path =
                                                line.size() > 1 ? std::string(line[1]) : std::string("bus:/");
                                            Utility::LogInfo()
                                                << path << " Volume: " << GetBusVolume(path) << std::endl;
                                        }),
                                    "Gets the volume of a bus, or the master bus if one is not given.");
    } // namespace

    DSPEffectVolumeAnalysis::DSPEffectVolumeAnalysis(const std::string& busPath) : m_BusPath(busPath)
    {
        // The bus path is appended so each meter's DSP gets its own name; strncpy copies at most
        // one byte less than the field, so a long path is cut short.
        const std::string name = "My DSP Unit" + busPath;
        std::strncpy(m_Description.name, name.c_str(), sizeof m_Description.name - 1);
        m_Description.pluginsdkversion = 0;
        m_Description.version = 0x10000;
        m_Description.numinputbuffers = 1;
        m_Description.numoutputbuffers = 1;
        m_Description.create = &DSPCreateCallback;
        m_Description.release = &DSPReleaseCallback;
        m_Description.read = &DSPReadCallback;
        m_Description.getparameterdata = &DSPGetParameterCallback;
        m_Description.numparameters = 1;
        // The single data parameter hands out the Capture record: GetCurrentVolume asks for
        // parameter 0, and DSPGetParameterCallback answers with plugindata.
        m_Description.paramdesc = m_Parameters;
        m_Parameter.type = FMOD_DSP_PARAMETER_TYPE_DATA;
        std::strncpy(m_Parameter.name, "wave data", sizeof m_Parameter.name - 1);
        m_Parameter.description = "wave data";
        m_Parameter.datadesc.datatype = FMOD_DSP_PARAMETER_DATA_TYPE_USER;

        // A failed attach is reported once here; later attempts through RetryAttach stay quiet.
        if (const FMOD_RESULT result = Attach(); result != FMOD_OK)
            Utility::LogError() << "ERROR: AudioEngine::DSPEffectVolumeAnalysis::DSPEffectVolumeAnalysis(): "
                                << FMOD_ErrorString(result) << std::endl;
    }

    // The DSP is created only once, so a retry reuses it and redoes only the bus lookup and
    // insertion. m_Attached becomes true only when every step succeeded, and
    // FMOD_ERR_UNINITIALIZED is returned while no sound system exists.
    FMOD_RESULT DSPEffectVolumeAnalysis::Attach()
    {
        FMOD::Studio::System* system = GetStudioSystem();
        if (!system)
            return FMOD_ERR_UNINITIALIZED;
        FMOD_RESULT result = FMOD_OK;
        if (!m_DSP)
        {
            FMOD::System* lowLevel = nullptr;
            if ((result = system->getLowLevelSystem(&lowLevel)) != FMOD_OK)
                return result;
            if ((result = lowLevel->createDSP(&m_Description, &m_DSP)) != FMOD_OK)
                return result;
        }
        FMOD::Studio::Bus* bus = nullptr;
        if ((result = system->getBus(m_BusPath.c_str(), &bus)) != FMOD_OK)
            return result;
        FMOD::ChannelGroup* group = nullptr;
        if ((result = bus->getChannelGroup(&group)) != FMOD_OK)
            return result;
        if ((result = group->addDSP(0, m_DSP)) != FMOD_OK)
            return result;
        m_Attached = true;
        return FMOD_OK;
    }

    void DSPEffectVolumeAnalysis::RetryAttach()
    {
        if (!m_Attached)
            Attach();
    }

    // Runs while createDSP builds the DSP: it sizes the buffer to the mixer's block size times
    // MaxChannels and zeroes it, so a read before the first block sees silence.
    FMOD_RESULT DSPEffectVolumeAnalysis::DSPCreateCallback(FMOD_DSP_STATE* state)
    {
        unsigned blockSize = 0;
        const FMOD_RESULT result = state->functions->getblocksize(state, &blockSize);
        RC_FAIL_COND_V_MSG(
            result != FMOD_OK, result,
            "ERROR: AudioEngine::DSPEffectVolumeAnalysis::DSPCreateCallback(): " << FMOD_ErrorString(result));
        // The nothrow forms turn an allocation failure into FMOD_ERR_MEMORY instead of an
        // exception thrown through the callback.
        auto* capture = new (std::nothrow) Capture();
        if (capture)
        {
            capture->blockSize = blockSize;
            capture->buffer.reset(new (std::nothrow) std::atomic<float>[blockSize * MaxChannels]);
        }
        if (!capture || !capture->buffer)
        {
            delete capture;
            Utility::LogError() << "ERROR: AudioEngine::DSPEffectVolumeAnalysis::DSPCreateCallback(): "
                                << "Not enough memory or resources." << std::endl;
            return FMOD_ERR_MEMORY;
        }
        for (unsigned i = 0; i < blockSize * MaxChannels; ++i)
            capture->buffer[i].store(0.0f, std::memory_order_relaxed);
        // From here on the record belongs to the DSP state, and DSPReleaseCallback deletes it.
        state->plugindata = capture;
        return FMOD_OK;
    }

    FMOD_RESULT DSPEffectVolumeAnalysis::DSPReleaseCallback(FMOD_DSP_STATE* state)
    {
        delete static_cast<Capture*>(state->plugindata);
        state->plugindata = nullptr;
        return FMOD_OK;
    }

    // Samples are interleaved by channel, so sample j of frame i sits at i times the channel count
    // plus j; with 2 input channels, frame 3 channel 1 is in[7].
    FMOD_RESULT DSPEffectVolumeAnalysis::DSPReadCallback(FMOD_DSP_STATE* state, float* in, float* out,
                                                         unsigned int length, int inChannels, int* outChannels)
    {
        auto* capture = static_cast<Capture*>(state->plugindata);
        // More than eight channels, or a longer block than the buffer was made for, must not
        // overrun it: the extra samples pass through uncaptured.
        const int channels = std::min(*outChannels, MaxChannels);
        capture->channels.store(channels, std::memory_order_relaxed);
        for (unsigned i = 0; i < length; ++i)
            for (int j = 0; j < *outChannels; ++j)
            {
                const float sample = in[i * static_cast<unsigned>(inChannels) + static_cast<unsigned>(j)];
                out[i * static_cast<unsigned>(*outChannels) + static_cast<unsigned>(j)] = sample;
                // The buffer uses the capped channel count as its stride, the same layout
                // GetCurrentVolume walks.
                if (j < channels && i < capture->blockSize)
                    capture->buffer[static_cast<unsigned>(j) + i * static_cast<unsigned>(channels)].store(
                        sample, std::memory_order_relaxed);
            }
        return FMOD_OK;
    }

    // Only parameter 0 exists. It returns the Capture record itself rather than samples, with a
    // length of blockSize times MaxChannels.
    FMOD_RESULT DSPEffectVolumeAnalysis::DSPGetParameterCallback(FMOD_DSP_STATE* state, int index, void** data,
                                                                 unsigned int* length, char*)
    {
        if (index != 0)
            return FMOD_ERR_INVALID_PARAM;
        unsigned blockSize = 0;
        const FMOD_RESULT result = state->functions->getblocksize(state, &blockSize);
        RC_FAIL_COND_V_MSG(
            result != FMOD_OK, result,
            "ERROR: AudioEngine::DSPEffectVolumeAnalysis::DSPGetParameterCallback(): " << FMOD_ErrorString(result));
        *data = state->plugindata;
        *length = blockSize * MaxChannels;
        return FMOD_OK;
    }

    // The result is the peak absolute sample over all captured channels and frames, not an RMS or
    // decibel figure; samples 0.2, -0.7 and 0.5 give 0.7.
    float DSPEffectVolumeAnalysis::GetCurrentVolume()
    {
        if (!m_Attached)
            return 0.0f;
        void* data = nullptr;
        unsigned length = 0;
        const FMOD_RESULT result = m_DSP->getParameterData(0, &data, &length, nullptr, 0);
        RC_FAIL_COND_V_MSG(
            result != FMOD_OK || !data, 0.0f,
            "ERROR: AudioEngine::DSPEffectVolumeAnalysis::GetCurrentVolume(): " << FMOD_ErrorString(result));
        const auto* capture = static_cast<const Capture*>(data);
        const int channels = capture->channels.load(std::memory_order_relaxed);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            for (unsigned n = 0; n < capture->blockSize; ++n)
                peak = std::max(
                    peak,
                    std::fabs(capture->buffer[static_cast<unsigned>(c) + n * static_cast<unsigned>(channels)].load(
                        std::memory_order_relaxed)));
        return peak;
    }

    void ForgetBusMeters() { Analysers().clear(); }

    // When the bus does not exist, this returns 0 without creating a meter. The first call for a
    // path makes the meter and reads it at once, which gives 0 unless the mixer already ran a
    // block through it.
    float GetBusVolume(const std::string& path)
    {
        if (!GetBus(path))
            return 0.0f;
        auto& analysers = Analysers();
        auto it = analysers.find(path);
        if (it == analysers.end())
            it = analysers.emplace(path, std::make_unique<DSPEffectVolumeAnalysis>(path)).first;
        else
            it->second->RetryAttach();
        return it->second->GetCurrentVolume();
    }
} // namespace AudioEngine
