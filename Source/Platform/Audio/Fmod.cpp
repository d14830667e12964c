// Handles and mixer of the sound-system stand-in.
#include "Platform/Audio/FmodMixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// There is no default case, so any result not listed falls out of the switch to "Unknown error.".
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result)
    {
    case FMOD_OK:
        return "No errors.";
    case FMOD_ERR_BADCOMMAND:
        return "Tried to call a function on a data type that does not allow this type of functionality.";
    case FMOD_ERR_FILE_BAD:
        return "Error loading file.";
    case FMOD_ERR_FILE_NOTFOUND:
        return "File not found.";
    case FMOD_ERR_FORMAT:
        return "Unsupported file or audio format.";
    case FMOD_ERR_INITIALIZED:
        return "Cannot call this command after System::init.";
    case FMOD_ERR_INVALID_HANDLE:
        return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM:
        return "An invalid parameter was passed to this function.";
    case FMOD_ERR_MEMORY:
        return "Not enough memory or resources.";
    case FMOD_ERR_NOTREADY:
        return "Operation could not be performed because specified sound/DSP connection is not ready.";
    case FMOD_ERR_UNINITIALIZED:
        return "This command failed because System::init or System::setDriver was not called.";
    case FMOD_ERR_HEADER_MISMATCH:
        return "There is a version mismatch between the FMOD header and either the FMOD Studio library or the "
               "FMOD Low Level library.";
    case FMOD_ERR_EVENT_NOTFOUND:
        return "The requested event, parameter, bus or vca could not be found.";
    case FMOD_ERR_STUDIO_NOT_LOADED:
        return "The specified resource is not loaded, so it can't be unloaded.";
    }
    return "Unknown error.";
}

namespace FMOD
{
    namespace
    {
        // Read once in Studio::System::create: setDefaultOutput affects only systems created
        // afterwards, and only NOSOUND_NRT changes anything (it skips opening a device).
        std::atomic<FMOD_OUTPUTTYPE> g_DefaultOutput{FMOD_OUTPUTTYPE_AUTODETECT};
        // Length of the fade after a non-immediate stop; the gain falls by 1 / (0.05 * SampleRate)
        // per frame, e.g. 2400 frames at a rate of 48000.
        constexpr float ReleaseSeconds = 0.05f;

        // Installed in every created DSP's state functions so a plugin can ask for the block size;
        // a null output yields INVALID_PARAM.
        FMOD_RESULT GetBlockSize(FMOD_DSP_STATE*, unsigned int* blocksize)
        {
            if (!blocksize)
                return FMOD_ERR_INVALID_PARAM;
            *blocksize = Studio::System::BlockSize;
            return FMOD_OK;
        }

        // Runs on SDL's audio thread; taking the mixer mutex keeps every locked API call from
        // changing state mid-mix. len is in bytes of interleaved stereo float, 8 per frame, so
        // 4096 bytes are 512 frames.
        void SDLCALL DeviceCallback(void* user, Uint8* stream, int len)
        {
            auto* mixer = static_cast<Detail::Mixer*>(user);
            std::lock_guard lock(mixer->mutex);
            mixer->Mix(reinterpret_cast<float*>(stream), static_cast<unsigned>(len) / (2 * sizeof(float)));
        }

        // Examples: "bus:/" has no parent (empty result); "bus:/Music" has its slash at 4 and
        // gives "bus:/"; "bus:/Music/Drums" gives "bus:/Music"; a path with no slash or one before
        // index 4 is hung under "bus:/".
        std::string ParentPath(const std::string& path)
        {
            if (path == "bus:/")
                return {};
            const std::size_t slash = path.find_last_of('/');
            if (slash == std::string::npos || slash < 4)
                return "bus:/";
            if (slash == 4)
                return "bus:/";
            return path.substr(0, slash);
        }
    } // namespace

    // ---- Mixer -------------------------------------------------------------------------------

    Detail::Mixer::Mixer()
    {
        // The root bus is created at once so MixBlock's lookup of "bus:/" always succeeds.
        lowLevel.m_Mixer = this;
        FindOrAddBus("bus:/");
    }

    Detail::Mixer::~Mixer()
    {
        // DSPs already released were erased from dsps by DSP::release, so each release callback
        // runs once.
        for (auto& dsp : dsps)
            if (dsp->m_Description.release)
                dsp->m_Description.release(&dsp->m_State);
    }

    Detail::BusNode* Detail::Mixer::FindOrAddBus(const std::string& rawPath)
    {
        std::string path = rawPath;
        // Trailing slashes are dropped but "bus:/" (5 characters) is kept, e.g. "bus:/Music//"
        // becomes "bus:/Music". getBus looks paths up as given, without this trimming.
        while (path.size() > 5 && path.back() == '/')
            path.pop_back();
        if (auto it = buses.find(path); it != buses.end())
            return it->second.get();
        BusNode* parent = nullptr;
        const std::string parentPath = ParentPath(path);
        // Recursion creates missing ancestors first, so every node's parent chain exists and its
        // depth is known.
        if (!parentPath.empty())
            parent = FindOrAddBus(parentPath);
        auto node = std::make_unique<BusNode>();
        node->mixer = this;
        node->path = path;
        node->parent = parent;
        node->depth = parent ? parent->depth + 1 : 0;
        node->handle.m_Node = node.get();
        node->group.m_Bus = node.get();
        // Interleaved stereo, one block long; Mix never hands MixBlock more than BlockSize frames.
        node->buffer.assign(Studio::System::BlockSize * 2, 0.0f);
        node->dspOut.assign(Studio::System::BlockSize * 2, 0.0f);
        BusNode* raw = node.get();
        buses[path] = std::move(node);
        mixOrder.push_back(raw);
        // Deepest buses first, stable for equal depths, so each child is added into its parent
        // before the parent is processed and the root comes last.
        std::stable_sort(mixOrder.begin(), mixOrder.end(),
                         [](const BusNode* a, const BusNode* b) { return a->depth > b->depth; });
        return raw;
    }

    // Marks the bus and every ancestor; getChannelGroup answers only for marked buses.
    void Detail::Mixer::MarkUsed(BusNode* bus)
    {
        for (; bus; bus = bus->parent)
            bus->used = true;
    }

    // Example with a block of 512: 1000 frames mix as 512 then 488, the output pointer moving two
    // floats per frame. Callers hold the mutex.
    void Detail::Mixer::Mix(float* out, unsigned frames)
    {
        while (frames > 0)
        {
            const unsigned block = std::min(frames, Studio::System::BlockSize);
            MixBlock(out, block);
            out += block * 2;
            frames -= block;
        }
    }

    // A pause on any bus up the chain returns before the position advances, so the voice resumes
    // where it was. Negative pitch is clamped to 0, which holds the voice on one frame.
    void Detail::Mixer::RenderVoice(Voice& voice, unsigned frames)
    {
        // Paused anywhere up the chain freezes the voice; pitch multiplies down the chain.
        double rate = 1.0;
        for (const BusNode* bus = voice.bus; bus; bus = bus->parent)
        {
            if (bus->paused)
                return;
            rate *= std::max(0.0f, bus->pitch);
        }
        const EventData& event = *voice.event;
        float left = voice.volume * event.volume;
        float right = left;
        // Only the x distance to the listener counts. Gain is 1 within one unit, else 1/|d|; pan
        // spans ±10 units; the cos/sin pair times √2 gives 1 on both sides at the centre. Example
        // d = 5: gain 0.2, angle ≈ 1.178, left ≈ 0.108 and right ≈ 0.261 of the volume.
        if (event.is3D)
        {
            const float d = voice.attributes.position.x - listener.position.x;
            const float gain = std::fabs(d) <= 1.0f ? 1.0f : 1.0f / std::fabs(d);
            const float pan = std::clamp(d / 10.0f, -1.0f, 1.0f);
            const float angle = (pan + 1.0f) * 0.78539816f;
            left *= gain * std::cos(angle) * 1.41421356f;
            right *= gain * std::sin(angle) * 1.41421356f;
        }
        float* target = voice.bus->buffer.data();
        const SoundData* sound = voice.sound.get();
        const std::size_t length = sound ? sound->frames : 0;
        const float releaseStep = 1.0f / (ReleaseSeconds * Studio::System::SampleRate);
        for (unsigned i = 0; i < frames; ++i)
        {
            // A looping sound wraps with its fractional overshoot (length 100, position 101.5
            // becomes 1.5); a non-looping sound, or one with no frames even when looping, stops
            // and leaves the rest of the block unwritten.
            if (length == 0 || voice.position >= static_cast<double>(length))
            {
                if (length > 0 && event.loop)
                    voice.position = std::fmod(voice.position, static_cast<double>(length));
                else
                {
                    voice.state = FMOD_STUDIO_PLAYBACK_STOPPED;
                    return;
                }
            }
            const std::size_t index = static_cast<std::size_t>(voice.position);
            const float frac = static_cast<float>(voice.position - static_cast<double>(index));
            std::size_t next = index + 1;
            // At the last frame a looping sound interpolates towards frame 0; otherwise it repeats
            // the last frame, so no sample past the end is read.
            if (next >= length)
                next = event.loop ? 0 : index;
            const float* a = &sound->samples[index * 2];
            const float* b = &sound->samples[next * 2];
            // The gain is taken before the decrement, so the first stopping frame still plays at
            // the previous release level.
            float gain = voice.release;
            if (voice.state == FMOD_STUDIO_PLAYBACK_STOPPING)
            {
                voice.release = std::max(0.0f, voice.release - releaseStep);
                if (voice.release <= 0.0f)
                {
                    voice.state = FMOD_STUDIO_PLAYBACK_STOPPED;
                    return;
                }
            }
            // Added, not stored, so every voice on the bus sums into its buffer, which MixBlock
            // cleared beforehand.
            target[i * 2] += (a[0] + (b[0] - a[0]) * frac) * left * gain;
            target[i * 2 + 1] += (a[1] + (b[1] - a[1]) * frac) * right * gain;
            // A rate of 2 plays twice as fast, skipping every other frame.
            voice.position += rate;
        }
    }

    void Detail::Mixer::MixBlock(float* out, unsigned frames)
    {
        // Only the frames of this block are cleared; the buffers are one block long.
        for (BusNode* bus : mixOrder)
            std::fill(bus->buffer.begin(), bus->buffer.begin() + frames * 2, 0.0f);
        for (auto& voice : voices)
        {
            // A paused instance is skipped entirely and keeps its position; a stopped one is never
            // rendered again.
            if (voice->paused ||
                (voice->state != FMOD_STUDIO_PLAYBACK_PLAYING && voice->state != FMOD_STUDIO_PLAYBACK_STOPPING))
                continue;
            RenderVoice(*voice, frames);
        }
        for (BusNode* bus : mixOrder)
        {
            float* buffer = bus->buffer.data();
            // A paused bus is muted here as well as freezing the voices under it; the root's
            // volume applies too.
            const float gain = bus->paused ? 0.0f : bus->volume;
            for (unsigned i = 0; i < frames * 2; ++i)
                buffer[i] *= gain;
            if (DSP* dsp = bus->dsp; dsp && dsp->m_Description.read)
            {
                int outChannels = 2;
                // The plugin reads the bus buffer and writes dspOut; only on FMOD_OK is its output
                // taken, otherwise the unprocessed signal goes on.
                if (dsp->m_Description.read(&dsp->m_State, buffer, bus->dspOut.data(), frames, 2, &outChannels) ==
                    FMOD_OK)
                    std::copy(bus->dspOut.begin(), bus->dspOut.begin() + frames * 2, bus->buffer.begin());
            }
            if (bus->parent)
            {
                float* parent = bus->parent->buffer.data();
                for (unsigned i = 0; i < frames * 2; ++i)
                    parent[i] += buffer[i];
            }
        }
        // The root has no parent, so after the loop its buffer holds the whole mix.
        const float* master = buses.at("bus:/")->buffer.data();
        std::copy(master, master + frames * 2, out);
    }

    // The instance handle lives inside the Voice, so it is destroyed here and must not be used
    // afterwards.
    void Detail::Mixer::ReleaseVoice(Voice* voice)
    {
        std::erase_if(voices, [voice](const std::unique_ptr<Voice>& v) { return v.get() == voice; });
    }

    // ---- DSP, channel group, low-level system ------------------------------------------------

    FMOD_RESULT DSP::getParameterData(int index, void** data, unsigned int* length, char* valuestr, int)
    {
        // Without a plugin callback this yields INVALID_PARAM.
        if (!m_Description.getparameterdata)
            return FMOD_ERR_INVALID_PARAM;
        return m_Description.getparameterdata(&m_State, index, data, length, valuestr);
    }

    FMOD_RESULT DSP::release()
    {
        // The mixer is copied first because erase_if destroys this DSP; the lock guard must not
        // depend on it.
        Detail::Mixer* mixer = m_Mixer;
        std::lock_guard lock(mixer->mutex);
        if (m_AttachedTo)
            m_AttachedTo->dsp = nullptr;
        if (m_Description.release)
            m_Description.release(&m_State);
        // The last statement touching the DSP: it is destroyed here, and only the return follows.
        std::erase_if(mixer->dsps, [this](const std::unique_ptr<DSP>& d) { return d.get() == this; });
        return FMOD_OK;
    }

    FMOD_RESULT ChannelGroup::setPitch(float pitch)
    {
        // NaN, infinity and negative pitch are refused; zero is allowed and holds the voices.
        if (!std::isfinite(pitch) || pitch < 0.0f)
            return FMOD_ERR_INVALID_PARAM;
        std::lock_guard lock(m_Bus->mixer->mutex);
        m_Bus->pitch = pitch;
        return FMOD_OK;
    }

    FMOD_RESULT ChannelGroup::getPitch(float* pitch)
    {
        if (!pitch)
            return FMOD_ERR_INVALID_PARAM;
        std::lock_guard lock(m_Bus->mixer->mutex);
        *pitch = m_Bus->pitch;
        return FMOD_OK;
    }

    // One DSP per bus and the index is ignored. A DSP of another mixer, or one attached to a
    // different bus, is refused; attaching replaces and detaches the bus's previous DSP without
    // releasing it, and re-adding the same DSP succeeds.
    FMOD_RESULT ChannelGroup::addDSP(int, DSP* dsp)
    {
        if (!dsp || dsp->m_Mixer != m_Bus->mixer)
            return FMOD_ERR_INVALID_PARAM;
        std::lock_guard lock(m_Bus->mixer->mutex);
        if (dsp->m_AttachedTo && dsp->m_AttachedTo != m_Bus)
            return FMOD_ERR_INVALID_PARAM;
        if (m_Bus->dsp && m_Bus->dsp != dsp)
            m_Bus->dsp->m_AttachedTo = nullptr;
        m_Bus->dsp = dsp;
        dsp->m_AttachedTo = m_Bus;
        return FMOD_OK;
    }

    // Only rate 0 or the mixer's rate, default or stereo speakers and 0 raw speakers pass; nothing
    // is changed, and once initialized the answer is INITIALIZED.
    FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SPEAKERMODE speakermode, int numrawspeakers)
    {
        // The mixer always runs stereo at its own rate; those are the only formats accepted.
        if ((samplerate != 0 && samplerate != Studio::System::SampleRate) ||
            (speakermode != FMOD_SPEAKERMODE_DEFAULT && speakermode != FMOD_SPEAKERMODE_STEREO) || numrawspeakers != 0)
            return FMOD_ERR_FORMAT;
        std::lock_guard lock(m_Mixer->mutex);
        return m_Mixer->initialized ? FMOD_ERR_INITIALIZED : FMOD_OK;
    }

    FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SPEAKERMODE* speakermode, int* numrawspeakers)
    {
        if (samplerate)
            *samplerate = Studio::System::SampleRate;
        if (speakermode)
            *speakermode = FMOD_SPEAKERMODE_STEREO;
        if (numrawspeakers)
            *numrawspeakers = 0;
        return FMOD_OK;
    }

    FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
    {
        if (!dsp)
            return FMOD_ERR_INVALID_PARAM;
        *dsp = nullptr;
        // The output is cleared first, so every failure leaves it null; more than one input or
        // output buffer is refused.
        if (!description || description->numinputbuffers > 1 || description->numoutputbuffers > 1)
            return FMOD_ERR_INVALID_PARAM;
        auto owned = std::unique_ptr<DSP>(new DSP());
        owned->m_Description = *description;
        owned->m_Mixer = m_Mixer;
        owned->m_Functions.getblocksize = &GetBlockSize;
        owned->m_State.instance = owned.get();
        owned->m_State.functions = &owned->m_Functions;
        // The create callback runs without the mutex; on failure the unique_ptr frees the DSP and
        // the callback's result is returned.
        if (description->create)
            if (FMOD_RESULT result = description->create(&owned->m_State); result != FMOD_OK)
                return result;
        std::lock_guard lock(m_Mixer->mutex);
        *dsp = owned.get();
        m_Mixer->dsps.push_back(std::move(owned));
        return FMOD_OK;
    }

    // Reports one block and two buffers; nothing is configurable.
    FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
    {
        if (bufferlength)
            *bufferlength = Studio::System::BlockSize;
        if (numbuffers)
            *numbuffers = 2;
        return FMOD_OK;
    }

    void System::setDefaultOutput(FMOD_OUTPUTTYPE output) { g_DefaultOutput.store(output); }

    // ---- Studio ------------------------------------------------------------------------------

    namespace Studio
    {
        FMOD_RESULT Bank::unload()
        {
            std::lock_guard lock(m_Mixer->mutex);
            Detail::BankData* bank = nullptr;
            // The bank is found by the address of its handle; a second unload gives
            // STUDIO_NOT_LOADED.
            for (auto& b : m_Mixer->banks)
                if (&b->handle == this)
                    bank = b.get();
            if (!bank || !bank->loaded)
                return FMOD_ERR_STUDIO_NOT_LOADED;
            bank->loaded = false;
            // Descriptions stay valid handles (they refuse new instances); playing ones stop.
            for (auto& event : m_Mixer->events)
                if (event->bank == bank && event->loaded)
                {
                    // Removed from both lookup tables, so getEvent no longer finds the event; its
                    // voices stop without a fade but stay in voices until released.
                    event->loaded = false;
                    m_Mixer->eventsByPath.erase(event->path);
                    if (!event->guid.empty())
                        m_Mixer->eventsByGuid.erase(event->guid);
                    for (auto& voice : m_Mixer->voices)
                        if (voice->event == event.get())
                            voice->state = FMOD_STUDIO_PLAYBACK_STOPPED;
                }
            return FMOD_OK;
        }

        FMOD_RESULT EventDescription::createInstance(EventInstance** instance)
        {
            if (!instance)
                return FMOD_ERR_INVALID_PARAM;
            *instance = nullptr;
            std::lock_guard lock(m_Event->mixer->mutex);
            // After its bank is unloaded a description refuses new instances with INVALID_HANDLE.
            if (!m_Event->loaded)
                return FMOD_ERR_INVALID_HANDLE;
            auto voice = std::make_unique<Detail::Voice>();
            voice->mixer = m_Event->mixer;
            voice->event = m_Event;
            voice->sound = m_Event->sound;
            voice->bus = m_Event->bus;
            voice->parameters = m_Event->parameters;
            voice->attributes.forward = {0.0f, 0.0f, 1.0f};
            voice->attributes.up = {0.0f, 1.0f, 0.0f};
            voice->handle.m_Voice = voice.get();
            *instance = &voice->handle;
            // The mixer owns the voice until EventInstance::release; it renders only once start
            // sets it playing.
            m_Event->mixer->voices.push_back(std::move(voice));
            return FMOD_OK;
        }

        FMOD_RESULT EventDescription::getPath(char* path, int size, int* retrieved)
        {
            const std::string& text = m_Event->path;
            // The count includes the terminator. Example: an 11-character path with size 8 copies
            // 7 characters plus '\0' and reports 12; a size of 0 or less writes nothing.
            if (retrieved)
                *retrieved = static_cast<int>(text.size() + 1);
            if (path && size > 0)
            {
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
                std::memcpy(path, text.data(), n);
                path[n] = '\0';
            }
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::start()
        {
            std::lock_guard lock(m_Voice->mixer->mutex);
            if (!m_Voice->event->loaded)
                return FMOD_ERR_INVALID_HANDLE;
            // Starting again restarts from the beginning.
            m_Voice->position = 0.0;
            m_Voice->release = 1.0f;
            m_Voice->state = FMOD_STUDIO_PLAYBACK_PLAYING;
            // Makes the voice's buses available through getChannelGroup.
            m_Voice->mixer->MarkUsed(m_Voice->bus);
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::stop(FMOD_STUDIO_STOP_MODE mode)
        {
            std::lock_guard lock(m_Voice->mixer->mutex);
            if (m_Voice->state == FMOD_STUDIO_PLAYBACK_STOPPED)
                return FMOD_OK;
            // Any mode but immediate fades out over ReleaseSeconds before the state becomes
            // STOPPED.
            m_Voice->state =
                mode == FMOD_STUDIO_STOP_IMMEDIATE ? FMOD_STUDIO_PLAYBACK_STOPPED : FMOD_STUDIO_PLAYBACK_STOPPING;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state)
        {
            if (!state)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            *state = m_Voice->state;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::setVolume(float volume)
        {
            if (!std::isfinite(volume))
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            m_Voice->volume = volume;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::getVolume(float* volume, float* finalvolume)
        {
            std::lock_guard lock(m_Voice->mixer->mutex);
            if (volume)
                *volume = m_Voice->volume;
            if (finalvolume)
                *finalvolume = m_Voice->volume * m_Voice->event->volume;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::setPaused(bool paused)
        {
            std::lock_guard lock(m_Voice->mixer->mutex);
            m_Voice->paused = paused;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::getPaused(bool* paused)
        {
            if (!paused)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            *paused = m_Voice->paused;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::setParameterValue(const char* name, float value)
        {
            if (!name)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            // Only names present in the table copied from the event are accepted; nothing in the
            // mixing reads these values, so the final value equals the value.
            auto it = m_Voice->parameters.find(name);
            if (it == m_Voice->parameters.end())
                return FMOD_ERR_EVENT_NOTFOUND;
            it->second = value;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::getParameterValue(const char* name, float* value, float* finalvalue)
        {
            if (!name)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            auto it = m_Voice->parameters.find(name);
            if (it == m_Voice->parameters.end())
                return FMOD_ERR_EVENT_NOTFOUND;
            if (value)
                *value = it->second;
            if (finalvalue)
                *finalvalue = it->second;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes)
        {
            if (!attributes)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            // Of these attributes RenderVoice uses only position.x.
            m_Voice->attributes = *attributes;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::get3DAttributes(FMOD_3D_ATTRIBUTES* attributes)
        {
            if (!attributes)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Voice->mixer->mutex);
            *attributes = m_Voice->attributes;
            return FMOD_OK;
        }

        FMOD_RESULT EventInstance::release()
        {
            Detail::Mixer* mixer = m_Voice->mixer;
            std::lock_guard lock(mixer->mutex);
            mixer->ReleaseVoice(m_Voice);
            return FMOD_OK;
        }

        FMOD_RESULT Bus::setPaused(bool paused)
        {
            std::lock_guard lock(m_Node->mixer->mutex);
            m_Node->paused = paused;
            return FMOD_OK;
        }

        FMOD_RESULT Bus::getPaused(bool* paused)
        {
            if (!paused)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Node->mixer->mutex);
            *paused = m_Node->paused;
            return FMOD_OK;
        }

        FMOD_RESULT Bus::setVolume(float volume)
        {
            if (!std::isfinite(volume))
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Node->mixer->mutex);
            m_Node->volume = volume;
            return FMOD_OK;
        }

        FMOD_RESULT Bus::getVolume(float* volume, float* finalvolume)
        {
            // Unlike getPaused, a null volume pointer is allowed here and simply skipped.
            std::lock_guard lock(m_Node->mixer->mutex);
            if (volume)
                *volume = m_Node->volume;
            if (finalvolume)
            {
                float v = 1.0f;
                // The final volume multiplies volumes up to the root, ignoring pauses.
                for (const Detail::BusNode* bus = m_Node; bus; bus = bus->parent)
                    v *= bus->volume;
                *finalvolume = v;
            }
            return FMOD_OK;
        }

        FMOD_RESULT Bus::stopAllEvents(FMOD_STUDIO_STOP_MODE mode)
        {
            std::lock_guard lock(m_Node->mixer->mutex);
            for (auto& voice : m_Node->mixer->voices)
            {
                bool routed = false;
                // A voice counts when this bus is its own bus or any ancestor of it.
                for (const Detail::BusNode* bus = voice->bus; bus && !routed; bus = bus->parent)
                    routed = bus == m_Node;
                if (routed && voice->state != FMOD_STUDIO_PLAYBACK_STOPPED)
                    voice->state = mode == FMOD_STUDIO_STOP_IMMEDIATE ? FMOD_STUDIO_PLAYBACK_STOPPED
                                                                      : FMOD_STUDIO_PLAYBACK_STOPPING;
            }
            return FMOD_OK;
        }

        FMOD_RESULT Bus::getChannelGroup(ChannelGroup** group)
        {
            if (!group)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Node->mixer->mutex);
            *group = m_Node->used ? &m_Node->group : nullptr;
            return m_Node->used ? FMOD_OK : FMOD_ERR_NOTREADY;
        }

        FMOD_RESULT System::create(System** system, unsigned int headerversion)
        {
            if (!system)
                return FMOD_ERR_INVALID_PARAM;
            *system = nullptr;
            // The output is null on every failure; the created system must be freed with release.
            if (headerversion != FMOD_VERSION)
                return FMOD_ERR_HEADER_MISMATCH;
            auto* created = new System();
            created->m_Mixer = new Detail::Mixer();
            created->m_Mixer->studio = created;
            created->m_Mixer->noDevice = g_DefaultOutput.load() == FMOD_OUTPUTTYPE_NOSOUND_NRT;
            *system = created;
            return FMOD_OK;
        }

        FMOD_RESULT System::getLowLevelSystem(FMOD::System** system)
        {
            if (!system)
                return FMOD_ERR_INVALID_PARAM;
            *system = &m_Mixer->lowLevel;
            return FMOD_OK;
        }

        FMOD_RESULT System::initialize(int maxchannels, FMOD_STUDIO_INITFLAGS, FMOD_INITFLAGS, void*)
        {
            // maxchannels must be positive but limits nothing.
            if (maxchannels <= 0)
                return FMOD_ERR_INVALID_PARAM;
            {
                std::lock_guard lock(m_Mixer->mutex);
                if (m_Mixer->initialized)
                    return FMOD_ERR_INITIALIZED;
                m_Mixer->initialized = true;
            }
            // With NOSOUND_NRT no device is opened; output comes only from mix.
            if (m_Mixer->noDevice)
                return FMOD_OK;
            // Without a usable device the system goes on silently, as with no sound card.
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            {
                Detail::Report(std::string("No audio output: ") + SDL_GetError());
                m_Mixer->noDevice = true;
                return FMOD_OK;
            }
            SDL_AudioSpec want{};
            want.freq = SampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = BlockSize;
            want.callback = &DeviceCallback;
            want.userdata = m_Mixer;
            SDL_AudioSpec have{};
            // With allowed changes 0 SDL converts to the requested format, so the callback always
            // receives interleaved stereo float.
            m_Mixer->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (m_Mixer->device == 0)
            {
                Detail::Report(std::string("No audio output: ") + SDL_GetError());
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                m_Mixer->noDevice = true;
                return FMOD_OK;
            }
            // Unpausing starts the callback; from here it mixes concurrently with API calls,
            // serialised by the mutex.
            SDL_PauseAudioDevice(m_Mixer->device, 0);
            return FMOD_OK;
        }

        FMOD_RESULT System::loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS, Bank** bank)
        {
            if (!filename || !bank)
                return FMOD_ERR_INVALID_PARAM;
            *bank = nullptr;
            std::lock_guard lock(m_Mixer->mutex);
            if (!m_Mixer->initialized)
                return FMOD_ERR_UNINITIALIZED;
            Detail::BankData* data = nullptr;
            const FMOD_RESULT result = m_Mixer->LoadBank(filename, data);
            // A bank handle may be returned even when the result is an error, whenever LoadBank
            // produced bank data.
            if (data)
                *bank = &data->handle;
            return result;
        }

        FMOD_RESULT System::getEvent(const char* path, EventDescription** description)
        {
            if (!path || !description)
                return FMOD_ERR_INVALID_PARAM;
            *description = nullptr;
            std::lock_guard lock(m_Mixer->mutex);
            // A path starting with '{' is looked up as a GUID, anything else as an event path.
            auto& table = path[0] == '{' ? m_Mixer->eventsByGuid : m_Mixer->eventsByPath;
            auto it = table.find(path);
            if (it == table.end())
                return FMOD_ERR_EVENT_NOTFOUND;
            *description = &it->second->handle;
            return FMOD_OK;
        }

        FMOD_RESULT System::getBus(const char* path, Bus** bus)
        {
            if (!path || !bus)
                return FMOD_ERR_INVALID_PARAM;
            *bus = nullptr;
            std::lock_guard lock(m_Mixer->mutex);
            // An exact lookup: only buses created by FindOrAddBus, the root among them, are found.
            auto it = m_Mixer->buses.find(path);
            if (it == m_Mixer->buses.end())
                return FMOD_ERR_EVENT_NOTFOUND;
            *bus = &it->second->handle;
            return FMOD_OK;
        }

        FMOD_RESULT System::setListenerAttributes(int listener, const FMOD_3D_ATTRIBUTES* attributes)
        {
            // Only listener 0 exists.
            if (listener != 0 || !attributes)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Mixer->mutex);
            m_Mixer->listener = *attributes;
            return FMOD_OK;
        }

        FMOD_RESULT System::getListenerAttributes(int listener, FMOD_3D_ATTRIBUTES* attributes)
        {
            if (listener != 0 || !attributes)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Mixer->mutex);
            *attributes = m_Mixer->listener;
            return FMOD_OK;
        }

        FMOD_RESULT System::update()
        {
            std::lock_guard lock(m_Mixer->mutex);
            // Nothing is processed here; mixing happens in the device callback or in mix.
            return m_Mixer->initialized ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
        }

        FMOD_RESULT System::release()
        {
            // The device is closed before the mixer is deleted, so no callback can run on freed
            // memory; every handle of this system is invalid afterwards.
            if (m_Mixer->device != 0)
            {
                SDL_CloseAudioDevice(m_Mixer->device);
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
            delete m_Mixer;
            delete this;
            return FMOD_OK;
        }

        // Pulls mixed frames directly, for use without a device; the mutex keeps it from
        // overlapping the device callback.
        FMOD_RESULT System::mix(float* out, unsigned int frames)
        {
            if (!out)
                return FMOD_ERR_INVALID_PARAM;
            std::lock_guard lock(m_Mixer->mutex);
            if (!m_Mixer->initialized)
                return FMOD_ERR_UNINITIALIZED;
            m_Mixer->Mix(out, frames);
            return FMOD_OK;
        }
    } // namespace Studio
} // namespace FMOD
