#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "App/Engine.h"
#include "Game/Install.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Files.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/CrashHandler.h"
#include "Utility/FramePacer.h"
#include "Utility/Version.h"

namespace
{
    Utility::ConVar fps_max("fps_max", "0");
    Utility::ConCommand version("version", Utility::ConCommand::NoArgsHandler([] { Utility::PrintVersion(); }),
                                "Prints the current version of the game to the console.");
} // namespace

// Hybrid-graphics drivers look for this symbol; it has no effect here.
extern "C"
{
    __attribute__((visibility("default"))) unsigned long NvOptimusEnablement = 1;
}

int main(int argc, char** argv)
{
    Win32::KeepHeapPages();
    // A file-size limit (ulimit -f) fails the write that reaches it, which its writer reports,
    // instead of ending the game with unsaved work.
    Win32::IgnoreFileSizeSignal();
    Utility::InstallCrashHandler();
    Utility::PrintVersion();
    Utility::CommandLine::Parse(argc, argv);
    // "-sysconsole": a Linux process already writes to its terminal; the standard streams stay.

    const bool timerGranted = Win32::timeBeginPeriod(1) == Win32::TIMERR_NOERROR;

    Game::Install();
    Engine::Initialize();
    Utility::FramePacer pacer(
        Utility::FramePacer::SystemClock(), [] { return fps_max.GetInt(); }, timerGranted);
    pacer.Run([](std::int64_t step) { return Engine::Update(step); });
    Engine::Shutdown();

    if (timerGranted)
        Win32::timeEndPeriod(1);
    return 0;
}
