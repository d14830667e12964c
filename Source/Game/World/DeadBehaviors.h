#pragma once
// Engine::DeadBehaviors: the named actions a Health runs when its object dies (its list of
// {HandlerName, HandlerData, CallEveryFrame} records). They switch, add or reload levels, destroy
// objects, stage the breaking apart of dead enemies and props, keep a downed player waiting for
// a partner (or end the match), zoom the camera in slow motion, switch overtime and fade the
// music. Three of them also serve the UI's buttons.
//
// Everything a HandlerData names is an argument: level names are files relative to "levels/"
// (a level switch stays inside it; a file whose objects are added may reach the data root's
// other folders, such as a prefab; names that go further are refused with an error), object and
// sound names are looked up as names. Nothing from data becomes console text.
//
// Main thread only (inside Health's "LogicUpdate").
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::DeadBehaviors
{
    // HandlerData (read-only) and the id of the dying object.
    using Action = void (*)(const std::string& data, std::uint64_t object);

    // The 23 actions by exact, case-sensitive name; filled at start-up, never changed afterwards.
    const std::unordered_map<std::string, Action>& Actions();
    // Runs the action of that name; an unknown name runs nothing and does not grow the table.
    void Run(const std::string& name, const std::string& data, std::uint64_t object);

    // The process-wide state of the staged actions.
    struct SharedState
    {
        float BlinkTimer = 1.0f;    // Stun, seconds
        float BlinkInterval = 1.0f; // Stun, seconds
        bool ZoomFinished = false;  // Camera Zoom
        // Set once Stun has run "lose" for a match where every player is down; cleared when a
        // player goes down anew or anyone stands, so the match ends once, not every frame.
        bool LoseLatched = false;
    };
    SharedState& GetSharedState();

    void LoadLevel(const std::string& data, std::uint64_t object);
    void AddLevel(const std::string& data, std::uint64_t object);
    void AddLevelAtTransform(const std::string& data, std::uint64_t object);
    void QuitGame(const std::string& data, std::uint64_t object);
    void DestroyObject(const std::string& data, std::uint64_t object);
    void DestroyEnemies(const std::string& data, std::uint64_t object);
    void NextLevel(const std::string& data, std::uint64_t object);
    void ReloadLevel(const std::string& data, std::uint64_t object);
    void Stun(const std::string& data, std::uint64_t object);
    void RobotDie(const std::string& data, std::uint64_t object);
    void StopSongTimer(const std::string& data, std::uint64_t object);
    void EnterOvertime(const std::string& data, std::uint64_t object);
    void EndOvertime(const std::string& data, std::uint64_t object);
    void ReverseControllers(const std::string& data, std::uint64_t object);
    void CameraZoom(const std::string& data, std::uint64_t object);
    void PlayWinMusic(const std::string& data, std::uint64_t object);
    void PlayFailMusic(const std::string& data, std::uint64_t object);
    void BreakAllEnemies(const std::string& data, std::uint64_t object);
    void BombExplode(const std::string& data, std::uint64_t object);
    void HiHatDie(const std::string& data, std::uint64_t object);
    void DestroyOtherObject(const std::string& data, std::uint64_t object);
    void BreakEnemiesForBossFight(const std::string& data, std::uint64_t object);
    void PlaySound(const std::string& data, std::uint64_t object);
} // namespace Engine::DeadBehaviors
