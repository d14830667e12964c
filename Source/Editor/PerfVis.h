#pragma once
// The performance overlay "PerfVis": a small see-through window pinned to a corner of the screen
// with the frame rate, the graphics adapter, the renderer's frame statistics, the process's and
// the textures' memory, the resources still loading and a graph of the last 100 frame times.
// F3 toggles it; "perfsize" scales its text; its context menu moves it between the corners, frees
// it or closes it. Free functions over this unit's state; main thread only.
//
// The video-memory budget lines of the Windows device are left out: OpenGL gives no such figures.
#include <cstdint>
#include <deque>
#include <vector>

struct ImVec4;

namespace PerfVis
{
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, -1 free.
    extern int Corner;

    // Draws the overlay for this frame (the overlay-open flag is its close flag).
    void ShowWindow();
    // Records this moment and returns how many recorded moments lie within the last second.
    float GetFPS();
    // Red below 30 FPS, yellow below 55, green from 55 on.
    ImVec4 FpsColour(float fps);
    // Frame durations in seconds, newest first, at most 100.
    const std::vector<float>& FrameTimes();
    // The frame's real duration in seconds: the scaled step divided by the time scale (-1 means
    // unscaled; a scale of 0 leaves nothing to divide and gives 0).
    float RealFrameSeconds(std::int64_t scaledFrameTimeNs, float timeScale);
} // namespace PerfVis
