#pragma once
// Sound-system stand-in with the names, arguments and result codes the audio engine uses,
// playing through SDL2 audio.
//
// Covers:
//   FMOD::Studio::System   create, getLowLevelSystem, initialize, loadBankFile, getEvent, getBus,
//                          setListenerAttributes/getListenerAttributes, update, release
//   FMOD::System           setSoftwareFormat, getSoftwareFormat, createDSP, getDSPBufferSize
//   FMOD::Studio::Bank     unload
//   FMOD::Studio::EventDescription
//                          createInstance, getPath
//   FMOD::Studio::EventInstance
//                          start, stop, getPlaybackState, setVolume/getVolume, setPaused/getPaused,
//                          setParameterValue/getParameterValue, set3DAttributes/get3DAttributes,
//                          release
//   FMOD::Studio::Bus      setPaused/getPaused, setVolume/getVolume, stopAllEvents,
//                          getChannelGroup
//   FMOD::ChannelGroup     setPitch/getPitch, addDSP
//   FMOD::DSP              getParameterData, release
//   FMOD_ErrorString, Debug_Initialize (with a plain message callback)
//
// How it differs from the sound system it stands in for:
// - A ".bank" file is our own JSON manifest (documented in Data/AudioAssets/README.md): buses,
//   and events with path, GUID, sound file (relative to the bank's folder), bus, loop, volume,
//   "3d" and parameters. Sounds are WAV (through SDL) or Ogg Vorbis (stb_vorbis), converted to
//   float stereo at 48 kHz when loaded.
// - Mixing runs in SDL's audio callback (float stereo, 48 kHz, 512-frame blocks): instances ->
//   their bus -> parent buses -> master. Bus volume and pause apply to everything beneath the
//   bus; a bus's pitch changes the playback rate of every instance beneath it (linear
//   resampling). 3-D events are panned and attenuated by their x distance from listener 0.
//   Parameters are stored and read back but shape no sound.
// - Commands take effect at once, not at the next update(); update() only retires finished
//   instances' states (they already read STOPPED).
// - A bus's channel group exists once an instance routed through the bus has been started;
//   before that getChannelGroup fails with FMOD_ERR_NOTREADY.
// - A custom DSP added to a channel group sees that bus's output (after its volume) on the mixer
//   thread, one block at a time; only the read, create and get-parameter-data callbacks are
//   used. The DSP passes on what its read callback writes.
// - System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) before create makes later systems open
//   no device: nothing plays unless Studio::System::mix is called (tests check exact levels).
//   When no audio device can be opened the system still works, silently.
// - The live-update flag is accepted and opens no socket.
// - Calls on a null handle are undefined in C++, so callers check handles before calling
//   (the audio engine answers FMOD_ERR_INVALID_HANDLE for them).
#include <cstdint>

using FMOD_BOOL = int;

enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_BADCOMMAND = 1,
    FMOD_ERR_FILE_BAD = 13,
    FMOD_ERR_FILE_NOTFOUND = 18,
    FMOD_ERR_FORMAT = 19,
    FMOD_ERR_INITIALIZED = 27,
    FMOD_ERR_INVALID_HANDLE = 30,
    FMOD_ERR_INVALID_PARAM = 31,
    FMOD_ERR_MEMORY = 38,
    FMOD_ERR_NOTREADY = 46,
    FMOD_ERR_UNINITIALIZED = 67,
    FMOD_ERR_HEADER_MISMATCH = 70,
    FMOD_ERR_EVENT_NOTFOUND = 74,
    FMOD_ERR_STUDIO_NOT_LOADED = 76,
};

// The error text of a result.
const char* FMOD_ErrorString(FMOD_RESULT result);

constexpr unsigned FMOD_VERSION = 0x00011008;

using FMOD_INITFLAGS = unsigned;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;
using FMOD_STUDIO_INITFLAGS = unsigned;
constexpr FMOD_STUDIO_INITFLAGS FMOD_STUDIO_INIT_NORMAL = 0;
constexpr FMOD_STUDIO_INITFLAGS FMOD_STUDIO_INIT_LIVEUPDATE = 1;
using FMOD_STUDIO_LOAD_BANK_FLAGS = unsigned;
constexpr FMOD_STUDIO_LOAD_BANK_FLAGS FMOD_STUDIO_LOAD_BANK_NORMAL = 0;

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_DEFAULT = 0,
    FMOD_SPEAKERMODE_MONO = 2,
    FMOD_SPEAKERMODE_STEREO = 3,
};

enum FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_NOSOUND_NRT = 4,
};

enum FMOD_STUDIO_STOP_MODE
{
    FMOD_STUDIO_STOP_ALLOWFADEOUT = 0,
    FMOD_STUDIO_STOP_IMMEDIATE = 1,
};

enum FMOD_STUDIO_PLAYBACK_STATE
{
    FMOD_STUDIO_PLAYBACK_PLAYING = 0,
    FMOD_STUDIO_PLAYBACK_SUSTAINING = 1,
    FMOD_STUDIO_PLAYBACK_STOPPED = 2,
    FMOD_STUDIO_PLAYBACK_STARTING = 3,
    FMOD_STUDIO_PLAYBACK_STOPPING = 4,
};

struct FMOD_VECTOR
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct FMOD_3D_ATTRIBUTES
{
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    FMOD_VECTOR forward;
    FMOD_VECTOR up;
};

// Custom DSP description (only the fields the program fills).
struct FMOD_DSP_STATE;
using FMOD_DSP_CREATE_CALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state);
using FMOD_DSP_RELEASE_CALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state);
using FMOD_DSP_READ_CALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                               unsigned int length, int inchannels, int* outchannels);
using FMOD_DSP_GETPARAM_DATA_CALLBACK = FMOD_RESULT (*)(FMOD_DSP_STATE* state, int index, void** data,
                                                        unsigned int* length, char* valuestr);

enum FMOD_DSP_PARAMETER_TYPE
{
    FMOD_DSP_PARAMETER_TYPE_FLOAT = 0,
    FMOD_DSP_PARAMETER_TYPE_INT = 1,
    FMOD_DSP_PARAMETER_TYPE_BOOL = 2,
    FMOD_DSP_PARAMETER_TYPE_DATA = 3,
};

enum FMOD_DSP_PARAMETER_DATA_TYPE
{
    FMOD_DSP_PARAMETER_DATA_TYPE_USER = 0,
};

struct FMOD_DSP_PARAMETER_DESC_DATA
{
    int datatype = FMOD_DSP_PARAMETER_DATA_TYPE_USER;
};

struct FMOD_DSP_PARAMETER_DESC
{
    FMOD_DSP_PARAMETER_TYPE type = FMOD_DSP_PARAMETER_TYPE_FLOAT;
    char name[16] = {};
    char label[16] = {};
    const char* description = nullptr;
    FMOD_DSP_PARAMETER_DESC_DATA datadesc;
};

struct FMOD_DSP_DESCRIPTION
{
    unsigned int pluginsdkversion = 0;
    char name[32] = {};
    unsigned int version = 0;
    int numinputbuffers = 0;
    int numoutputbuffers = 0;
    FMOD_DSP_CREATE_CALLBACK create = nullptr;
    // Called when the DSP is freed (release, or the system's release), to free plug-in data.
    FMOD_DSP_RELEASE_CALLBACK release = nullptr;
    FMOD_DSP_READ_CALLBACK read = nullptr;
    FMOD_DSP_GETPARAM_DATA_CALLBACK getparameterdata = nullptr;
    int numparameters = 0;
    FMOD_DSP_PARAMETER_DESC** paramdesc = nullptr;
    void* userdata = nullptr;
};

struct FMOD_DSP_STATE_FUNCTIONS
{
    FMOD_RESULT (*getblocksize)(FMOD_DSP_STATE* state, unsigned int* blocksize) = nullptr;
};

struct FMOD_DSP_STATE
{
    void* instance = nullptr;
    void* plugindata = nullptr;
    FMOD_DSP_STATE_FUNCTIONS* functions = nullptr;
};

namespace FMOD
{
    // Receives one message per bad bank file, unknown format or missing sound file (the load
    // goes on without it); null restores the default (standard error). Any thread.
    using DebugCallback = void (*)(const char* message);
    void Debug_Initialize(DebugCallback callback);

    namespace Detail
    {
        struct Mixer;
        struct BusNode;
        struct EventData;
        struct Voice;
    } // namespace Detail

    class DSP
    {
    public:
        // Asks the description's get-parameter-data callback; safe from any thread.
        FMOD_RESULT getParameterData(int index, void** data, unsigned int* length, char* valuestr, int valuestrlen);
        // Detaches the DSP (if attached) and frees it.
        FMOD_RESULT release();

        // Inside of the stand-in.
        FMOD_DSP_DESCRIPTION m_Description;
        FMOD_DSP_STATE m_State;
        FMOD_DSP_STATE_FUNCTIONS m_Functions;
        Detail::Mixer* m_Mixer = nullptr;
        Detail::BusNode* m_AttachedTo = nullptr;
    };

    class ChannelGroup
    {
    public:
        FMOD_RESULT setPitch(float pitch);
        FMOD_RESULT getPitch(float* pitch);
        // Puts the DSP on this group (one custom DSP per group; the index is accepted and
        // ignored). A DSP already on another group is refused.
        FMOD_RESULT addDSP(int index, DSP* dsp);

        // Inside of the stand-in.
        Detail::BusNode* m_Bus = nullptr;
    };

    class System
    {
    public:
        FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SPEAKERMODE speakermode, int numrawspeakers);
        FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SPEAKERMODE* speakermode, int* numrawspeakers);
        FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
        FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);

        // Output of systems created from now on (FMOD_OUTPUTTYPE_NOSOUND_NRT: no device).
        static void setDefaultOutput(FMOD_OUTPUTTYPE output);

        // Inside of the stand-in.
        Detail::Mixer* m_Mixer = nullptr;
    };

    namespace Studio
    {
        class EventInstance;

        class Bank
        {
        public:
            // Unloads the bank's events; their instances stop and are released.
            FMOD_RESULT unload();

            // Inside of the stand-in.
            Detail::Mixer* m_Mixer = nullptr;
        };

        class EventDescription
        {
        public:
            FMOD_RESULT createInstance(EventInstance** instance);
            FMOD_RESULT getPath(char* path, int size, int* retrieved);

            // Inside of the stand-in.
            Detail::EventData* m_Event = nullptr;
        };

        class EventInstance
        {
        public:
            FMOD_RESULT start();
            FMOD_RESULT stop(FMOD_STUDIO_STOP_MODE mode);
            FMOD_RESULT getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state);
            FMOD_RESULT setVolume(float volume);
            FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);
            FMOD_RESULT setPaused(bool paused);
            FMOD_RESULT getPaused(bool* paused);
            FMOD_RESULT setParameterValue(const char* name, float value);
            FMOD_RESULT getParameterValue(const char* name, float* value, float* finalvalue = nullptr);
            FMOD_RESULT set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes);
            FMOD_RESULT get3DAttributes(FMOD_3D_ATTRIBUTES* attributes);
            // Stops the instance at once and frees it: the handle is invalid afterwards.
            FMOD_RESULT release();

            // Inside of the stand-in.
            Detail::Voice* m_Voice = nullptr;
        };

        class Bus
        {
        public:
            FMOD_RESULT setPaused(bool paused);
            FMOD_RESULT getPaused(bool* paused);
            FMOD_RESULT setVolume(float volume);
            FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);
            FMOD_RESULT stopAllEvents(FMOD_STUDIO_STOP_MODE mode);
            FMOD_RESULT getChannelGroup(ChannelGroup** group);

            // Inside of the stand-in.
            Detail::BusNode* m_Node = nullptr;
        };

        class System
        {
        public:
            static FMOD_RESULT create(System** system, unsigned int headerversion = FMOD_VERSION);
            FMOD_RESULT getLowLevelSystem(FMOD::System** system);
            FMOD_RESULT initialize(int maxchannels, FMOD_STUDIO_INITFLAGS studioflags, FMOD_INITFLAGS flags,
                                   void* extradriverdata);
            FMOD_RESULT loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank);
            FMOD_RESULT getEvent(const char* path, EventDescription** description);
            FMOD_RESULT getBus(const char* path, Bus** bus);
            FMOD_RESULT setListenerAttributes(int listener, const FMOD_3D_ATTRIBUTES* attributes);
            FMOD_RESULT getListenerAttributes(int listener, FMOD_3D_ATTRIBUTES* attributes);
            FMOD_RESULT update();
            // Closes the device and frees every bank, event, instance, bus and DSP.
            FMOD_RESULT release();

            // Mixes frames of float stereo into out (2 floats per frame) on the calling thread,
            // as the device would; for systems without a device.
            FMOD_RESULT mix(float* out, unsigned int frames);
            // Mixer sample rate (48000).
            static constexpr int SampleRate = 48000;
            static constexpr unsigned BlockSize = 512;

        private:
            System() = default;
            Detail::Mixer* m_Mixer = nullptr;
        };
    } // namespace Studio
} // namespace FMOD
