#pragma once
// The game's start-up registrations, made by one explicit call so that they reach every
// executable that starts the engine by construction, whatever units its link keeps: the component
// types in their fixed order (Engine::RegisterComponentTypes) and the deferred entry that carries
// a level switch to the loader. Called by the process entry before Engine::Initialize and by every
// test fixture and benchmark that starts the engine; later calls change nothing. Main thread only.
namespace Game
{
    void Install();
}
