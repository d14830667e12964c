// The developer tools' renderer against the ImGui library's own OpenGL 3 back end, in one run, on
// the same GL context (our Direct3D 11 layer's).
//
// The draw data (the same for both): one 1600x900 ImGui frame with the demo window and the console
// window holding 500 lines. It is built once and copied; each back end draws its copy once per
// iteration into the frame's render target, then waits for the GPU (glFinish), so an iteration is
// the whole cost of drawing it. Each back end has its own ImGui context (a context takes one
// renderer) with its own font atlas; the copy for the OpenGL 3 back end names its font texture.
//
// Also measured: the CPU time of one ImGui frame that draws only the console window with its 500
// lines (new frame, window, render), against the 0.5 ms it may take.
//
// Printed after the table: our speed as a multiple of the library back end's (goal: at least
// 0.9x) and the console frame's CPU time against its limit.
#include "BenchRatio.h"
#include "Editor/ConsoleWindow.h"
#include "Editor/ImGuiRenderer.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Utility/CommandLine.h"
#include "Utility/Console.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    constexpr float k_Width = 1600.0f, k_Height = 900.0f;
    constexpr int k_ConsoleLines = 500;

    // Draw lists copied out of one frame, owned here.
    struct CopiedDrawData
    {
        std::vector<ImDrawList*> Lists;
        ImDrawData Data;

        CopiedDrawData(const ImDrawData& from, ImTextureID texture)
        {
            for (int n = 0; n < from.CmdListsCount; ++n)
            {
                ImDrawList* list = from.CmdLists[n]->CloneOutput();
                for (ImDrawCmd& command : list->CmdBuffer)
                    command.TextureId = texture;
                Lists.push_back(list);
            }
            Data = from;
            Data.CmdLists = Lists.data();
        }
        ~CopiedDrawData()
        {
            for (ImDrawList* list : Lists)
                IM_DELETE(list);
        }
    };

    ImGuiContext* g_Ours = nullptr;
    ImGuiContext* g_Library = nullptr;
    Editor::ImGuiRenderer* g_Renderer = nullptr;
    CopiedDrawData* g_OursData = nullptr;
    CopiedDrawData* g_LibraryData = nullptr;

    void StartFrame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(k_Width, k_Height);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
    }

    void BM_OurBackend(benchmark::State& state)
    {
        ImGui::SetCurrentContext(g_Ours);
        for (auto _ : state)
        {
            g_Renderer->RenderDrawData(&g_OursData->Data);
            glFinish();
        }
    }

    void BM_LibraryOpenGL3Backend(benchmark::State& state)
    {
        ImGui::SetCurrentContext(g_Library);
        for (auto _ : state)
        {
            ImGui_ImplOpenGL3_RenderDrawData(&g_LibraryData->Data);
            glFinish();
        }
        ImGui::SetCurrentContext(g_Ours);
    }

    void BM_ConsoleWindowFrame(benchmark::State& state)
    {
        ImGui::SetCurrentContext(g_Ours);
        for (auto _ : state)
        {
            StartFrame();
            Console::ShowWindow(true);
            ImGui::Render();
            benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
        }
    }
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* engineArgs[] = {"imgui_bench", "-sw"};
    Utility::CommandLine::Parse(2, engineArgs);
    Graphics::Initialize();
    Graphics::GetRenderer().BeginFrame(); // binds the frame's render target
    for (int i = 0; i < k_ConsoleLines; ++i)
        Console::AddLine("console line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog",
                         Console::InfoColour);

    g_Ours = ImGui::CreateContext();
    ImGui::SetCurrentContext(g_Ours);
    ImGui::GetIO().IniFilename = nullptr;
    Editor::ImGuiRenderer renderer;
    g_Renderer = &renderer;
    renderer.Init(Graphics::GetDevice().Get(), Graphics::GetImmediateContext().Get());
    renderer.NewFrame();
    StartFrame();
    ImGui::ShowDemoWindow();
    Console::ShowWindow(false);
    ImGui::Render();
    CopiedDrawData ours(*ImGui::GetDrawData(), ImGui::GetIO().Fonts->TexID);
    g_OursData = &ours;

    g_Library = ImGui::CreateContext();
    ImGui::SetCurrentContext(g_Library);
    ImGui::GetIO().IniFilename = nullptr;
    if (!ImGui_ImplOpenGL3_Init("#version 450"))
    {
        std::fprintf(stderr, "imgui_bench: the library's OpenGL 3 back end did not start\n");
        return 1;
    }
    ImGui_ImplOpenGL3_NewFrame();
    CopiedDrawData library(ours.Data, ImGui::GetIO().Fonts->TexID);
    g_LibraryData = &library;
    ImGui::SetCurrentContext(g_Ours);
    std::printf("Draw data: %d lists, %d vertices, %d indices\n", ours.Data.CmdListsCount, ours.Data.TotalVtxCount,
                ours.Data.TotalIdxCount);

    benchmark::RegisterBenchmark("BM_OurBackend", BM_OurBackend)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LibraryOpenGL3Backend", BM_LibraryOpenGL3Backend)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ConsoleWindowFrame", BM_ConsoleWindowFrame)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BenchRatio::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    const auto* a = recorder.Find("BM_OurBackend");
    const auto* b = recorder.Find("BM_LibraryOpenGL3Backend");
    if (a && b)
    {
        const double speed = b->GetAdjustedCPUTime() / a->GetAdjustedCPUTime();
        std::printf("Our back end: %.2fx the speed of the library's OpenGL 3 back end (CPU time, goal at least "
                    "0.9x): %s\n",
                    speed, speed >= 0.9 ? "within" : "UNDER");
        const double wall = b->GetAdjustedRealTime() / a->GetAdjustedRealTime();
        std::printf("Our back end: %.2fx the speed of the library's OpenGL 3 back end (wall time)\n", wall);
    }
    if (const auto* c = recorder.Find("BM_ConsoleWindowFrame"))
    {
        const double ms = c->GetAdjustedCPUTime() / 1000.0;
        std::printf("Console window frame with %d lines: %.3f ms of CPU (limit 0.5 ms): %s\n", k_ConsoleLines, ms,
                    ms <= 0.5 ? "within" : "OVER");
    }

    ImGui::SetCurrentContext(g_Library);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(g_Library);
    ImGui::SetCurrentContext(g_Ours);
    renderer.Shutdown();
    ImGui::DestroyContext(g_Ours);
    g_OursData = g_LibraryData = nullptr;
    return 0;
}
