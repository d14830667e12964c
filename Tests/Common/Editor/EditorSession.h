#pragma once
// The editor as a user starts it, on the headless ImGui harness: "-editor" on the command line, a
// temporary working folder (levels/ and Prefab/ made in it, or whatever PrepareFolder puts there),
// dialogs answered from a script, the editor visible and stopped. TearDown puts back everything
// the editor keeps between frames: play state and snapshot, selection, histories, pending level
// switches, the "Save failed" window, the dialogs' answers, the command line and the level's path.
#include "Common/ComponentFixture.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Editor/EditorSettings.h"
#include "Editor/History.h"
#include "Editor/PlayControls.h"
#include "Editor/SaveErrors.h"
#include "Editor/Selection.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Platform/Desktop/FileDialogs.h"
#include "Utility/CommandLine.h"

#include <filesystem>

namespace TestSupport
{
    class EditorSessionTest : public ComponentFixtureOn<ImGuiHarnessTest>
    {
    protected:
        void SetUp() override
        {
            ComponentFixtureOn::SetUp();
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Root.Path());
            PrepareFolder();
            const char* args[] = {"rattlecage", "-editor"};
            Utility::CommandLine::Parse(2, args);
            FileDialogs::UseScripted({});
            Editor::SettingsLoaded = true;
            Editor::PlayState = Editor::Stopped;
            Editor::Visible = true;
        }

        void TearDown() override
        {
            LogCapture quiet;
            Editor::PlaySnapshot.clear();
            Editor::DismissSaveFailures();
            Editor::ClearSelection();
            Editor::ClearHistory();
            Editor::PlayState = Editor::Stopped;
            Editor::ForceSnapshot = false;
            FileDialogs::ResetChoice();
            Serialization::DeferredLoad::Clear();
            Serialization::ClearQueuedLoads();
            Utility::CommandLine::Clear();
            Serialization::CurrentLevelPath().clear();
            Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
            ComponentFixtureOn::TearDown();
            std::filesystem::current_path(m_Previous);
        }

        // Fills the working folder (the current path) before the editor starts.
        virtual void PrepareFolder()
        {
            std::filesystem::create_directories("levels");
            std::filesystem::create_directories("Prefab");
        }

        TempFolder m_Root;
        std::filesystem::path m_Previous;
    };
} // namespace TestSupport
