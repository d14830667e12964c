/*
 * Maps action names from button data to handler functions and runs them: RunButtonAction looks a
 * name up in a table built once, and each handler parses its own text argument. Handlers open and
 * close menu overlays by loading level files into the running level, and find and destroy objects
 * by exact name. They also toggle pause and pausability, set console variables for the camera and
 * colour filter, and ask for level switches. Full level switches are only queued for
 * RunPendingLevelLoads, while added levels load at once. SplitDelimited splits an argument on its
 * own first character for actions that take several strings.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/ButtonActions.h"

#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Engine/GameState.h"
#include "Engine/Transform.h"
#include "Engine/UIPath.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelRequests.h"
#include "Game/Level/LevelSettings.h"
#include "Game/UI/Button.h"
#include "Game/UI/Text.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/Window.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"

#include <sstream>
#include <vector>

namespace Engine::UI
{
    // ChangeColorFilter keeps this index within 0 to 7; the name shown on screen is read from
    // lut_user instead.
    std::int32_t ColorFilterIndex = 0;

    namespace
    {
        // Full level switches asked for by actions; they run after the frame's draw events.
        std::vector<std::filesystem::path>& PendingLoads()
        {
            // A function-local static, so the list exists at the first request regardless of
            // static initialisation order.
            static std::vector<std::filesystem::path> pending;
            return pending;
        }

        void QueueLevelLoad(const std::filesystem::path& path) { PendingLoads().push_back(path); }

        // A level named by data: a file of "levels/" only (anything else is reported).
        void QueueLevelSwitch(std::string_view name, std::string_view action)
        {
            // LevelFilePath receives the action name for its report; an empty result means the
            // name was refused, and nothing is queued.
            const std::string path =
                Serialization::LevelFilePath(name, "Engine::UI::ButtonActions \"" + std::string(action) + "\"");
            if (!path.empty())
                QueueLevelLoad(path);
        }

        // The object of exactly that name, 0 when there is none.
        std::uint64_t Find(std::string_view name)
        {
            const std::uint64_t id = FindGameObjectByName(name);
            // The id must be non-zero and still exist, so callers can test the result as a plain
            // truth value.
            return id != 0 && GameObjectExists(id) ? id : 0;
        }

        bool DestroyByName(std::string_view name)
        {
            const std::uint64_t id = Find(name);
            if (id)
                GetGameObject(id).SetDestroyFlag(true);
            // Returns whether a named object was found and flagged.
            return id != 0;
        }

        UIComponent* UIOf(std::uint64_t id) { return id ? GetGameObject(id).GetComponent<UIComponent>() : nullptr; }

        // Adds the objects of an overlay file to the running level.
        void LoadOverlay(const std::string& file)
        {
            const Utility::DataPath path = Utility::ResolveDataPath(file);
            // A missing file is logged at info level and skipped; otherwise the file name itself,
            // not the resolved path, is passed to the loader.
            if (!path.Found())
            {
                Utility::LogInfo() << "File couldn't be opened! - " << file << std::endl;
                return;
            }
            Serialization::LoadLevelFromFile(file, false, false, nullptr);
        }

        void SetSingleAction(UIElement* element, std::string name, std::string data)
        {
            if (auto* button = dynamic_cast<Button*>(element))
                button->Functions = {ButtonFunction{std::move(name), std::move(data)}};
        }

        std::string FilterName(std::int32_t number)
        {
            const auto& names = ColorFilterNames();
            const auto it = names.find(number);
            // Unknown numbers give an empty name.
            return it == names.end() ? std::string() : it->second;
        }

        Utility::ConVar* Variable(std::string_view name) { return Utility::FindConVar(name); }

        void ShowFilterName(Text* text)
        {
            if (!text)
                return;
            const Utility::ConVar* lut = Variable("lut_user");
            // Shows the name for lut_user's value, or for 0 when that variable does not exist; a
            // null text is ignored.
            text->SetText(FilterName(lut ? lut->GetInt() : 0));
        }

        // Name up to the first blank, then numbers by stream extraction (0 when missing).
        std::string ReadName(std::istringstream& in)
        {
            std::string name;
            in >> name;
            return name;
        }
        float ReadNumber(std::istringstream& in)
        {
            // A missing or unreadable number yields 0, and the stream's error state is cleared so
            // that later reads can be tried.
            float value = 0.0f;
            if (!(in >> value))
            {
                in.clear();
                return 0.0f;
            }
            return value;
        }

        void Fullscreen(std::string)
        {
            if (!Graphics::HasMainWindow())
                return;
            Graphics::Window& window = Graphics::GetMainWindow();
            // Without a main window the action does nothing; otherwise it flips the current
            // fullscreen flag.
            window.SetFullscreen(!window.IsFullscreen());
        }

        void LoadLevelAction(std::string data) { QueueLevelSwitch(data, "Load Level"); }

        void NextLevel(std::string)
        {
            // The next level's name comes from the current level's settings and goes through the
            // same filter as Load Level.
            QueueLevelSwitch(Serialization::CurrentLevelSettings().Get("NextLevel"), "Next Level");
        }

        void RestartLevel(std::string)
        {
            // Restart queues the current path directly, without the levels/ check, and only when a
            // level path is known.
            if (!Serialization::CurrentLevelPath().empty())
                QueueLevelLoad(Serialization::CurrentLevelPath());
        }

        // Unlike the switches above, this loads at once into the running level, inside the
        // action's own call.
        void AddLevel(std::string data) { Serialization::LoadLevelFromFile("levels/" + data, false, false, nullptr); }

        void AddLevelAtTransform(std::string data)
        {
            // Data is a level name, then x, y and z; "box 1 2" places the new objects at (1, 2,
            // 0).
            std::istringstream in(data);
            const std::string name = ReadName(in);
            const float x = ReadNumber(in);
            const float y = ReadNumber(in);
            const float z = ReadNumber(in);
            std::vector<std::uint64_t> created;
            Serialization::LoadLevelFromFile("levels/" + name, false, false, &created);
            // Every created object that still exists and has a Transform is moved to the same
            // point; then the options colour text, if that menu is open, is refreshed.
            for (std::uint64_t id : created)
                if (GameObjectExists(id))
                    if (Transform* transform = GetGameObject(id).GetComponent<Transform>())
                        transform->SetPosition(glm::vec3(x, y, z));
            ShowFilterName(FindOptionsColorText());
        }

        void QuitGame(std::string)
        {
            if (Graphics::HasMainWindow())
                Graphics::GetMainWindow().RequestQuit();
        }

        void DestroyObject(std::string data) { DestroyByName(data); }

        void DestroyObjectAfterTime(std::string data)
        {
            std::istringstream in(data);
            const std::string name = ReadName(in);
            const float seconds = ReadNumber(in);
            const std::uint64_t id = Find(name);
            if (!id)
                return;
            GameObject& object = GetGameObject(id);
            // No time left: gone at the next clean-up instead of waiting on a Health that starts
            // dead.
            if (!(seconds > 0.0f))
            {
                object.SetDestroyFlag(true);
                return;
            }
            // The Health component serves as the timer: its health is set to the given seconds,
            // with a regain of -1 and one "Destroy Object" dead behaviour.
            const std::uint64_t slot = ComponentPool<Health>::Create(seconds, 0, 1.0f, 1.0f, 0.0f);
            auto* health =
                static_cast<Health*>(object.SetComponent(ComponentPool<Health>::TypeId(), std::int64_t(slot)));
            // If the object does not accept the component, no timer is set up.
            if (!health)
                return;
            health->SetHealth(seconds);
            health->HealthRegain = -1.0f;
            health->DeadBehaviors = {Health::DeadBehavior{"Destroy Object", "", false}};
        }

        void OpenConfirm(std::string data)
        {
            // Only one confirm dialogue is open at a time, and empty data opens none.
            if (Find("Pause_ConfirmDialogue") || data.empty())
                return;
            // With data "|Quit?|Quit Game|", the text shows Quit? and the Yes button gets the
            // action Quit Game with empty data.
            const DelimitedData parts = SplitDelimited(data, true);
            LoadOverlay("levels/confirm.json");
            if (UIComponent* ui = UIOf(Find("Pause_ConfirmDialogue")))
                if (UIElement* canvas = ui->GetRoot().FindChild("Confirm Canvas"))
                {
                    if (auto* text = dynamic_cast<Text*>(canvas->FindChild("Confirm Text")))
                        text->SetText(parts.First);
                    if (UIElement* buttons = canvas->FindChild("Buttons"))
                        SetSingleAction(buttons->FindChild("Yes Button"), parts.Second, parts.Third);
                }
            // Pausing stays disabled while the dialogue is open; Close Confirm re-enables it only
            // when the game is paused.
            Engine::SetPausable(false);
        }

        void CloseConfirm(std::string)
        {
            if (DestroyByName("Pause_ConfirmDialogue") && Engine::IsPaused())
                Engine::SetPausable(true);
        }

        // Opens a menu overlay over the grey background; nothing when it is open already.
        UIComponent* OpenMenu(std::string_view menu, const std::string& file, std::string backAction)
        {
            // An already open menu returns null, so OpenOptions does not refresh its colour text a
            // second time.
            if (Find(menu))
                return nullptr;
            LoadOverlay("levels/mm_greybackground.json");
            LoadOverlay(file);
            Engine::SetPausable(false);
            UIComponent* ui = UIOf(Find(menu));
            if (!ui)
                return nullptr;
            // The menu is forced into screen space, free of its transform, and its Back Button
            // runs the matching close action.
            ui->InWorldSpace = false;
            ui->InfluencedByTransform = false;
            SetSingleAction(Utility::UIPath::Resolve("Back Button", *ui), std::move(backAction), "");
            return ui;
        }

        void CloseMenu(std::string_view menu)
        {
            if (DestroyByName(menu) && Engine::IsPaused())
                Engine::SetPausable(true);
            // The grey background is destroyed whether or not the menu was found.
            DestroyByName("GreyBackground");
        }

        void OpenControls(std::string)
        {
            OpenMenu("Pause_ControlsMenu", "levels/mm_controlsmenu.json", "Close Controls");
        }
        void CloseControls(std::string) { CloseMenu("Pause_ControlsMenu"); }

        void OpenOptions(std::string)
        {
            if (UIComponent* ui = OpenMenu("Pause_OptionsMenu", "levels/mm_optionsmenu.json", "Close Options"))
                ShowFilterName(dynamic_cast<Text*>(Utility::UIPath::Resolve("Color Text", *ui)));
        }
        void CloseOptions(std::string) { CloseMenu("Pause_OptionsMenu"); }

        std::string FloatText(float value)
        {
            std::ostringstream out;
            out << value;
            return out.str();
        }

        void MoveCamera(std::string data)
        {
            std::istringstream in(data);
            const float x = ReadNumber(in);
            const float y = ReadNumber(in);
            // Missing numbers read as 0; the centre is set both as a vector and as its text, and
            // zoom is forced to 1 alongside it.
            if (Utility::ConVar* center = Variable("cam_force_center"))
                center->Set(glm::vec4(x, y, 0.0f, 0.0f), FloatText(x) + " " + FloatText(y));
            if (Utility::ConVar* zoom = Variable("cam_force_zoom"))
                zoom->Set(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), "1");
        }

        void SwapUIZValue(std::string data)
        {
            if (data.empty())
                return;
            // Two object names are split by the data's first character; only the z values of the
            // two UI offsets are exchanged, while x and y stay.
            const DelimitedData parts = SplitDelimited(data, false);
            UIComponent* first = UIOf(Find(parts.First));
            UIComponent* second = UIOf(Find(parts.Second));
            if (!first || !second)
                return;
            glm::vec3 a = first->GetOffset();
            glm::vec3 b = second->GetOffset();
            std::swap(a.z, b.z);
            first->SetOffset(a);
            second->SetOffset(b);
        }

        void GoToCharSelect(std::string data)
        {
            if (data.empty())
                return;
            // Only the second delimited part names the level: "|a|b" switches to b, and "|b",
            // which has no second delimiter, also gives b.
            QueueLevelSwitch(SplitDelimited(data, false).Second, "Go To Char Select");
        }

        void ChangeColorFilter(std::string data)
        {
            std::int32_t n = ColorFilterIndex;
            // A first character 'r' steps forward and any other steps back, while empty data
            // re-applies the current index. From 7, "r" gives 8, which wraps to 0.
            if (!data.empty())
                n += data[0] == 'r' ? 1 : -1;
            if (n > 7)
                n = 0;
            if (n < 0)
                n = 7;
            ColorFilterIndex = n;
            if (Utility::ConVar* lut = Variable("lut_user"))
                lut->Set(glm::vec4(float(n), 0.0f, 0.0f, 0.0f), std::to_string(n));
            ShowFilterName(FindOptionsColorText());
        }
    } // namespace

    const std::unordered_map<std::string, ButtonAction>& ButtonActions()
    {
        // Built once on first use; the keys are the exact names that button data must carry,
        // spaces and case included.
        static const std::unordered_map<std::string, ButtonAction> table{
            {"Fullscreen", &Fullscreen},
            {"Load Level", &LoadLevelAction},
            {"Next Level", &NextLevel},
            {"Open Confirm", &OpenConfirm},
            {"Close Confirm", &CloseConfirm},
            {"Quit Game", &QuitGame},
            {"Open Controls", &OpenControls},
            {"Close Controls", &CloseControls},
            {"Open Options", &OpenOptions},
            {"Close Options", &CloseOptions},
            {"Open Pause", &OpenPause},
            {"Close Pause", &ClosePause},
            {"Move Camera", &MoveCamera},
            {"Add Level", &AddLevel},
            {"Add Level At Transform", &AddLevelAtTransform},
            {"Destroy Object", &DestroyObject},
            {"Destroy Object After Time", &DestroyObjectAfterTime},
            {"Restart Level", &RestartLevel},
            {"Swap UI Z-Value", &SwapUIZValue},
            {"Go To Char Select", &GoToCharSelect},
            {"Change Color Filter", &ChangeColorFilter},
        };
        return table;
    }

    bool RunButtonAction(std::string_view name, const std::string& data)
    {
        const auto& table = ButtonActions();
        // The view is copied to a string for the lookup; an unknown name is logged as a warning
        // and returns false without running anything.
        const auto it = table.find(std::string(name));
        if (it == table.end())
        {
            Utility::LogWarn() << "Engine::UI::RunButtonAction(): No button action named \"" << name << "\""
                               << std::endl;
            return false;
        }
        it->second(data);
        return true;
    }

    const std::map<std::int32_t, std::string>& ColorFilterNames()
    {
        static const std::map<std::int32_t, std::string> names{
            {0, "Default"},         {1, "Inverted"},        {2, "Strawberry Punch"}, {3, "Lizard People"},
            {4, "Platinum Record"}, {5, "Concrete Jungle"}, {6, "Blueberry Jam"},    {7, "Monochrome"},
        };
        return names;
    }

    void OpenPause(std::string)
    {
        // Opening is skipped while the pause menu exists; otherwise the overlay is loaded and the
        // game paused.
        if (Find("Pause_PauseMenu"))
            return;
        LoadOverlay("levels/pausemenu.json");
        Engine::SetPaused(true);
    }

    void ClosePause(std::string)
    {
        // Both pause objects are destroyed by name and the game is unpaused, even if neither
        // object existed.
        DestroyByName("Pause_PauseMenu");
        DestroyByName("Pause_GreyBackground");
        Engine::SetPaused(false);
    }

    Text* FindOptionsColorText()
    {
        UIComponent* ui = UIOf(Find("Pause_OptionsMenu"));
        return ui ? dynamic_cast<Text*>(Utility::UIPath::Resolve("Color Text", *ui)) : nullptr;
    }

    DelimitedData SplitDelimited(std::string_view data, bool third)
    {
        DelimitedData parts;
        if (data.empty())
            return parts;
        // The first character is the delimiter. With "|a|b|c" and third set, First is a, Second is
        // b and Third is c; without a second delimiter, as in "|a", Second copies First.
        const char delimiter = data[0];
        const std::string_view rest = data.substr(1);
        const std::size_t next = rest.find(delimiter);
        parts.First = std::string(rest.substr(0, next));
        if (next == std::string_view::npos)
        {
            parts.Second = parts.First;
            return parts;
        }
        const std::string_view after = rest.substr(next + 1);
        // Without third, everything after the second delimiter becomes Second, further delimiters
        // included: "|a|b|c" gives Second "b|c".
        if (!third)
        {
            parts.Second = std::string(after);
            return parts;
        }
        const std::size_t following = after.find(delimiter);
        parts.Second = std::string(after.substr(0, following));
        if (following != std::string_view::npos)
            parts.Third = std::string(after.substr(following + 1));
        return parts;
    }

    std::size_t PendingLevelLoadCount() { return PendingLoads().size(); }

    void RunPendingLevelLoads()
    {
        // Taken out first: a load may run actions that ask for more.
        std::vector<std::filesystem::path> pending;
        // Loads requested during these loads wait in the emptied queue until the next call.
        pending.swap(PendingLoads());
        for (const std::filesystem::path& path : pending)
            Serialization::LoadLevel(path);
    }
} // namespace Engine::UI
