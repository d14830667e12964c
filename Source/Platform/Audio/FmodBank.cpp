// Bank manifests and sound files of the sound-system stand-in.
#include "Platform/Audio/FmodMixer.h"

#include <SDL.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Decodes a whole Ogg Vorbis file into interleaved 16-bit samples allocated with malloc, returning
// the frame count per channel or a negative value on failure; the caller releases the buffer with
// std::free.
extern "C" int stb_vorbis_decode_filename(const char* filename, int* channels, int* sample_rate, short** output);

namespace FMOD
{
    namespace
    {
        // Held atomically so that Debug_Initialize on one thread and a report on another see
        // either the old or the new pointer, never a torn one.
        std::atomic<DebugCallback> g_DebugCallback{nullptr};
    }

    void Debug_Initialize(DebugCallback callback) { g_DebugCallback.store(callback); }
} // namespace FMOD

namespace FMOD::Detail
{
    // Sends a message to the installed callback, or to standard error with a newline when none is
    // set; LoadBank calls it on the loading thread, after the decoding workers have joined.
    void Report(const std::string& message)
    {
        if (DebugCallback callback = g_DebugCallback.load())
            callback(message.c_str());
        else
            std::fprintf(stderr, "%s\n", message.c_str());
    }

    namespace
    {
        // Converts any SDL sample format to float stereo at the mixer rate.
        std::shared_ptr<const SoundData> Convert(const std::string& path, SDL_AudioFormat format, int channels,
                                                 int rate, const Uint8* data, std::size_t bytes, std::string& error)
        {
            SDL_AudioCVT cvt;
            // Returns a negative value when SDL cannot convert between the formats, and zero
            // (cvt.needed false) when the copied bytes are already float stereo at 48 kHz.
            if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, 2,
                                  Studio::System::SampleRate) < 0)
            {
                error = "Sound file \"" + path + "\": cannot convert its format (" + SDL_GetError() + ").";
                return nullptr;
            }
            // The conversion runs in place in the sound's own samples, which then keep just the
            // converted frames.
            auto sound = std::make_shared<SoundData>();
            // SDL converts in place and needs len * len_mult bytes; the count is rounded up to
            // whole floats, e.g. 1001 bytes give 251 floats.
            const std::size_t room = bytes * static_cast<std::size_t>(cvt.len_mult) + 16;
            sound->samples.resize((room + sizeof(float) - 1) / sizeof(float));
            auto* buffer = reinterpret_cast<Uint8*>(sound->samples.data());
            std::memcpy(buffer, data, bytes);
            cvt.buf = buffer;
            cvt.len = static_cast<int>(bytes);
            if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
            {
                error = "Sound file \"" + path + "\": cannot convert its format (" + SDL_GetError() + ").";
                return nullptr;
            }
            // Without a conversion the input bytes already are the output. Example: 500 frames of
            // mono 16-bit at 24 kHz (1000 bytes) come out as 1000 stereo float frames of 8000
            // bytes, so frames is 8000 / 8 = 1000 and samples keeps 2000 floats.
            const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
            sound->frames = outBytes / (2 * sizeof(float));
            sound->samples.resize(sound->frames * 2);
            // The buffer was sized for the worst case; it is shrunk only when more than a quarter
            // of the kept size is spare, e.g. 2000 samples in room for 2600, which is over 2500.
            if (sound->samples.capacity() > sound->samples.size() + sound->samples.size() / 4)
                sound->samples.shrink_to_fit();
            return sound;
        }

        std::shared_ptr<const SoundData> LoadWav(const std::string& path, std::string& error)
        {
            SDL_AudioSpec spec;
            Uint8* data = nullptr;
            Uint32 bytes = 0;
            if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes))
            {
                error = "Sound file \"" + path + "\" cannot be read as WAV: " + SDL_GetError();
                return nullptr;
            }
            auto sound = Convert(path, spec.format, spec.channels, spec.freq, data, bytes, error);
            // Convert copies the samples into its own buffer, so the WAV data is freed whether or
            // not the conversion succeeded.
            SDL_FreeWAV(data);
            return sound;
        }

        std::shared_ptr<const SoundData> LoadOgg(const std::string& path, std::string& error)
        {
            int channels = 0;
            int rate = 0;
            short* samples = nullptr;
            const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
            // A null buffer or no channels counts as a decode failure; std::free on a null pointer
            // does nothing.
            if (frames < 0 || !samples || channels <= 0)
            {
                error = "Sound file \"" + path + "\" cannot be read as Ogg Vorbis.";
                std::free(samples);
                return nullptr;
            }
            // The byte count is frames × channels × 2 bytes per short, e.g. 44100 stereo frames
            // give 176400 bytes.
            auto sound = Convert(path, AUDIO_S16SYS, channels, rate, reinterpret_cast<const Uint8*>(samples),
                                 static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2, error);
            std::free(samples);
            return sound;
        }

        // Only the text is lowered and the suffix is taken as given, so suffixes must be
        // lowercase; "Hit.WAV" matches ".wav".
        bool EndsWith(const std::string& text, const char* suffix)
        {
            const std::size_t n = std::strlen(suffix);
            if (text.size() < n)
                return false;
            for (std::size_t i = 0; i < n; ++i)
                if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
                    return false;
            return true;
        }

        // A sound path of a manifest stays inside the bank's folder, also where it really leads:
        // a link inside the folder that points elsewhere is refused like "../".
        bool IsConfined(const std::filesystem::path& folder, const std::string& relative)
        {
            const std::filesystem::path p(relative);
            // Empty, absolute and drive-qualified paths are refused outright.
            if (relative.empty() || p.is_absolute() || p.has_root_name())
                return false;
            // The lexical check catches climbs such as "a/../../x", which normalizes to "../x",
            // while "a/../b" passes as "b".
            for (const auto& part : p.lexically_normal())
                if (part == "..")
                    return false;
            std::error_code error;
            // weakly_canonical resolves links along the existing part of the path, so a link
            // inside the folder that leads elsewhere yields a real path outside realFolder.
            const std::filesystem::path real = std::filesystem::weakly_canonical(folder / p, error);
            const std::filesystem::path realFolder = std::filesystem::canonical(folder, error);
            if (error)
                return false;
            // A result that is empty or starts with ".." lies outside the folder; e.g. a link "s"
            // to /tmp makes "s/x.wav" come out as "../tmp/x.wav" relative to the folder.
            const std::filesystem::path inside = real.lexically_relative(realFolder);
            return !inside.empty() && *inside.begin() != "..";
        }

        // The document handler with a nesting limit: the parse is iterative (its state lives on
        // the heap), and nothing deeper than MaxDepth reaches the document.
        struct DepthLimitedDocument : rapidjson::Document
        {
            static constexpr unsigned MaxDepth = 512;
            unsigned Depth = 0;
            bool TooDeep = false;

            // Open counts every object or array that opens. The 513th nested level sets TooDeep,
            // and returning false makes the reader stop with a termination error; Depth is not
            // rolled back then because the parse is over.
            bool Open()
            {
                TooDeep = ++Depth > MaxDepth;
                return !TooDeep;
            }
            // These hide the Document handlers rather than override them; the reader is
            // instantiated with this derived type, so its calls reach them.
            bool StartObject() { return Open() && rapidjson::Document::StartObject(); }
            bool StartArray() { return Open() && rapidjson::Document::StartArray(); }
            bool EndObject(rapidjson::SizeType members)
            {
                // Each close matches an Open, keeping Depth at the current nesting level.
                --Depth;
                return rapidjson::Document::EndObject(members);
            }
            bool EndArray(rapidjson::SizeType elements)
            {
                --Depth;
                return rapidjson::Document::EndArray(elements);
            }
        };

        // Empty when the text parses; otherwise why not.
        std::string ParseManifest(const std::string& text, DepthLimitedDocument& doc)
        {
            rapidjson::MemoryStream stream(text.data(), text.size());
            rapidjson::Reader reader;
            rapidjson::ParseResult result;
            // Populate hands the document to this generator and moves the parsed root value into
            // it only when the generator returns true; result keeps the error code and offset for
            // the message.
            auto parse = [&](rapidjson::Document&)
            {
                result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, doc);
                return !result.IsError();
            };
            doc.Populate(parse);
            if (!result.IsError())
                return {};
            // A refusal by Open reaches rapidjson as a generic termination, so TooDeep supplies
            // the real reason.
            const std::string why = doc.TooDeep ? "objects and arrays nested deeper than " +
                                                      std::to_string(DepthLimitedDocument::MaxDepth) + " levels"
                                                : rapidjson::GetParseError_En(result.Code());
            return why + " (at byte offset " + std::to_string(result.Offset()) + ")";
        }
    } // namespace

    std::shared_ptr<const SoundData> DecodeSound(const std::string& path, std::string& error)
    {
        // Checked first so that a missing file gets its own message rather than a decoder error;
        // the suffix, not the content, chooses the decoder.
        if (!std::filesystem::is_regular_file(path))
        {
            error = "Sound file \"" + path + "\" not found.";
            return nullptr;
        }
        if (EndsWith(path, ".wav"))
            return LoadWav(path, error);
        if (EndsWith(path, ".ogg"))
            return LoadOgg(path, error);
        error = "Sound file \"" + path + "\": unknown format (WAV and Ogg Vorbis are supported).";
        return nullptr;
    }

    void DecodeSounds(std::vector<SoundJob>& jobs)
    {
        // Each file decodes on its own; the workers take the next job until none is left.
        std::atomic<std::size_t> next{0};
        const auto work = [&]
        {
            // next++ is an atomic fetch-and-increment, so each index goes to exactly one worker;
            // jobs that already carry an error (a refused path) are skipped and keep a null sound.
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                if (jobs[i].error.empty())
                    jobs[i].sound = DecodeSound(jobs[i].path, jobs[i].error);
        };
        // Workers are capped by the job count and the core count, with at least one. For example,
        // 3 jobs on 8 cores use 2 threads plus the calling thread, and with no jobs work runs once
        // and returns at once.
        const std::size_t workers =
            std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
        // Joining before returning makes every job's sound and error visible to the caller.
        for (std::thread& thread : threads)
            thread.join();
    }

    FMOD_RESULT Mixer::LoadBank(const char* filename, BankData*& bank)
    {
        bank = nullptr;
        const std::string path = filename;
        // The whole file is read as binary into memory before parsing.
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            Report("Audio bank \"" + path + "\" cannot be opened.");
            return FMOD_ERR_FILE_NOTFOUND;
        }
        std::stringstream text;
        text << file.rdbuf();
        DepthLimitedDocument doc;
        std::string why = ParseManifest(text.str(), doc);
        // A manifest must be a JSON object whose "events" member is an array; anything else is
        // refused with FMOD_ERR_FILE_BAD and nothing is registered.
        if (why.empty() && (!doc.IsObject() || !doc.HasMember("events") || !doc["events"].IsArray()))
            why = "no \"events\" array";
        if (!why.empty())
        {
            Report("Audio bank \"" + path + "\" is not a bank manifest: " + why);
            return FMOD_ERR_FILE_BAD;
        }
        // Checked after parsing, so a bad file still reports its fault; loading a path that is
        // still loaded answers FMOD_ERR_INITIALIZED without a report.
        for (const auto& other : banks)
            if (other->loaded && other->path == path)
                return FMOD_ERR_INITIALIZED;

        // The bank is registered before its events so that each event can point to it; from here
        // on the load does not fail.
        auto owned = std::make_unique<BankData>();
        owned->path = path;
        owned->handle.m_Mixer = this;
        BankData* newBank = owned.get();
        banks.push_back(std::move(owned));

        // Only strings starting with "bus:/" name buses; other entries are ignored silently.
        if (doc.HasMember("buses") && doc["buses"].IsArray())
            for (const auto& bus : doc["buses"].GetArray())
                if (bus.IsString() && std::string(bus.GetString()).rfind("bus:/", 0) == 0)
                    FindOrAddBus(bus.GetString());

        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // The events' sound files decode together once the manifest is read; their reports follow
        // in the manifest's order.
        std::vector<SoundJob> sounds;
        for (const auto& entry : doc["events"].GetArray())
        {
            if (!entry.IsObject() || !entry.HasMember("path") || !entry["path"].IsString())
            {
                Report("Audio bank \"" + path + "\": an event without a \"path\" is skipped.");
                continue;
            }
            const std::string eventPath = entry["path"].GetString();
            // Event paths are unique across all loaded banks: a later duplicate is reported and
            // skipped, and the first keeps its bank.
            if (eventsByPath.count(eventPath))
            {
                Report("Audio bank \"" + path + "\": event \"" + eventPath + "\" is already loaded; skipped.");
                continue;
            }
            auto event = std::make_unique<EventData>();
            event->path = eventPath;
            event->bank = newBank;
            event->mixer = this;
            event->handle.m_Event = event.get();
            if (entry.HasMember("guid") && entry["guid"].IsString())
                event->guid = entry["guid"].GetString();
            // An event without a valid "bus:/" path is routed to "bus:/".
            std::string busPath = "bus:/";
            if (entry.HasMember("bus") && entry["bus"].IsString() &&
                std::string(entry["bus"].GetString()).rfind("bus:/", 0) == 0)
                busPath = entry["bus"].GetString();
            event->bus = FindOrAddBus(busPath);
            if (entry.HasMember("loop") && entry["loop"].IsBool())
                event->loop = entry["loop"].GetBool();
            if (entry.HasMember("volume") && entry["volume"].IsNumber())
                event->volume = entry["volume"].GetFloat();
            if (entry.HasMember("3d") && entry["3d"].IsBool())
                event->is3D = entry["3d"].GetBool();
            // Non-numeric parameter values are stored as 0.
            if (entry.HasMember("parameters") && entry["parameters"].IsObject())
                for (const auto& param : entry["parameters"].GetObject())
                    event->parameters[param.name.GetString()] = param.value.IsNumber() ? param.value.GetFloat() : 0.0f;
            if (entry.HasMember("sound") && entry["sound"].IsString())
            {
                const std::string relative = entry["sound"].GetString();
                // A refused path becomes a job with an error and no path, so DecodeSounds skips it
                // and the event keeps a null sound; events without a "sound" member get no job.
                if (!IsConfined(folder, relative))
                    sounds.push_back({event.get(),
                                      {},
                                      nullptr,
                                      "Audio bank \"" + path + "\": event \"" + eventPath +
                                          "\" names the sound file \"" + relative +
                                          "\" outside the bank's folder; it plays silence."});
                else
                    sounds.push_back({event.get(), (folder / relative).string(), nullptr, {}});
            }
            eventsByPath[eventPath] = event.get();
            // A GUID shared by two events maps to the last one read; events without a GUID can be
            // found only by path.
            if (!event->guid.empty())
                eventsByGuid[event->guid] = event.get();
            events.push_back(std::move(event));
        }
        // Workers write only to their own jobs, and events receive their sounds here after every
        // worker has joined, so the reports come out in manifest order.
        DecodeSounds(sounds);
        for (SoundJob& job : sounds)
        {
            if (!job.error.empty())
                Report(job.error);
            job.event->sound = std::move(job.sound);
        }
        // bank is set only on success; every failure path leaves it null, as set at the start.
        bank = newBank;
        return FMOD_OK;
    }
} // namespace FMOD::Detail
