#pragma once
// The hand-written GL program that draws the level's frame passes (gl_frame_peer.c of the shared
// peers folder beside the repository), built and run by the benchmarks that hold the renderer
// against it in the same run. It is never part of the repository: the source is compiled at bench
// time with the command its header gives, into the bench folder, and run as a child process with
// the benchmark's environment (so both use the same GL driver and display).
//
// The folder is RC_PEER_DIR from the environment, else the one the build was configured with
// (../shared/peers beside the source tree, or -DRC_PEER_DIR=...).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace Bench::GlPeer
{
    inline std::string SourcePath()
    {
        const char* folder = std::getenv("RC_PEER_DIR");
        return std::string(folder && *folder ? folder : RC_PEER_DIR) + "/gl_frame_peer.c";
    }

    inline std::string BuildCommand(const std::string& output)
    {
        return "cc -O2 '" + SourcePath() + "' $(pkg-config --cflags --libs sdl2 epoxy) -lm -o '" + output + "'";
    }

    // The peer's executable in the bench folder, compiled when it is missing or older than its
    // source; empty (with the reason and the command printed) when there is no source or it does
    // not compile.
    inline std::string Build()
    {
        const std::string source = SourcePath();
        const std::string output = std::string(RC_BENCH_DIR) + "/gl_frame_peer";
        struct stat sourceStat
        {
        }, outputStat{};
        if (stat(source.c_str(), &sourceStat) != 0)
        {
            std::printf("peer: %s not found; to compare, build it beside this benchmark with\n  %s\n", source.c_str(),
                        BuildCommand(output).c_str());
            return {};
        }
        if (stat(output.c_str(), &outputStat) == 0 && outputStat.st_mtime >= sourceStat.st_mtime)
            return output;
        const std::string command = BuildCommand(output);
        std::printf("peer: %s\n", command.c_str());
        std::fflush(stdout);
        if (std::system(command.c_str()) != 0)
        {
            std::printf("peer: the build failed; the engine runs alone\n");
            return {};
        }
        return output;
    }

    struct Result
    {
        double FrameMs = -1.0;                // median ms per frame; -1 when the run failed
        std::map<std::string, double> Passes; // with --passes: median ms per pass, by its name
    };

    // Runs the peer with the arguments and reads its figures.
    inline Result Run(const std::string& executable, const std::string& arguments)
    {
        Result result;
        const std::string command = "'" + executable + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char line[512];
        while (std::fgets(line, sizeof(line), pipe))
        {
            int w = 0, h = 0;
            double ms = 0.0;
            if (std::sscanf(line, "%dx%d: %lf ms/frame median", &w, &h, &ms) == 3)
            {
                result.FrameMs = ms;
                continue;
            }
            // A pass line: two spaces, the name, its median and "ms".
            const std::string text(line);
            const std::size_t end = text.rfind(" ms");
            const std::size_t number = end == std::string::npos ? end : text.find_last_of(' ', end - 1);
            if (text.rfind("  ", 0) != 0 || number == std::string::npos || number < 2)
                continue;
            const std::size_t nameEnd = text.find_last_not_of(' ', number);
            if (nameEnd == std::string::npos || nameEnd < 2)
                continue;
            result.Passes[text.substr(2, nameEnd - 1)] = std::atof(text.c_str() + number + 1);
        }
        if (pclose(pipe) != 0)
            result.FrameMs = -1.0;
        return result;
    }
} // namespace Bench::GlPeer
