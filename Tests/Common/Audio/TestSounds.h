#pragma once
// Writes small sound files and bank manifests for audio tests (header only).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{
    // A 32-bit float stereo WAV at 48 kHz whose frame i holds sample(i) on both channels.
    inline void WriteFloatWav(const std::filesystem::path& path, std::size_t frames,
                              const std::function<float(std::size_t)>& sample)
    {
        std::filesystem::create_directories(path.parent_path());
        std::vector<float> data(frames * 2);
        for (std::size_t i = 0; i < frames; ++i)
            data[i * 2] = data[i * 2 + 1] = sample(i);
        const std::uint32_t bytes = static_cast<std::uint32_t>(data.size() * sizeof(float));
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(3); // IEEE float
        u16(2);
        u32(48000);
        u32(48000 * 8);
        u16(8);
        u16(32);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(data.data()), bytes);
    }

    inline float FullScaleSine(std::size_t i)
    {
        return static_cast<float>(std::sin(i * 2.0 * 3.14159265358979 / 48.0));
    }

    inline void WriteText(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A bank under root/AudioAssets (what the audio engine loads from a working folder at root):
    // one looping event on "bus:/Unpaused" per name, each with a constant 0.5 sound, so that an
    // instance of that name stays playing until stopped whatever the mixing does.
    inline void WriteLoopingBank(const std::filesystem::path& root, const std::vector<std::string>& names)
    {
        const std::filesystem::path desktop = root / "AudioAssets" / "Desktop";
        WriteFloatWav(desktop / "half.wav", 4800, [](std::size_t) { return 0.5f; });
        std::string events;
        std::string guids;
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            events += std::string(i ? ", " : "") + R"({"path": "event:/)" + names[i] +
                      R"(", "sound": "half.wav", "bus": "bus:/Unpaused", "loop": true})";
            guids += "{" + std::to_string(i + 1) + "} event:/" + names[i] + "\n";
        }
        WriteText(desktop / "T.bank", R"({"buses": ["bus:/Unpaused"], "events": [)" + events + "]}");
        WriteText(root / "AudioAssets" / "GUIDS.txt", guids);
    }
} // namespace TestSupport
