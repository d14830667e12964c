/*
 * Builds the performance overlay each frame. ShowWindow samples the frame rate and frame time
 * first, pins the window to the chosen corner, then draws the statistics and context menu inside
 * it. Two buffers persist between frames: s_FrameStamps holds the clock readings of the last
 * second, and their count is the frame rate; s_FrameTimes holds up to 100 real frame durations,
 * newest first, for the graph. The context menu writes Corner, and PlaceInCorner reads it on the
 * next frame.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/PerfVis.h"

#include "Editor/Gui.h"
#include "Editor/ToolWindows.h"
#include "Engine/FrameClock.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Resources/BaseResourceManager.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Platform/Win32/Win32.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <imgui.h>

#include <optional>
#include <string>

namespace PerfVis
{
    int Corner = 0;

    namespace
    {
        constexpr std::size_t k_MaxFrameTimes = 100;
        constexpr std::int64_t k_NsPerSecond = 1'000'000'000;
        constexpr float k_Margin = 10.0f;
        constexpr double k_BytesPerMB = 1024.0 * 1024.0;

        std::vector<float> s_FrameTimes;
        // Counter readings in nanoseconds, oldest at the front; GetFPS keeps only those within one
        // second of the newest.
        std::deque<std::int64_t> s_FrameStamps;

        std::int64_t NowNs()
        {
            std::int64_t count = 0, frequency = 1;
            Win32::QueryPerformanceCounter(&count);
            // Example: a frequency of 10,000,000 and a count of 25,000,003 give 2 × 1e9 plus 3 ×
            // 1e9 / 1e7, that is 2,000,000,300 ns.
            Win32::QueryPerformanceFrequency(&frequency);
            // Whole seconds and the remainder apart, so long uptimes do not overflow.
            return count / frequency * k_NsPerSecond + count % frequency * k_NsPerSecond / frequency;
        }

        // The adapter's description as UTF-8, read once; empty when it cannot be read.
        const std::string& AdapterName()
        {
            // The cache also keeps the empty result of a failed read, so the adapter is queried at
            // most once per run.
            static std::optional<std::string> name;
            if (name)
                return *name;
            DXGI_ADAPTER_DESC desc{};
            const auto& adapter = Graphics::GetAdapter();
            if (!adapter || FAILED(adapter->GetDesc(&desc)))
                return name.emplace();
            std::string text;
            // ASCII units are kept and every other UTF-16 unit becomes '?', so a surrogate pair
            // turns into two '?'.
            for (const char16_t* c = desc.Description; *c; ++c)
                text += *c < 0x80 ? static_cast<char>(*c) : '?';
            return name.emplace(std::move(text));
        }

        float TimeScale()
        {
            const Utility::ConVar* timescale = Utility::FindConVar("timescale");
            return timescale ? timescale->GetFloat() : -1.0f;
        }

        void RecordFrameTime()
        {
            // Inserting at the front keeps index 0 the latest frame, so the graph draws the newest
            // frame at its left edge.
            s_FrameTimes.insert(s_FrameTimes.begin(), RealFrameSeconds(Engine::FrameTime, TimeScale()));
            if (s_FrameTimes.size() > k_MaxFrameTimes)
                s_FrameTimes.pop_back();
        }

        void PlaceInCorner()
        {
            // -1 (Custom) leaves the position to the user, who can drag the window because
            // ShowWindow drops NoMove in that case.
            if (Corner < 0)
                return;
            const ImVec2 display = ImGui::GetIO().DisplaySize;
            const bool right = Corner == 1 || Corner == 2, bottom = Corner == 2 || Corner == 3;
            const ImVec2 position(right ? display.x - k_Margin : k_Margin, bottom ? display.y - k_Margin : k_Margin);
            // The pivot matches the corner, so the window's own corner sits at the margin: for
            // Corner 2 on a 1920×1080 display the position is (1910, 1070) with pivot (1, 1).
            ImGui::SetNextWindowPos(position, ImGuiCond_Always, ImVec2(right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f));
        }

        void Statistics(float fps)
        {
            ImGui::TextColored(ImVec4(255.0f / 255.0f, 107.0f / 255.0f, 170.0f / 255.0f, 1.0f),
                               "Performance Statistics");
            ImGui::Separator();
            ImGui::TextColored(FpsColour(fps), "FPS: %.0f", fps);
            Editor::Gui::Text(AdapterName());

            if (Graphics::HasRenderer())
            {
                const Graphics::FrameStats& stats = Graphics::GetRenderer().GetFrameStats();
                const unsigned total = stats.m_DrawCalls + stats.m_IndexedDrawCalls;
                ImGui::Text("Draw calls: %u streaming, %u static (total %u)", stats.m_StreamedDraws,
                            stats.m_StaticDraws, total);
                ImGui::Text("Primitives: %6u", stats.m_Primitives);
                ImGui::Text("Vertices: %8u", stats.m_VerticesOrIndices);
                // Guards against a frame with no requested state changes; for example, 30 applied
                // of 120 requested shows 25.00%.
                const double share = stats.m_StateChangesRequested
                                         ? double(stats.m_StateChanges) / double(stats.m_StateChangesRequested) * 100.0
                                         : 0.0;
                ImGui::Text("State changes: %u of %u attempted (%1.2f%%)", stats.m_StateChanges,
                            stats.m_StateChangesRequested, share);
            }

            Win32::PROCESS_MEMORY_COUNTERS memory;
            const double privateMB =
                Win32::K32GetProcessMemoryInfo(&memory) ? double(memory.PagefileUsage) / k_BytesPerMB : -1.0;
            ImGui::Text("System memory usage: %1.2f MB", privateMB);

            const double textureMB =
                Graphics::HasTextureManager()
                    ? double(Graphics::GetTextureManager().m_AllocatedBytes.load(std::memory_order_relaxed)) /
                          k_BytesPerMB
                    : 0.0;
            ImGui::Text("Allocated textures: %1.2f MB", textureMB);
            ImGui::Text("Allocated TextureConfigData: %1.2f MB",
                        double(Graphics::TextureConfigData::s_AllocatedBytes.load(std::memory_order_relaxed)) /
                            k_BytesPerMB);
            ImGui::Text("Loading Resources Count: %zu", std::size_t(Graphics::BaseResourceManager::GetLoadingCount()));

            ImGui::Separator();
            // The graph's vertical range is fixed at 0 to 0.1 seconds.
            ImGui::PlotLines("Frame Times", s_FrameTimes.data(), int(s_FrameTimes.size()), 0, nullptr, 0.0f, 0.1f);
        }

        void ContextMenu()
        {
            if (!ImGui::BeginPopupContextWindow())
                return;
            const struct
            {
                const char* Label;
                int Value;
            } corners[] = {{"Custom", -1}, {"Top-Left", 0}, {"Top-Right", 1}, {"Bottom-Left", 3}, {"Bottom-Right", 2}};
            for (const auto& corner : corners)
                if (ImGui::MenuItem(corner.Label, nullptr, Corner == corner.Value))
                    Corner = corner.Value;
            if (ImGuiSystem::PerfOverlayOpen && ImGui::MenuItem("Close"))
                ImGuiSystem::PerfOverlayOpen = false;
            ImGui::EndPopup();
        }
    } // namespace

    float GetFPS()
    {
        const std::int64_t now = NowNs();
        s_FrameStamps.push_back(now);
        // The stamp just pushed keeps the deque non-empty, so front() is always valid and the loop
        // stops at it at the latest.
        while (s_FrameStamps.front() < now - k_NsPerSecond)
            s_FrameStamps.pop_front();
        return float(s_FrameStamps.size());
    }

    ImVec4 FpsColour(float fps)
    {
        if (fps < 30.0f)
            return ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
        if (fps < 55.0f)
            return ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
        return ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    }

    const std::vector<float>& FrameTimes() { return s_FrameTimes; }

    float RealFrameSeconds(std::int64_t scaledFrameTimeNs, float timeScale)
    {
        double seconds = double(scaledFrameTimeNs) / double(k_NsPerSecond);
        // Example: 16,666,667 ns at a time scale of 0.5 gives about 0.0167 / 0.5 ≈ 0.0333 s; an
        // exact -1 skips the division.
        if (timeScale != -1.0f)
            seconds = timeScale != 0.0f ? seconds / double(timeScale) : 0.0;
        return float(seconds);
    }

    void ShowWindow()
    {
        // Sampled before Begin, so both keep being recorded even on frames where the window's
        // contents are not drawn.
        const float fps = GetFPS();
        RecordFrameTime();
        // Must come before Begin, since SetNextWindowPos applies to the next window begun.
        PlaceInCorner();
        ImGui::SetNextWindowBgAlpha(0.4f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
        if (Corner != -1)
            flags |= ImGuiWindowFlags_NoMove;
        if (ImGui::Begin("PerfVis", &ImGuiSystem::PerfOverlayOpen, flags))
        {
            ImGui::SetWindowFontScale(Console::PerfScale());
            Statistics(fps);
            ContextMenu();
        }
        ImGui::End();
    }
} // namespace PerfVis
