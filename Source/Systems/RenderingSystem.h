#pragma once
// RenderingSystem: takes over "Draw" and "UIDraw". It gathers every live component whose type
// handles the event, orders them by draw depth (greatest first) and calls them one by one, so
// these two events reach components only through it, never through the per-type dispatch.
#include "Engine/ISystem.h"

#include <utility>
#include <vector>

namespace Engine
{
    class Component;
}

class RenderingSystem : public Engine::BaseSystem<RenderingSystem>
{
public:
    RenderingSystem() : BaseSystem(Engine::SystemOrder::Rendering) {}
    void Init() override {}
    void Shutdown() override {}
    void OnLevelLoad(std::string_view) override {}
    void OnLevelUnload(std::string_view) override {}
    void OnEvent(const Engine::Event&) override {}
    // 1 after drawing "Draw" or "UIDraw"; 0 for every other event.
    std::int32_t HandleEvent(const Engine::Event& event) override;

    // The greater depth first; a NaN depth sorts after every number (a total order, so a NaN never
    // breaks the sort).
    static bool DrawsBefore(float a, float b);

private:
    // Kept between events so that a frame stops allocating once the list reached its largest size.
    std::vector<std::pair<float, Engine::Component*>> m_DrawList;
};
