// Start-up to the first presented frame: the game (the engine's start-up as the game makes it,
// then its first frame) next to a hello-world SDL OpenGL program (SDL video, a 1600x900 GL 4.5
// core window, one clear and one swap), in one run, each in its own child process so neither
// inherits the other's driver state. Each is timed from the fork to the return of its first
// present. The first pair of runs warms the caches (files, Mesa's on-disk shader cache) and is
// printed on its own; the median of the later runs is printed with the ratio (goal: the game
// within 6x), and the game's time split into its start-up and its first frame.
//
//   build/bench/startup_bench [runs]   (default 5 after the warming run; Mesa's shader cache is
//                                       left where the environment puts it, as a player's is)
#include "App/Engine.h"
#include "Game/Install.h"
#include "SampleData.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    void HelloWorld()
    {
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* window = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 900,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context)
            _exit(1);
        SDL_ShowWindow(window);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
    }

    using Clock = std::chrono::steady_clock;
    // In the game's child: when Engine::Initialize returned.
    Clock::time_point g_Initialized;

    void RunGame()
    {
        const char* args[] = {"rattlecage", "-sw"};
        Utility::CommandLine::Parse(2, args);
        Console::Execute("r_vsync 0");
        Game::Install();
        Engine::Initialize();
        g_Initialized = Clock::now();
        Engine::Update(16'666'667);
        glFinish();
    }

    struct Times
    {
        double Total = -1.0;       // ms from the fork to the first present
        double Initialized = -1.0; // ms from the fork to the end of the start-up (the game only)
    };

    // Milliseconds from the fork to the end of start, in a child process; -1 on failure.
    Times TimeInChild(void (*start)())
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        const Clock::time_point t0 = Clock::now();
        const pid_t child = fork();
        if (child == 0)
        {
            close(fds[0]);
            g_Initialized = {};
            start();
            const auto since = [&](Clock::time_point t)
            { return std::chrono::duration<double, std::milli>(t - t0).count(); };
            const Times times{since(Clock::now()), g_Initialized == Clock::time_point{} ? -1.0 : since(g_Initialized)};
            (void)!write(fds[1], &times, sizeof(times));
            // The time is taken; shut-down is not part of it.
            _exit(0);
        }
        close(fds[1]);
        Times times;
        if (child < 0 || read(fds[0], &times, sizeof(times)) != sizeof(times))
            times = {};
        close(fds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        return times;
    }

    double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!Bench::EnterSampleData("startup_bench"))
        return 1;
    // The warming pair: the first start of each after a build, or on a cold machine.
    const Times helloCold = TimeInChild(&HelloWorld);
    const Times gameCold = TimeInChild(&RunGame);
    std::printf("first run (warming the caches): game %.0f ms | hello-world SDL GL %.0f ms\n", gameCold.Total,
                helloCold.Total);
    std::vector<double> hello, game, initialized;
    for (int i = 0; i < runs; ++i)
    {
        hello.push_back(TimeInChild(&HelloWorld).Total);
        const Times times = TimeInChild(&RunGame);
        game.push_back(times.Total);
        initialized.push_back(times.Initialized);
    }
    const double h = Median(hello), g = Median(game), init = Median(initialized);
    std::printf("start-up to the first presented frame, warm, median of %d runs: game %.0f ms (start-up %.0f ms, first "
                "frame %.0f ms) | hello-world SDL GL %.0f ms | ratio %.2fx (goal at most 6x): %s\n",
                runs, g, init, g - init, h, h > 0 ? g / h : 0.0, h > 0 && g / h <= 6.0 ? "within" : "OVER");
    return 0;
}
