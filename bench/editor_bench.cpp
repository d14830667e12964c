// The level editor with large levels, as the game runs it with "-editor" (headless, Mesa's
// software GL without a display):
//
//   build/bench/editor_bench [objects] [history objects] [pastes]
//   (defaults: 100,000 objects, 50,000 objects, 20 pastes)
//
// Level_1.json is opened and emptied, so that only the objects made here count.
// 1. The editor's frame with that many objects (each a Transform), first with nothing selected,
//    then with every object selected; the Objects window lists them all. Per frame: the whole
//    engine frame (wall clock, with the software GPU's work) and the editor's part of it (the main
//    thread's CPU time from ImGui's new frame to the end of the editor's windows); medians of 10
//    frames after 3 to settle.
// 2. The undo history's memory: a level of that many objects is recorded, then one object is
//    pasted that many times, each paste one undo step. Printed: the histories' bytes and the
//    process's resident memory before and after the pastes.
#include "App/Engine.h"
#include "Editor/EditorFiles.h"
#include "Editor/History.h"
#include "Editor/ImGuiSystem.h"
#include "Editor/Selection.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Install.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "SampleData.h"
#include "ThreadTime.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    constexpr std::int64_t k_Step = 16'666'667;

    // The window keeps the input focus the offscreen driver never gives it.
    void Focus()
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        event.window.windowID = SDL_GetWindowID(Graphics::GetMainWindow().GetSDLWindow());
        SDL_PushEvent(&event);
    }

    // CPU seconds of the main thread from before ImGui's new frame to after the editor's windows.
    double s_EditorStart = 0.0;
    double s_EditorSeconds = 0.0;

    struct FrameTimes
    {
        double Frame = 0.0;  // whole engine frame, wall-clock milliseconds
        double Editor = 0.0; // the editor's part, CPU milliseconds
    };

    FrameTimes Frame()
    {
        Focus();
        const auto start = std::chrono::steady_clock::now();
        Engine::Update(k_Step);
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                s_EditorSeconds * 1000.0};
    }

    double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    FrameTimes MedianFrame()
    {
        for (int i = 0; i < 3; ++i)
            Frame();
        std::vector<double> frames, editor;
        for (int i = 0; i < 10; ++i)
        {
            const FrameTimes times = Frame();
            frames.push_back(times.Frame);
            editor.push_back(times.Editor);
        }
        return {Median(frames), Median(editor)};
    }

    void AddObjects(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Engine::GameObject& object = Engine::GetGameObject(id);
            object.SetName("Object_" + std::to_string(i));
            using Pool = Engine::ComponentPool<Engine::Transform>;
            const std::uint64_t slot =
                Pool::Create(glm::vec3(float(i % 1000) * 3.0f, float(i / 1000) * 3.0f, 0.0f), glm::vec2(2.0f), 0.0f);
            object.SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
        }
    }

    void RemoveAllObjects()
    {
        Editor::ClearSelection();
        for (auto& [id, object] : Engine::GetGameObjectStore())
            object.SetDestroyFlag(true);
        Frame();
    }

    double ResidentMegabytes()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atof(line.c_str() + 6) / 1024.0;
        return 0.0;
    }

    void ObjectsWindow(int objects)
    {
        AddObjects(objects);
        const FrameTimes none = MedianFrame();
        for (std::uint64_t id : Engine::GetAllGameObjects())
            Editor::SelectObject(id, true);
        const FrameTimes all = MedianFrame();
        std::printf("Objects window, %d objects:\n", objects);
        std::printf("  nothing selected: frame %.1f ms (%.2f frames/s), editor %.1f ms CPU\n", none.Frame,
                    1000.0 / none.Frame, none.Editor);
        std::printf("  all selected:     frame %.1f ms (%.2f frames/s), editor %.1f ms CPU\n", all.Frame,
                    1000.0 / all.Frame, all.Editor);
        RemoveAllObjects();
    }

    void History(int objects, int pastes)
    {
        AddObjects(objects);
        Editor::ClearHistory();
        Frame(); // the first editor frame records the level
        Editor::SelectObject(Engine::GetAllGameObjects().front(), false);
        Editor::Copy();
        Editor::ClearSelection();
        Frame();
        const double before = ResidentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < pastes; ++i)
        {
            Editor::Paste();
            Frame(); // the paste is recorded
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t bytes = Editor::UndoHistory.Bytes() + Editor::RedoHistory.Bytes();
        std::printf("Undo history, %d objects, %d pastes: %zu entries, %.1f MB of history; resident %.0f -> %.0f MB; "
                    "%.0f ms per paste and frame\n",
                    objects, pastes, Editor::UndoHistory.Size(), double(bytes) / 1e6, before, ResidentMegabytes(),
                    seconds * 1000.0 / pastes);
        RemoveAllObjects();
    }
} // namespace

int main(int argc, char** argv)
{
    const int objects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
    const int historyObjects = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50'000;
    const int pastes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;

    if (!Bench::EnterSampleData("editor_bench"))
        return 1;
    const char* engineArgs[] = {"editor_bench", "-sw", "-editor", "-level", "Level_1.json"};
    Utility::CommandLine::Parse(5, engineArgs);
    Console::Execute("r_vsync 0");
    Console::Execute("engine_no_focus_sleep 0");
    Game::Install();
    Engine::Initialize();
    // The first level may come through its loading screen; then only the objects made here count.
    for (int i = 0; i < 600 && Serialization::DeferredLoad::IsActive(); ++i)
        Frame();
    RemoveAllObjects();
    ImGuiSystem::SetInputHook([](ImGuiIO&) { s_EditorStart = Bench::ThreadSeconds(); });
    ImGuiSystem::SetDrawHook([] { s_EditorSeconds = Bench::ThreadSeconds() - s_EditorStart; });
    ObjectsWindow(objects);
    History(historyObjects, pastes);
    Engine::Shutdown();
    return 0;
}
