#pragma once
// The one ordered registration of the program's component types: a type's position in the
// list is its id, which level files, object tables and every per-object walk depend on, so the
// order never comes from link or static-initialisation order. Called once by the process entry
// before Engine::Initialize, before any game object exists; later calls do nothing. Defined by
// the game library (Source/Game/ComponentTypes.cpp; each type's registration is in the unit of
// its domain, see ComponentTypeRows.h); a type that registers at another id than its place in the
// list is reported as an error.
namespace Engine
{
    void RegisterComponentTypes();
}
