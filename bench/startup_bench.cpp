// Start-up to the first presented frame: the game (the engine's start-up as the game makes it,
// then its first frame) next to a hello-world SDL OpenGL program (SDL video, a 1600x900 GL 4.5
// core window, one clear and one swap), in one run, each in its own child process so neither
// inherits the other's driver state. Each is timed from the fork to the return of its first
// present; the median of the runs is printed with the ratio (goal: the game within 2x).
//
//   build/bench/startup_bench [runs]   (default 5; Mesa's shader cache is left as it is, so
//                                       after the first run both start warm, as a player's do)
#include "App/Engine.h"
#include "Game/ComponentTypes.h"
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
    using Clock = std::chrono::steady_clock;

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

    void Game()
    {
        const char* args[] = {"rattlecage", "-sw"};
        Utility::CommandLine::Parse(2, args);
        Console::Execute("r_vsync 0");
        Engine::RegisterComponentTypes();
        Engine::Initialize();
        Engine::Update(16'666'667);
        glFinish();
    }

    // Milliseconds from the fork to the end of start, in a child process; -1 on failure.
    double TimeInChild(void (*start)())
    {
        int fds[2];
        if (pipe(fds) != 0)
            return -1.0;
        const Clock::time_point t0 = Clock::now();
        const pid_t child = fork();
        if (child == 0)
        {
            close(fds[0]);
            start();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            (void)!write(fds[1], &ms, sizeof(ms));
            // The time is taken; shut-down is not part of it.
            _exit(0);
        }
        close(fds[1]);
        double ms = -1.0;
        if (child < 0 || read(fds[0], &ms, sizeof(ms)) != sizeof(ms))
            ms = -1.0;
        close(fds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        return ms;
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
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(RC_SAMPLE_DATA) != 0)
    {
        std::fprintf(stderr, "startup_bench: cannot enter the data folder %s\n", RC_SAMPLE_DATA);
        return 1;
    }
    std::vector<double> hello, game;
    for (int i = 0; i < runs; ++i)
    {
        hello.push_back(TimeInChild(&HelloWorld));
        game.push_back(TimeInChild(&Game));
    }
    const double h = Median(hello), g = Median(game);
    std::printf("start-up to the first presented frame, median of %d runs: game %.0f ms | hello-world SDL GL %.0f ms "
                "| ratio %.2fx (goal at most 2x): %s\n",
                runs, g, h, h > 0 ? g / h : 0.0, h > 0 && g / h <= 2.0 ? "within" : "OVER");
    return 0;
}
