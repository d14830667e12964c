#pragma once
// Recording doubles for the engine tests: component types that log every event they receive,
// a system that logs what it observes and handles (and may consume), and a fixture that
// registers the test types once, in a fixed order, and leaves no object or component behind.
#include "Engine/BaseComponent.h"
#include "Engine/ISystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace EngineTests
{
    struct Record
    {
        std::string Who;   // type name or "system:<label>"
        std::string Event; // event name, prefixed "observe:"/"handle:" for systems
        std::uint64_t Owner = 0;
        float Value = 0.0f;
        int Tag = 0;
        std::string Text;
    };

    // Every record of the current test, in order.
    std::vector<Record>& Records();
    // Records as "Who:Event" texts, optionally only of one event name.
    std::vector<std::string> Trace(std::string_view onlyEvent = {});
    // Records of one event name.
    std::size_t CountOf(std::string_view who, std::string_view event);

    // Handles every engine event name except "ReserveCapacity" (pools keep that one) and logs it.
    template <class Self> struct RecordingComponent : Engine::BaseComponent<Self>
    {
        explicit RecordingComponent(int tag = 0);
        int Tag;
        // Runs after the record is made, when set.
        static inline std::function<void(Self&, const Engine::Event&)> Hook;

        static void Handle(Self& self, const Engine::Event& event)
        {
            Records().push_back(
                {std::string(Self::TypeName), event.Name.Str(), self.GetOwner(), event.Value, self.Tag, event.Text});
            if (Hook)
                Hook(self, event);
        }
    };

    // Every engine event name except "ReserveCapacity".
    const std::vector<Utility::PooledString>& RecordedEventNames();

    template <class Self> RecordingComponent<Self>::RecordingComponent(int tag) : Tag(tag)
    {
        for (Utility::PooledString name : RecordedEventNames())
            this->AddEventHandler(name, &RecordingComponent::Handle);
    }

#define ENGINE_TEST_COMPONENT(Name)                                                                                    \
    struct Name : RecordingComponent<Name>                                                                             \
    {                                                                                                                  \
        static constexpr std::string_view TypeName = "struct EngineTests::" #Name;                                     \
        using RecordingComponent::RecordingComponent;                                                                  \
    }

    // Update orders: InputProbe 0, AIProbe 1, the others 10 (LateProbe registers first).
    ENGINE_TEST_COMPONENT(LateProbe);
    ENGINE_TEST_COMPONENT(AIProbe);
    ENGINE_TEST_COMPONENT(InputProbe);
    // One type per pool test, so slot numbers are known. ReserveProbe stays unregistered.
    ENGINE_TEST_COMPONENT(FifoProbe);
    ENGINE_TEST_COMPONENT(ReserveProbe);
    ENGINE_TEST_COMPONENT(GrowthProbe);
    ENGINE_TEST_COMPONENT(WalkProbe);
    ENGINE_TEST_COMPONENT(CloneProbe);

    // Never constructed and without handlers.
    struct SilentProbe : Engine::BaseComponent<SilentProbe>
    {
        static constexpr std::string_view TypeName = "struct EngineTests::SilentProbe";
    };

    // Throws from its constructor when asked to.
    struct ThrowingProbe : Engine::BaseComponent<ThrowingProbe>
    {
        static constexpr std::string_view TypeName = "struct EngineTests::ThrowingProbe";
        explicit ThrowingProbe(bool fail);
    };

    class RecordingSystem : public Engine::BaseSystem<RecordingSystem>
    {
    public:
        explicit RecordingSystem(std::string label, std::set<std::string> consumes = {});
        void Init() override;
        void Shutdown() override;
        void OnLevelLoad(std::string_view) override {}
        void OnLevelUnload(std::string_view) override {}
        void OnEvent(const Engine::Event& event) override;
        std::int32_t HandleEvent(const Engine::Event& event) override;

    private:
        void Add(std::string event, float value = 0.0f) const;
        std::string m_Label;
        std::set<std::string> m_Consumes;
    };

    // Registers the test types once (ids in the order of RegisterTestTypes) and cleans up after
    // every test: objects, live components of every type, deferred entries, pause state.
    class EngineFixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
        // Creates an object with the given name and attaches a new component of type T.
        template <class T, class... Args> static std::uint64_t MakeObjectWith(std::string name, Args&&... args);
    };

    void RegisterTestTypes();
} // namespace EngineTests

#include "Engine/GameObjectStore.h"

template <class T, class... Args>
std::uint64_t EngineTests::EngineFixture::MakeObjectWith(std::string name, Args&&... args)
{
    const std::uint64_t id = Engine::CreateGameObject();
    Engine::GameObject& object = Engine::GetGameObject(id);
    object.SetName(std::move(name));
    const std::uint64_t slot = Engine::ComponentPool<T>::Create(std::forward<Args>(args)...);
    object.SetComponent(Engine::ComponentPool<T>::TypeId(), static_cast<std::int64_t>(slot));
    return id;
}
